// Helpers shared by the simulated board's tests: a board started on a free port, an IIO context that frees
// itself, and a raw protocol client for what the IIO client never sends.
#pragma once

#include <arpa/inet.h>
#include <iio.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/simboard/SimBoard.h"

namespace simboard::testing {

inline SimBoardConfig QuietConfig(const std::string& model = "fmcomms3") {
    SimBoardConfig config;
    config.model = model;
    config.pace = false;
    config.noiseDb = -400.0;
    return config;
}

// A clock for the board's idle time (SimBoardConfig::clock) that stands still until the test moves it on. It
// must outlive the board.
class TestClock {
public:
    std::function<std::chrono::steady_clock::time_point()> Function() {
        return [this] {
            return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_now.load()));
        };
    }
    void Advance(double seconds) {
        m_now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(seconds))
                     .count();
    }

private:
    std::atomic<std::chrono::steady_clock::rep> m_now{0};
};

struct ContextDeleter {
    void operator()(iio_context* context) const { iio_context_destroy(context); }
};
using Context = std::unique_ptr<iio_context, ContextDeleter>;

inline Context Connect(const SimBoard& board) {
    return Context(iio_create_context_from_uri(board.Uri().c_str()));
}

// Speaks the protocol directly, one line or block at a time, with a receive time-out so a test cannot hang.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return m_connected; }

    bool Send(const std::string& data) {
        return ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }

    // The next line without its "\n"; "<closed>" when the server closed the connection or went silent.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (::recv(m_fd, &c, 1, 0) == 1) {
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return "<closed>";
    }

    std::string ReadBytes(std::size_t count) {
        std::string data(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            ssize_t n = ::recv(m_fd, data.data() + got, count - got, 0);
            if (n <= 0) {
                data.resize(got);
                return data;
            }
            got += static_cast<std::size_t>(n);
        }
        return data;
    }

    // Sends a command line and returns its one-line reply.
    std::string Ask(const std::string& command) {
        Send(command + "\r\n");
        return ReadLine();
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

}  // namespace simboard::testing
