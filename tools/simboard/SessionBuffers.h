// The buffers that one connection has opened, and the commands that move samples through them: OPEN, CLOSE,
// READBUF and WRITEBUF. Closing the connection closes its buffers, which ends a transmission it started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/simboard/BoardServices.h"
#include "tools/simboard/Pacer.h"
#include "tools/simboard/SampleLayout.h"
#include "tools/simboard/SliceEncoder.h"
#include "tools/simboard/SocketStream.h"

namespace simboard {

// Largest buffer a client may open, in samples and in bytes.
constexpr std::size_t kMaxBufferSamples = std::size_t{1} << 22;
constexpr std::size_t kMaxBufferBytes = std::size_t{1} << 26;
// Receive samples are made and sent in slices of at most this many, which bounds the memory a read takes.
constexpr std::size_t kReceiveSlice = RadarScene::kMaxSlice;

class SessionBuffers {
public:
    SessionBuffers(const BoardServices& services, SocketStream& stream, uint64_t owner);
    ~SessionBuffers();
    SessionBuffers(const SessionBuffers&) = delete;
    SessionBuffers& operator=(const SessionBuffers&) = delete;

    // Each takes the command's words (the keyword first) and writes the reply. False when the connection
    // must end.
    bool Open(const std::vector<std::string_view>& words);
    bool Close(const std::vector<std::string_view>& words);
    bool ReadBuffer(const std::vector<std::string_view>& words);
    bool WriteBuffer(const std::vector<std::string_view>& words);

    void CloseAll();

private:
    struct Buffer {
        int device = -1;
        std::size_t samples = 0;
        bool cyclic = false;
        bool output = false;
        bool pushed = false;
        std::vector<uint32_t> mask;
        SampleLayout layout;
        std::unique_ptr<SliceEncoder> encoder;  // receive buffers only
        std::string slice;  // the bytes of the latest slice, kept so a stream allocates nothing
        Pacer pacer;
        std::size_t Bytes() const { return samples * layout.SampleSize(); }
    };

    Buffer* Find(int device);
    // -ENODEV, -EBADF or 0 with the buffer of the device named in words[1].
    int Lookup(const std::vector<std::string_view>& words, Buffer** buffer);
    bool Reply(long long value) { return m_stream.Send(IntegerLine(value)); }
    // Tells the board's log file that a buffer opened or closed.
    void LogBuffer(const Buffer& buffer, const std::string& what);
    void FillReceive(Buffer& buffer, std::size_t count);
    void TakeTransmit(const Buffer& buffer, const std::vector<char>& data);
    bool Pace(Buffer& buffer, std::size_t count);
    void UpdateStreaming();

    const BoardServices& m_services;
    SocketStream& m_stream;
    uint64_t m_owner;
    std::vector<Buffer> m_buffers;
    SceneSlice m_slice;
};

}  // namespace simboard
