/*
 * Wraps a connected socket with a 64 KiB read buffer and blocking reads that also watch the
 * board's stop descriptor. ReadLine, ReadExact and Discard consume the bytes between m_begin and
 * m_end, calling Fill only once those are used up; both Send overloads loop over partial writes.
 * Failures go through Failed or SetEndReason, which keep only the first reason, and return false
 * so the caller can end the connection. The last-active tick count and the streaming and shut
 * flags are atomics, so they can be read or set from a thread other than the one reading commands.
 */
#include "tools/simboard/SocketStream.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace simboard {

namespace {

constexpr std::size_t kBufferSize = 65536;

}  // namespace

SocketStream::SocketStream(int fd, int stopFd, Clock clock)
    : m_fd(fd), m_stopFd(stopFd), m_clock(std::move(clock)), m_buffer(kBufferSize), m_lastActive(0) {
    MarkActive();
}

// The time point is stored as its tick count so it fits in an atomic; a test clock given at
// construction decides what "now" is.
void SocketStream::MarkActive() {
    const auto now = m_clock ? m_clock() : std::chrono::steady_clock::now();
    m_lastActive = now.time_since_epoch().count();
}

std::chrono::steady_clock::duration SocketStream::IdleFor(std::chrono::steady_clock::time_point now) const {
    if (m_streaming) {
        return std::chrono::steady_clock::duration::zero();
    }
    // Rebuilds the time point from the stored ticks; it is only comparable with `now` from the
    // same clock.
    const std::chrono::steady_clock::time_point active{
        std::chrono::steady_clock::duration(m_lastActive.load())};
    return now - active;
}

void SocketStream::SetEndReason(std::string reason, bool clientLeft) {
    if (m_endReason.empty()) {
        m_endReason = std::move(reason);
        m_clientLeft = clientLeft;
    }
}

// Returns false in every case so callers can return its result directly. A board shutdown takes
// precedence, then an error of 0, which means an orderly close by the client.
bool SocketStream::Failed(const char* what, int error) {
    if (m_shut) {
        SetEndReason("the board shut the connection");
    } else if (error == 0) {
        SetEndReason("the client closed the connection", true);
    } else {
        // A client that closes with data unread, or while the board sends, resets the connection.
        SetEndReason(std::string(what) + ": " + std::strerror(error), error == ECONNRESET || error == EPIPE);
    }
    return false;
}

SocketStream::~SocketStream() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Resets both cursors, so it must only be called once the buffer is fully consumed, as every
// caller checks. The poll has no timeout, and the stop descriptor wins when both descriptors are
// ready.
bool SocketStream::Fill() {
    m_begin = 0;
    m_end = 0;
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed("cannot wait for the client", errno);
        }
        if ((fds[1].revents & POLLIN) != 0) {
            SetEndReason("the board stopped");
            return false;
        }
        // Hang-up and error events also go to recv, so that it reports the close or the error
        // code.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        ssize_t got = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return Failed("cannot read", got == 0 ? 0 : errno);
        }
        m_end = static_cast<std::size_t>(got);
        return true;
    }
}

SocketStream::Status SocketStream::ReadLine(std::string* line, std::size_t maxLength) {
    line->clear();
    bool tooLong = false;
    for (;;) {
        if (m_begin == m_end && !Fill()) {
            return Status::kClosed;
        }
        const char* start = m_buffer.data() + m_begin;
        const char* stop = m_buffer.data() + m_end;
        const char* newline = std::find(start, stop, '\n');
        const std::size_t take = static_cast<std::size_t>(newline - start);
        // Once the line exceeds maxLength, the partial line is dropped and later chunks are
        // skipped, but the scan still runs to the newline. With maxLength 4, "abcdef\n" gives
        // kTooLong and leaves m_begin just past the '\n'.
        if (!tooLong) {
            if (line->size() + take > maxLength) {
                tooLong = true;
                line->clear();
            } else {
                line->append(start, take);
            }
        }
        if (newline != stop) {
            m_begin += take + 1;
            if (tooLong) {
                return Status::kTooLong;
            }
            // Only one trailing '\r' is removed, and only from an accepted line.
            if (!line->empty() && line->back() == '\r') {
                line->pop_back();
            }
            return Status::kOk;
        }
        // No newline in this chunk: it is all consumed and the loop refills.
        m_begin = m_end;
    }
}

// May span several Fill calls; on false the destination may already be partly written.
bool SocketStream::ReadExact(char* destination, std::size_t count) {
    while (count > 0) {
        if (m_begin == m_end && !Fill()) {
            return false;
        }
        const std::size_t take = std::min(count, m_end - m_begin);
        std::memcpy(destination, m_buffer.data() + m_begin, take);
        m_begin += take;
        destination += take;
        count -= take;
    }
    return true;
}

bool SocketStream::Discard(std::size_t count) {
    while (count > 0) {
        if (m_begin == m_end && !Fill()) {
            return false;
        }
        const std::size_t take = std::min(count, m_end - m_begin);
        m_begin += take;
        count -= take;
    }
    return true;
}

bool SocketStream::Send(std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE;
        // a return of 0 is also treated as EPIPE.
        ssize_t sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return Failed("cannot send", sent == 0 ? EPIPE : errno);
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// sendmsg sends both parts together until the head is gone, tracking how far a partial send
// reached into the body. With a 10-byte head, a 100-byte body and 40 bytes sent, the body drops 30
// bytes and its other 70 go through Send(body).
bool SocketStream::Send(std::string_view head, std::string_view body) {
    while (!head.empty()) {
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                          {const_cast<char*>(body.data()), body.size()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        ssize_t sent = ::sendmsg(m_fd, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return Failed("cannot send", sent == 0 ? EPIPE : errno);
        }
        const auto taken = static_cast<std::size_t>(sent);
        if (taken < head.size()) {
            head.remove_prefix(taken);
        } else {
            body.remove_prefix(taken - head.size());
            head = {};
        }
    }
    return Send(body);
}

bool SocketStream::Sleep(double seconds) {
    // The negated test also returns at once for NaN. The wait is capped at an hour; 1.25 s becomes
    // tv_sec 1 and tv_nsec 250000000.
    if (!(seconds > 0.0)) {
        return true;
    }
    seconds = std::min(seconds, 3600.0);
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    pollfd fd = {m_stopFd, POLLIN, 0};
    int ready = ::ppoll(&fd, 1, &wait, nullptr);
    // A timeout, or a ppoll error such as an interrupting signal, counts as a completed sleep.
    if (ready > 0 && (fd.revents & POLLIN) != 0) {
        SetEndReason("the board stopped");
        return false;
    }
    return true;
}

void SocketStream::Shutdown() {
    // The flag is set before the shutdown so the read or write failures it causes are reported as
    // the board shutting the connection.
    m_shut = true;
    ::shutdown(m_fd, SHUT_RDWR);
}

}  // namespace simboard
