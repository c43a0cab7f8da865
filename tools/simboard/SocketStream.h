// A connected socket read line by line or by exact byte counts, written whole, and woken by the board's stop
// signal so that no read or wait outlives the board.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace simboard {

class SocketStream {
public:
    enum class Status { kOk, kClosed, kTooLong };

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Takes ownership of `fd`; `stopFd` becomes readable when the board stops. The idle time is measured by
    // `clock` (empty: the steady clock).
    SocketStream(int fd, int stopFd, Clock clock = {});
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

    // Why the connection ends: the read or write that failed (the client closed it, the board stopped or
    // shut it, or the system's error), or what the board gave with SetEndReason; empty while it goes on.
    const std::string& EndReason() const { return m_endReason; }
    // True when it ends by the client's doing: it said EXIT, or closed or reset the connection.
    bool ClientLeft() const { return m_clientLeft; }
    // The first reason given stays: it is the cause, what fails after it is the consequence.
    void SetEndReason(std::string reason, bool clientLeft = false);

    // Restarts the idle time: the board has read a command whole. Bytes alone do not, so that a client
    // that sends a line without its end, or a transfer that stops, a byte at a time, still becomes idle.
    void MarkActive();
    // How long since the last command (or the opening); zero while the connection streams (SetStreaming).
    std::chrono::steady_clock::duration IdleFor(std::chrono::steady_clock::time_point now) const;
    // A cyclic transmission goes on without a byte on its connection: it is not idle.
    void SetStreaming(bool streaming) { m_streaming = streaming; }

private:
    bool Fill();
    bool Failed(const char* what, int error);

    int m_fd;
    int m_stopFd;
    Clock m_clock;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::atomic<std::chrono::steady_clock::rep> m_lastActive;
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_shut{false};
    std::string m_endReason;
    bool m_clientLeft = false;
};

}  // namespace simboard
