/*
 * Holds the faults a test asks for behind one mutex, so that the test's thread and the session
 * threads can set and take them concurrently. Buffer-read drops and command failures are counted
 * down as sessions take them. Silence stays until it is changed or cleared, and Clear resets all
 * three kinds at once.
 */
#include "tools/simboard/FaultPlan.h"

#include <algorithm>
#include <cctype>

namespace simboard {

namespace {

// A prefix longer than the text never matches, and an empty prefix matches every line; bytes go
// through unsigned char so that tolower is well defined for high bytes.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

void FaultPlan::DropBufferReads(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces any remaining count rather than adding to it; a negative count becomes zero.
    m_drops = std::max(0, count);
}

bool FaultPlan::TakeBufferReadDrop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_drops <= 0) {
        return false;
    }
    --m_drops;
    return true;
}

void FaultPlan::SetSilent(bool silent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

bool FaultPlan::IsSilent() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_silent;
}

void FaultPlan::FailCommand(std::string prefix, int errorCode, int times) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.push_back({std::move(prefix), errorCode, times});
}

// The first matching entry in insertion order wins. Entries with times 0 are skipped, and negative
// counts never decrease. For example, times 2 answers the code twice and is erased on the second
// match.
std::optional<int> FaultPlan::TakeCommandFailure(std::string_view line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        if (it->times != 0 && StartsWithNoCase(line, it->prefix)) {
            int code = it->code;
            if (it->times > 0 && --it->times == 0) {
                // The iterator is not used after this erase, because the function returns straight
                // away.
                m_failures.erase(it);
            }
            return code;
        }
    }
    return std::nullopt;
}

void FaultPlan::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drops = 0;
    m_silent = false;
    m_failures.clear();
}

}  // namespace simboard
