/*
 * Keeps the received commands in a bounded deque and, once FollowInFile succeeds, also mirrors
 * them line by line into a text file. Add and AttachPayload write the file line first, then update
 * the record and its cost in m_bytes, and finally call Trim, which drops the oldest records until
 * both the count limit and the byte limit hold. Event writes only to the file. Every public method
 * takes m_mutex, which WriteLine relies on being held.
 */
#include "tools/simboard/CommandLog.h"

#include <cerrno>
#include <cstring>

namespace simboard {

namespace {

// A value on one line: the filter texts that clients write hold line ends.
std::string Escaped(const std::string& value) {
    std::string text = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // A value of a, line end, b becomes "a\nb" with its quotes. Other control bytes and DEL
        // become \x plus two hex digits; bytes 0x80 and above pass unchanged.
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

}  // namespace

void CommandLog::Add(int connection, std::string line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteLine(connection, line);
    // Shrinking the line keeps the memory it holds close to what Cost counts.
    line.shrink_to_fit();
    m_records.push_back({connection, std::move(line), {}});
    m_bytes += Cost(m_records.back());
    Trim();
}

void CommandLog::AttachPayload(int connection, const std::string& payload) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Searches from the newest record back. If the connection has no record left, the payload is
    // not attached and no file line is written.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if (it->connection == connection) {
            m_bytes -= Cost(*it);
            // The payload is cut to kMaxLoggedPayload before it is costed and logged.
            it->payload = payload.substr(0, kMaxLoggedPayload);
            m_bytes += Cost(*it);
            WriteLine(connection, "  value " + Escaped(it->payload));
            break;
        }
    }
    Trim();
}

void CommandLog::Trim() {
    // The size() > 1 test keeps the newest record even when it alone exceeds m_maxBytes.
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

bool CommandLog::FollowInFile(const std::string& path, std::string* error, std::size_t maxFileBytes) {
    // "w" creates or empties the file, and "e" asks glibc for close-on-exec. The file is opened
    // outside the lock; any previous file closes when m_file is replaced.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "we"));
    if (!file) {
        if (error != nullptr) {
            *error = "Cannot create the log file \"" + path + "\": " + std::strerror(errno);
        }
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file = std::move(file);
    m_fileStart = std::chrono::steady_clock::now();
    m_fileBytes = 0;
    m_maxFileBytes = maxFileBytes;
    return true;
}

void CommandLog::Event(int connection, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteLine(connection, text);
}

void CommandLog::WriteLine(int connection, const std::string& text) {
    if (!m_file) {
        return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_fileStart).count();
    char head[48];
    // At 12.5 s, connection 3 gets the head "    12.500 #3      ". Connection 0 or below gets
    // "board" instead.
    if (connection > 0) {
        std::snprintf(head, sizeof(head), "%10.3f #%-6d ", seconds, connection);
    } else {
        std::snprintf(head, sizeof(head), "%10.3f board   ", seconds);
    }
    std::string line = head + text + "\n";
    // With 1000 bytes allowed and 990 written, a 20-byte line is replaced by the limit notice. The
    // notice is written even though it passes the limit, and the file is then closed, so later
    // calls find no file and return.
    const bool full = m_fileBytes + line.size() > m_maxFileBytes;
    if (full) {
        line = std::string(head) + "log file limit reached: nothing more is written\n";
    }
    std::fwrite(line.data(), 1, line.size(), m_file.get());
    // Flushed line by line: whoever follows the file sees each line as soon as it happens.
    std::fflush(m_file.get());
    m_fileBytes += line.size();
    if (full) {
        m_file.reset();
    }
}

}  // namespace simboard
