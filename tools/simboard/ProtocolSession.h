// One client connection: reads command lines, answers them as the IIO daemon's text protocol does, and keeps
// the connection's buffers. Every length and count that the client sends is checked before it is used; a
// command that cannot be read is answered with -EINVAL and the session goes on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simboard/BoardServices.h"
#include "tools/simboard/SessionBuffers.h"
#include "tools/simboard/SocketStream.h"

namespace simboard {

constexpr std::size_t kMaxCommandLine = 4096;
// Largest attribute value taken; a larger one is read and dropped, up to kMaxDiscardedWrite.
constexpr std::size_t kMaxAttributeWrite = std::size_t{1} << 20;
constexpr std::size_t kMaxDiscardedWrite = std::size_t{1} << 24;

class ProtocolSession {
public:
    ProtocolSession(const BoardServices& services, SocketStream& stream, int connection);
    ProtocolSession(const ProtocolSession&) = delete;
    ProtocolSession& operator=(const ProtocolSession&) = delete;

    // Serves the connection until the client leaves, it breaks or the board stops.
    void Run();

private:
    // False when the connection must end.
    bool Handle(const std::string& line);
    bool Send(std::string_view data);
    bool Reply(long long value) { return Send(IntegerLine(value)); }
    bool ReplyValue(std::string_view value);

    bool Read(const std::vector<std::string_view>& words);
    bool Write(const std::vector<std::string_view>& words, bool fail, int failure);
    bool Trigger(const std::vector<std::string_view>& words, bool set);
    bool SetBuffersCount(const std::vector<std::string_view>& words);

    // Resolves "<device> [DEBUG|BUFFER|INPUT <channel>|OUTPUT <channel>] [<attribute>]" in words[1, end); an
    // empty attribute stands for all of them. 0 or -errno.
    int Resolve(const std::vector<std::string_view>& words, std::size_t end, AttrTarget* target,
                std::string_view* attr) const;
    std::string ReadAll(const AttrTarget& target) const;
    long WriteAll(const AttrTarget& target, std::string_view data);

    const BoardServices& m_services;
    SocketStream& m_stream;
    int m_connection;
    SessionBuffers m_buffers;
    bool m_quiet = false;
};

}  // namespace simboard
