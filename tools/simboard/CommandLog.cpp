#include "tools/simboard/CommandLog.h"

namespace simboard {

void CommandLog::Add(int connection, std::string line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    line.shrink_to_fit();
    m_records.push_back({connection, std::move(line), {}});
    m_bytes += Cost(m_records.back());
    Trim();
}

void CommandLog::AttachPayload(int connection, const std::string& payload) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if (it->connection == connection) {
            m_bytes -= Cost(*it);
            it->payload = payload.substr(0, kMaxLoggedPayload);
            m_bytes += Cost(*it);
            break;
        }
    }
    Trim();
}

void CommandLog::Trim() {
    while (m_records.size() > 1 && (m_records.size() > kMaxRecords || m_bytes > m_maxBytes)) {
        m_bytes -= Cost(m_records.front());
        m_records.pop_front();
    }
}

std::vector<CommandRecord> CommandLog::Records() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}

std::vector<std::string> CommandLog::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    lines.reserve(m_records.size());
    for (const CommandRecord& r : m_records) {
        lines.push_back(r.line);
    }
    return lines;
}

void CommandLog::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    m_bytes = 0;
}

}  // namespace simboard
