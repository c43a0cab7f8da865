// The ordered record of every command that the board received, for tests that check what a client sent and
// in which order. Bounded by count and by size: past either limit the oldest records are dropped, so that no
// client can grow the board by sending.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace simboard {

struct CommandRecord {
    int connection = 0;   // numbered from 1 in the order of acceptance
    std::string line;     // the command line without its line end
    std::string payload;  // the value of an attribute write (at most kMaxLoggedPayload bytes)
};

class CommandLog {
public:
    static constexpr std::size_t kMaxRecords = 65536;
    static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;
    static constexpr std::size_t kMaxLoggedPayload = 4096;

    explicit CommandLog(std::size_t maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}

    void Add(int connection, std::string line);
    // Attaches an attribute write's value to the connection's latest record.
    void AttachPayload(int connection, const std::string& payload);
    std::vector<CommandRecord> Records() const;
    std::vector<std::string> Lines() const;
    void Clear();

    // What a record counts against the size limit.
    static std::size_t Cost(const CommandRecord& record) {
        return sizeof(CommandRecord) + record.line.size() + record.payload.size();
    }

private:
    // Drops the oldest records until both limits hold; the newest always stays.
    void Trim();

    mutable std::mutex m_mutex;
    std::deque<CommandRecord> m_records;
    std::size_t m_bytes = 0;
    std::size_t m_maxBytes;
};

}  // namespace simboard
