// The ordered record of every command that the board received, for tests that check what a client sent and
// in which order. Bounded by count and by size: past either limit the oldest records are dropped, so that no
// client can grow the board by sending.
//
// It can also follow the board in a text file (simboard --log): every command, the value of every attribute
// write, and the opening and closing of connections and buffers, one line each, written out at once so that
// a script can count captures or see the board released while it runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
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
    // A client that sends without end must not fill the disk either: past this the file says so and stops.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

    explicit CommandLog(std::size_t maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}

    void Add(int connection, std::string line);
    // Attaches an attribute write's value to the connection's latest record.
    void AttachPayload(int connection, const std::string& payload);
    std::vector<CommandRecord> Records() const;
    std::vector<std::string> Lines() const;
    void Clear();

    // From now on every record and event also goes to the file, which is created anew; false with the
    // reason when it cannot be. maxFileBytes bounds what is written.
    bool FollowInFile(const std::string& path, std::string* error, std::size_t maxFileBytes = kMaxFileBytes);
    // Something that happened to a connection, or to the board itself (connection 0). It goes only to the
    // file: the records stay the commands that were received.
    void Event(int connection, const std::string& text);

    // What a record counts against the size limit.
    static std::size_t Cost(const CommandRecord& record) {
        return sizeof(CommandRecord) + record.line.size() + record.payload.size();
    }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    // Drops the oldest records until both limits hold; the newest always stays.
    void Trim();
    // One line of the file: the seconds since it was opened, who, what. Called with m_mutex held.
    void WriteLine(int connection, const std::string& text);

    mutable std::mutex m_mutex;
    std::deque<CommandRecord> m_records;
    std::size_t m_bytes = 0;
    std::size_t m_maxBytes;

    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::chrono::steady_clock::time_point m_fileStart;
    std::size_t m_fileBytes = 0;
    std::size_t m_maxFileBytes = kMaxFileBytes;
};

}  // namespace simboard
