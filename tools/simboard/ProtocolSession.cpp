/*
 * Serves one connection of the text protocol. Run reads lines and Handle splits them, logs them,
 * asks the fault plan and dispatches them. Attribute commands pass through Resolve to an
 * AttrTarget and then to BoardState, and buffer commands go to SessionBuffers, which Run closes
 * when the loop ends. Every answer goes through Send, so a silent board suppresses all output
 * while the stream stays in step.
 */
#include "tools/simboard/ProtocolSession.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "tools/simboard/ContextXml.h"
#include "tools/simboard/ProtocolWords.h"

namespace simboard {

namespace {

// Two's complement, most significant byte first: -22 becomes FF FF FF EA.
void AppendBigEndian32(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((bits >> shift) & 0xFFu);
    }
}

const char* const kHelp =
    "Available commands:\n"
    "\tHELP\n\tEXIT\n\tPRINT\n\tVERSION\n\tTIMEOUT <timeout_ms>\n"
    "\tOPEN <device> <samples_count> <mask> [CYCLIC]\n\tCLOSE <device>\n"
    "\tREAD <device> DEBUG|BUFFER|[INPUT|OUTPUT <channel>] <attribute>\n"
    "\tWRITE <device> DEBUG|BUFFER|[INPUT|OUTPUT <channel>] <attribute> <bytes_count>\n"
    "\tREADBUF <device> <bytes_count>\n\tWRITEBUF <device> <bytes_count>\n"
    "\tGETTRIG <device>\n\tSETTRIG <device> [<trigger>]\n\tSET <device> BUFFERS_COUNT <count>\n";

}  // namespace

ProtocolSession::ProtocolSession(const BoardServices& services, SocketStream& stream, int connection)
    : m_services(services),
      m_stream(stream),
      m_connection(connection),
      m_buffers(services, stream, static_cast<uint64_t>(connection)) {}

void ProtocolSession::Run() {
    std::string line;
    for (;;) {
        // A line over 4096 bytes returns kTooLong instead of a line.
        SocketStream::Status status = m_stream.ReadLine(&line, kMaxCommandLine);
        if (status == SocketStream::Status::kClosed) {
            break;
        }
        if (status == SocketStream::Status::kTooLong) {
            m_stream.MarkActive();
            m_services.log->Add(m_connection, "(command line longer than the limit)");
            // Silence is read before replying, so even while silent an over-long line is swallowed
            // without an answer.
            m_quiet = m_services.faults->IsSilent();
            if (!Reply(-EINVAL)) {
                break;
            }
            continue;
        }
        if (!Handle(line)) {
            break;
        }
    }
    m_buffers.CloseAll();
}

// While quiet this reports success without sending, so the session keeps reading commands.
bool ProtocolSession::Send(std::string_view data) {
    return m_quiet || m_stream.Send(data);
}

bool ProtocolSession::ReplyValue(std::string_view value) {
    // The length counts the value's terminating NUL, which follows it on the wire.
    std::string reply = IntegerLine(static_cast<long long>(value.size() + 1));
    reply.append(value);
    reply += '\0';
    reply += '\n';
    return Send(reply);
}

bool ProtocolSession::Handle(const std::string& line) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) {
        return true;  // the client's "\r\nEXIT\r\n" starts with an empty line
    }
    m_services.log->Add(m_connection, line);
    const std::string_view command = words[0];
    // A command keeps its connection from being idle once the board has read it whole: one that carries
    // bytes when they are in (Write, SessionBuffers::WriteBuffer).
    if (!IsWord(command, "WRITE") && !IsWord(command, "WRITEBUF")) {
        m_stream.MarkActive();
    }
    // EXIT and QUIT are handled before the fault plan is consulted, so silence or a planned
    // failure never keeps a client from leaving.
    if (IsWord(command, "EXIT") || IsWord(command, "QUIT")) {
        m_stream.SetEndReason("the client said " + std::string(command), true);
        return false;
    }
    m_quiet = m_services.faults->IsSilent();
    // Because words is not empty, the line has a non-blank character and find_first_not_of cannot
    // return npos. A matching failure is consumed even while the board is silent.
    std::optional<int> failure =
        m_services.faults->TakeCommandFailure(std::string_view(line).substr(line.find_first_not_of(" \t")));
    // WRITE is dispatched before the silence and failure checks because its payload must be read
    // off the stream either way, or the next command would be parsed from data bytes.
    if (IsWord(command, "WRITE")) {
        return Write(words, failure.has_value(), failure.value_or(0));
    }
    if (m_quiet) {
        return true;
    }
    if (failure) {
        return Reply(*failure);
    }
    if (IsWord(command, "READ")) {
        return Read(words);
    }
    if (IsWord(command, "PRINT") && words.size() == 1) {
        const std::string& xml = m_services.contextXml;
        // The length counts the XML only; the trailing newline is not included.
        return Send(IntegerLine(static_cast<long long>(xml.size())) + xml + "\n");
    }
    if (IsWord(command, "VERSION") && words.size() == 1) {
        char version[64];
        // "%-7.7s" pads or cuts the tag to exactly seven characters, giving "0.24.sim0001".
        std::snprintf(version, sizeof(version), "%u.%u.%-7.7s\n", kVersionMajor, kVersionMinor, kVersionTag);
        return Send(version);
    }
    if (IsWord(command, "TIMEOUT")) {
        long long timeout = 0;
        // Only checked: any whole number of zero or more gets 0, and the value is not kept.
        return Reply(words.size() == 2 && ParseWhole(words[1], &timeout) && timeout >= 0 ? 0 : -EINVAL);
    }
    if (IsWord(command, "OPEN") && words.size() >= 2) {
        return m_buffers.Open(words);
    }
    if (IsWord(command, "CLOSE") && words.size() >= 2) {
        return m_buffers.Close(words);
    }
    if (IsWord(command, "READBUF") && words.size() >= 2) {
        return m_buffers.ReadBuffer(words);
    }
    if (IsWord(command, "WRITEBUF") && words.size() >= 2) {
        return m_buffers.WriteBuffer(words);
    }
    if (IsWord(command, "GETTRIG") || IsWord(command, "SETTRIG")) {
        return Trigger(words, IsWord(command, "SETTRIG"));
    }
    if (IsWord(command, "SET")) {
        return SetBuffersCount(words);
    }
    if (IsWord(command, "HELP")) {
        return Send(kHelp);
    }
    // Also ZPRINT and BINARY: this board speaks only the plain text protocol.
    return Reply(-EINVAL);
}

int ProtocolSession::Resolve(const std::vector<std::string_view>& words, std::size_t end, AttrTarget* target,
                             std::string_view* attr) const {
    if (end < 2) {
        return -EINVAL;
    }
    // For example, "READ iio:device0 OUTPUT voltage3 frequency" finds the device, takes the OUTPUT
    // channel "voltage3", reaches next = 4 with end = 5, and leaves "frequency" as the attribute.
    const BoardState& state = *m_services.state;
    *target = AttrTarget{state.FindDevice(words[1]), AttrScope::kDevice, -1};
    if (target->device < 0) {
        return -ENODEV;
    }
    std::size_t next = 2;
    if (next < end && (IsWord(words[next], "DEBUG") || IsWord(words[next], "BUFFER"))) {
        target->scope = IsWord(words[next], "DEBUG") ? AttrScope::kDebug : AttrScope::kBuffer;
        ++next;
    } else if (next < end && (IsWord(words[next], "INPUT") || IsWord(words[next], "OUTPUT"))) {
        // INPUT or OUTPUT without a channel name after it is malformed.
        if (next + 1 >= end) {
            return -EINVAL;
        }
        target->scope = AttrScope::kChannel;
        target->channel = state.FindChannel(target->device, words[next + 1], IsWord(words[next], "OUTPUT"));
        if (target->channel < 0) {
            return -ENXIO;
        }
        next += 2;
    }
    // More than one word left over is malformed; none left means every attribute in the scope.
    if (end - next > 1) {
        return -EINVAL;
    }
    *attr = next < end ? words[next] : std::string_view();
    return 0;
}

bool ProtocolSession::Read(const std::vector<std::string_view>& words) {
    AttrTarget target;
    std::string_view attr;
    int result = Resolve(words, words.size(), &target, &attr);
    if (result < 0) {
        return Reply(result);
    }
    if (attr.empty()) {
        // No attribute named: the reply is the record form that ReadAll builds.
        std::string all = ReadAll(target);
        return Send(IntegerLine(static_cast<long long>(all.size())) + all + "\n");
    }
    std::string value;
    result = m_services.state->Read(target, attr, &value);
    return result < 0 ? Reply(result) : ReplyValue(value);
}

std::string ProtocolSession::ReadAll(const AttrTarget& target) const {
    // Records in description order: a big-endian length (the value with its NUL, or -errno), the value, then
    // zeros up to a multiple of four bytes.
    std::string all;
    for (const AttrInfo& info : m_services.state->Attributes(target)) {
        std::string value;
        int result = m_services.state->Read(target, info.name, &value);
        if (result < 0) {
            // A failing attribute is sent as its -errno length alone, with no value or padding.
            AppendBigEndian32(all, result);
            continue;
        }
        AppendBigEndian32(all, static_cast<int32_t>(value.size() + 1));
        all += value;
        all += '\0';
        // For example, the value "12" has length 3 with its NUL, so one zero byte pads the record
        // to 8 bytes.
        all.append((4 - (value.size() + 1) % 4) % 4, '\0');
    }
    return all;
}

bool ProtocolSession::Write(const std::vector<std::string_view>& words, bool fail, int failure) {
    // WRITE <device> [DEBUG|BUFFER|INPUT <channel>|OUTPUT <channel>] [<attribute>] <bytes>, then the bytes.
    long long length = 0;
    // The byte count is always the last word, so the shortest form is "WRITE <device> <bytes>".
    if (words.size() < 3 || !ParseWhole(words.back(), &length) || length < 0) {
        return Reply(-EINVAL);
    }
    const auto bytes = static_cast<std::size_t>(length);
    // Above 16 MiB, the board answers -EFBIG and ends the connection.
    if (bytes > kMaxDiscardedWrite) {
        // The client will send more than can be read safely: leaving is the only way to stay in step.
        m_stream.SetEndReason("the client would write " + std::to_string(bytes) + " bytes, more than the " +
                              std::to_string(kMaxDiscardedWrite) + " the board takes");
        Reply(-EFBIG);
        return false;
    }
    // Between 1 MiB and 16 MiB, the bytes are read and dropped so the stream stays in step, and
    // the reply is -EFBIG.
    if (bytes > kMaxAttributeWrite) {
        if (!m_stream.Discard(bytes)) {
            return false;
        }
        m_stream.MarkActive();
        return Reply(-EFBIG);
    }
    std::string data(bytes, '\0');
    if (!m_stream.ReadExact(data.data(), bytes)) {
        return false;
    }
    m_stream.MarkActive();
    // The log gets the payload only up to its first NUL.
    m_services.log->AttachPayload(m_connection, data.substr(0, data.find('\0')));
    // Silence and planned failures apply only once the payload has been consumed.
    if (m_quiet) {
        return true;
    }
    if (fail) {
        return Reply(failure);
    }
    AttrTarget target;
    std::string_view attr;
    // end excludes the byte count, so Resolve never sees it as an attribute name.
    int result = Resolve(words, words.size() - 1, &target, &attr);
    if (result < 0) {
        return Reply(result);
    }
    return Reply(attr.empty() ? WriteAll(target, data) : m_services.state->Write(target, attr, data));
}

// Walks the attributes in the same order as ReadAll and writes each record's value. It keeps going
// after a failed write and returns the first error, or else the whole data size.
long ProtocolSession::WriteAll(const AttrTarget& target, std::string_view data) {
    // The records of ReadAll; a length of zero or less leaves that attribute as it is.
    long firstError = 0;
    std::size_t at = 0;
    for (const AttrInfo& info : m_services.state->Attributes(target)) {
        // at never exceeds data.size(), because it only moves past checked lengths and clamped
        // padding, so this subtraction cannot wrap.
        if (data.size() - at < 4) {
            return -EINVAL;
        }
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits = (bits << 8) | static_cast<uint8_t>(data[at + static_cast<std::size_t>(i)]);
        }
        at += 4;
        const auto length = static_cast<int32_t>(bits);
        // A zero or negative length has no value bytes after it.
        if (length <= 0) {
            continue;
        }
        const auto size = static_cast<std::size_t>(length);
        if (data.size() - at < size) {
            return -EINVAL;
        }
        long result = m_services.state->Write(target, info.name, data.substr(at, size));
        if (result < 0 && firstError == 0) {
            firstError = result;
        }
        at += size;
        // Padding is clamped to what remains, so the last record may arrive unpadded; a size of 2
        // skips 2 padding bytes.
        at += std::min((4 - size % 4) % 4, data.size() - at);
    }
    return firstError < 0 ? firstError : static_cast<long>(data.size());
}

bool ProtocolSession::Trigger(const std::vector<std::string_view>& words, bool set) {
    // GETTRIG takes exactly two words; SETTRIG takes two or three, and with two it passes an empty
    // trigger name.
    if (words.size() != 2 && !(set && words.size() == 3)) {
        return Reply(-EINVAL);
    }
    BoardState& state = *m_services.state;
    const int device = state.FindDevice(words[1]);
    if (device < 0) {
        return Reply(-ENODEV);
    }
    if (set) {
        return Reply(state.SetTrigger(device, words.size() == 3 ? words[2] : std::string_view()));
    }
    std::string name;
    int result = state.GetTrigger(device, &name);
    // With no trigger name, the reply is the status code alone, which is 0 when GetTrigger
    // succeeded.
    if (result < 0 || name.empty()) {
        return Reply(result);
    }
    return Send(IntegerLine(static_cast<long long>(name.size())) + name + "\n");
}

bool ProtocolSession::SetBuffersCount(const std::vector<std::string_view>& words) {
    // SET <device> BUFFERS_COUNT <count>
    long long count = 0;
    if (words.size() != 4 || !IsWord(words[2], "BUFFERS_COUNT") || !ParseWhole(words[3], &count)) {
        return Reply(-EINVAL);
    }
    if (m_services.state->FindDevice(words[1]) < 0) {
        return Reply(-ENODEV);
    }
    // Only checked: counts from 1 to 1024 get 0, and the count is not stored.
    return Reply(count >= 1 && count <= 1024 ? 0 : -EINVAL);
}

}  // namespace simboard
