// A connected socket read line by line or by exact byte counts, written whole, and woken by the board's stop
// signal so that no read or wait outlives the board.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace simboard {

class SocketStream {
public:
    enum class Status { kOk, kClosed, kTooLong };

    // Takes ownership of `fd`; `stopFd` becomes readable when the board stops.
    SocketStream(int fd, int stopFd);
    ~SocketStream();
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    // One line without its "\n" and a "\r" before it. A line longer than maxLength is read to its end and
    // dropped (kTooLong), so the next line starts in step.
    Status ReadLine(std::string* line, std::size_t maxLength);
    bool ReadExact(char* destination, std::size_t count);
    bool Discard(std::size_t count);

    bool Send(std::string_view data);
    // Both parts in one call, without joining them first.
    bool Send(std::string_view head, std::string_view body);

    // Sleeps for the time unless the board stops first; false when it stops.
    bool Sleep(double seconds);

    // Ends both directions at once, waking any blocked read or write.
    void Shutdown();

    // How long no byte has moved either way; zero while the connection streams (SetStreaming).
    std::chrono::steady_clock::duration IdleFor(std::chrono::steady_clock::time_point now) const;
    // A cyclic transmission goes on without a byte on its connection: it is not idle.
    void SetStreaming(bool streaming) { m_streaming = streaming; }

private:
    bool Fill();
    void Moved();

    int m_fd;
    int m_stopFd;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::atomic<std::chrono::steady_clock::rep> m_lastMoved;
    std::atomic<bool> m_streaming{false};
};

}  // namespace simboard
