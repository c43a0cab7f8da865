/*
 * Carries out one connection's buffer commands against the board's shared scene. Open checks a
 * request, builds the sample layout and keeps a Buffer; a receive buffer gets a SliceEncoder, a
 * transmit buffer claims the scene's transmitter for this owner. ReadBuffer makes each slice from
 * the scene with FillReceive, holds it until due with Pace, then sends it; WriteBuffer reads the
 * client's bytes and turns them into the waveform the scene repeats. The stream's streaming flag
 * follows whether any cyclic buffer has had its push, and m_slice is reused by every read.
 */
#include "tools/simboard/SessionBuffers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "tools/simboard/ProtocolWords.h"

namespace simboard {

namespace {

// Codes per unit of full scale: 2048 for S12, 4096 for U12.
double FullScale(const ScanFormat& format) {
    return std::ldexp(1.0, static_cast<int>(format.isSigned ? format.bits - 1 : format.bits));
}

// Maps a code onto full scale 1.0: S12 code -1024 gives -0.5, while U12 code 0 gives -1 and 2048
// gives 0, so unsigned codes are centred on mid-scale.
double Dequantise(long long code, const ScanFormat& format) {
    const double scale = FullScale(format);
    return format.isSigned ? static_cast<double>(code) / scale
                           : static_cast<double>(code) / scale * 2.0 - 1.0;
}

}  // namespace

SessionBuffers::SessionBuffers(const BoardServices& services, SocketStream& stream, uint64_t owner)
    : m_services(services), m_stream(stream), m_owner(owner) {}

SessionBuffers::~SessionBuffers() {
    CloseAll();
}

// Also run by the destructor, so a connection that ends releases the transmitter its transmit
// buffer claimed; ReleaseTransmitter does nothing for an owner that does not hold it.
void SessionBuffers::CloseAll() {
    for (const Buffer& b : m_buffers) {
        if (b.output) {
            m_services.scene->ReleaseTransmitter(m_owner);
        }
        LogBuffer(b, "closed with the connection");
    }
    m_buffers.clear();
    UpdateStreaming();
}

void SessionBuffers::UpdateStreaming() {
    m_stream.SetStreaming(std::any_of(m_buffers.begin(), m_buffers.end(),
                                      [](const Buffer& b) { return b.cyclic && b.pushed; }));
}

// The pointer is into m_buffers and stops being valid once a buffer is added or erased.
SessionBuffers::Buffer* SessionBuffers::Find(int device) {
    for (Buffer& b : m_buffers) {
        if (b.device == device) {
            return &b;
        }
    }
    return nullptr;
}

// words must hold at least two entries; each caller checks its count before this.
int SessionBuffers::Lookup(const std::vector<std::string_view>& words, Buffer** buffer) {
    int device = m_services.state->FindDevice(words[1]);
    if (device < 0) {
        return -ENODEV;
    }
    *buffer = Find(device);
    return *buffer != nullptr ? 0 : -EBADF;
}

bool SessionBuffers::Open(const std::vector<std::string_view>& words) {
    // OPEN <device> <samples> <mask> [CYCLIC]
    const bool cyclic = words.size() == 5 && IsWord(words[4], "CYCLIC");
    if (words.size() != 4 && !cyclic) {
        return Reply(-EINVAL);
    }
    const int device = m_services.state->FindDevice(words[1]);
    if (device < 0) {
        return Reply(-ENODEV);
    }
    const DeviceInfo& info = m_services.state->Model().devices[device];
    Buffer buffer;
    buffer.device = device;
    buffer.cyclic = cyclic;
    if (!ParseWhole(words[2], &buffer.samples) || buffer.samples == 0 || buffer.samples > kMaxBufferSamples ||
        !ParseChannelMask(words[3], info.channels.size(), &buffer.mask) ||
        !buffer.layout.Build(info, &buffer.mask)) {
        return Reply(-EINVAL);
    }
    // Build returning true means at least one laid channel, so front() exists; every enabled
    // element must then share its direction.
    buffer.output = info.channels[buffer.layout.Channels().front().channel].output;
    for (const LaidChannel& laid : buffer.layout.Channels()) {
        if (info.channels[laid.channel].output != buffer.output) {
            return Reply(-EINVAL);
        }
    }
    if (cyclic && !buffer.output) {
        return Reply(-EINVAL);
    }
    if (buffer.Bytes() > kMaxBufferBytes) {
        return Reply(-ENOMEM);
    }
    if (Find(device) != nullptr) {
        return Reply(-EBUSY);
    }
    // Claimed after every other check, so an open that fails holds no transmitter to release.
    if (buffer.output && !m_services.scene->ClaimTransmitter(m_owner)) {
        return Reply(-EBUSY);
    }
    if (!buffer.output) {
        buffer.encoder =
            std::make_unique<SliceEncoder>(info, buffer.layout, m_services.state->Model().complexSamples);
    }
    m_buffers.push_back(std::move(buffer));
    const Buffer& opened = m_buffers.back();
    LogBuffer(opened, "opened: " + std::to_string(opened.samples) + " samples" + (cyclic ? ", cyclic" : "") +
                          ", channels " + FormatChannelMask(opened.mask));
    return Reply(0);
}

bool SessionBuffers::Close(const std::vector<std::string_view>& words) {
    if (words.size() != 2) {
        return Reply(-EINVAL);
    }
    Buffer* buffer = nullptr;
    int result = Lookup(words, &buffer);
    if (result < 0) {
        // A device with no open buffer answers -ENXIO here rather than -EBADF.
        return Reply(result == -EBADF ? -ENXIO : result);
    }
    if (buffer->output) {
        m_services.scene->ReleaseTransmitter(m_owner);
    }
    LogBuffer(*buffer, "closed");
    // The index comes from the pointer's distance to the vector's start; the transmitter is
    // released before the entry goes.
    m_buffers.erase(m_buffers.begin() + (buffer - m_buffers.data()));
    UpdateStreaming();
    return Reply(0);
}

void SessionBuffers::LogBuffer(const Buffer& buffer, const std::string& what) {
    const DeviceInfo& info = m_services.state->Model().devices[buffer.device];
    m_services.log->Event(static_cast<int>(m_owner), std::string(buffer.output ? "transmit" : "receive") +
                                                         " buffer " + info.id + " (" + info.name + ") " +
                                                         what);
}

bool SessionBuffers::Pace(Buffer& buffer, std::size_t count) {
    const double rate = m_services.state->SampleRate();
    if (!m_services.pace || rate <= 0.0) {
        return true;
    }
    // Samples become available at the sample rate; a client that asks faster waits for them. The driver's
    // default of four buffers is what the hardware holds for a client that pauses.
    const auto now = Pacer::Clock::now();
    const auto due = buffer.pacer.Next(count, rate, 4 * buffer.samples, now);
    const double wait = std::chrono::duration<double>(due - now).count();
    // A wait under 0.1 ms is not slept; false from the stream's Sleep ends the request.
    return wait < 1e-4 || m_stream.Sleep(wait);
}

void SessionBuffers::FillReceive(Buffer& buffer, std::size_t count) {
    // m_slice is one object for the whole session, refilled for whichever buffer reads.
    m_services.scene->NextSlice(buffer.encoder->Receivers(), count, m_services.state->SampleRate(), &m_slice);
    // Bytes between elements stay zero: resizing fills only new bytes, and the encoder never writes there.
    buffer.slice.resize(count * buffer.layout.SampleSize());
    buffer.encoder->Encode(m_slice, count, reinterpret_cast<uint8_t*>(buffer.slice.data()));
}

bool SessionBuffers::ReadBuffer(const std::vector<std::string_view>& words) {
    // READBUF <device> <bytes>
    std::size_t requested = 0;
    if (words.size() != 3 || !ParseWhole(words[2], &requested) || requested > kMaxBufferBytes) {
        return Reply(-EINVAL);
    }
    Buffer* buffer = nullptr;
    int result = Lookup(words, &buffer);
    if (result < 0) {
        return Reply(result);
    }
    if (buffer->output) {
        return Reply(-EINVAL);
    }
    const std::size_t sampleSize = buffer->layout.SampleSize();
    // Rounded down to whole samples: with 8-byte samples, a request of 100 sends 96 bytes, then a
    // closing 0 because 100 % 8 is not 0.
    std::size_t remaining = requested / sampleSize * sampleSize;
    bool first = true;
    const std::string& data = buffer->slice;
    while (remaining > 0) {
        // As the hardware delivers it: at most one buffer at a time, the mask with the first block only.
        const std::size_t chunk = std::min(remaining, buffer->Bytes());
        std::string header = IntegerLine(static_cast<long long>(chunk));
        if (first) {
            header += FormatChannelMask(buffer->mask) + "\n";
        }
        // One draw per block: when the fault is armed, this block is cut short.
        const bool drop = m_services.faults->TakeBufferReadDrop();
        std::size_t sent = 0;
        while (sent < chunk) {
            // Chunk and buffer sizes are whole samples, so count is never 0 while bytes remain.
            const std::size_t count = std::min(kReceiveSlice, (chunk - sent) / sampleSize);
            // Made first, then held until due: the making overlaps the wait.
            FillReceive(*buffer, count);
            if (!Pace(*buffer, count)) {
                return false;
            }
            // Example: a 1000-byte block made as one 1000-byte slice sends 500 bytes and stops.
            // sent is still below chunk / 2 here, since an earlier slice reaching that half would
            // already have triggered this.
            if (drop && sent + data.size() >= chunk / 2) {
                // The fault: part of the block, then the connection ends.
                m_stream.SetEndReason("a buffer read dropped as the test asked (DropBufferReads)");
                m_stream.Send(header, std::string_view(data).substr(0, chunk / 2 - sent));
                return false;
            }
            if (!m_stream.Send(header, data)) {
                return false;
            }
            // The header goes out with the block's first slice only.
            header.clear();
            sent += data.size();
        }
        first = false;
        remaining -= chunk;
    }
    // A request that the samples do not fill ends with a zero length.
    if (requested % sampleSize != 0 || requested == 0) {
        return Reply(0);
    }
    return true;
}

void SessionBuffers::TakeTransmit(const Buffer& buffer, const std::vector<char>& data) {
    const bool complex = m_services.state->Model().complexSamples;
    const std::size_t sampleSize = buffer.layout.SampleSize();
    // Trailing bytes short of a whole sample are ignored.
    const std::size_t count = data.size() / sampleSize;
    RadarScene::Samples waveform(count, 0.0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    for (const LaidChannel& laid : buffer.layout.Channels()) {
        // On complex models odd channel indices carry the quadrature part: channels 0 and 1
        // holding 0.5 and -0.25 give 0.5 - 0.25j.
        const bool quadrature = complex && laid.channel % 2 == 1;
        for (std::size_t n = 0; n < count; ++n) {
            // Every transmitter reaches the receivers: their signals add.
            const double value = Dequantise(SampleLayout::Load(bytes + n * sampleSize, laid), laid.format);
            waveform[n] += quadrature ? std::complex<double>(0.0, value) : std::complex<double>(value, 0.0);
        }
    }
    m_services.scene->SetWaveform(m_owner, std::move(waveform));
}

bool SessionBuffers::WriteBuffer(const std::vector<std::string_view>& words) {
    // WRITEBUF <device> <bytes>; "0" (ready), the bytes, then their count.
    std::size_t bytes = 0;
    if (words.size() != 3 || !ParseWhole(words[2], &bytes)) {
        return Reply(-EINVAL);
    }
    Buffer* buffer = nullptr;
    int result = Lookup(words, &buffer);
    if (result < 0) {
        return Reply(result);
    }
    if (!buffer->output || bytes > buffer->Bytes()) {
        return Reply(-EINVAL);
    }
    std::vector<char> data(bytes);
    // The 0 tells the client to send; the bytes are taken off the stream before the cyclic check,
    // so a refused push leaves none behind to be read as a command.
    if (!Reply(0) || !m_stream.ReadExact(data.data(), bytes)) {
        return false;
    }
    m_stream.MarkActive();
    if (buffer->cyclic && buffer->pushed) {
        // The hardware repeats the first push of a cyclic buffer and takes no other.
        return Reply(-EBUSY);
    }
    // Marked even for a push of no whole sample, which still starts streaming for a cyclic buffer.
    buffer->pushed = true;
    UpdateStreaming();
    const std::size_t count = bytes / buffer->layout.SampleSize();
    if (count > 0) {
        TakeTransmit(*buffer, data);
    }
    // Only non-cyclic pushes are paced; a cyclic push sets the waveform the scene repeats and
    // returns at once.
    if (!buffer->cyclic && !Pace(*buffer, count)) {
        return false;
    }
    return Reply(static_cast<long long>(bytes));
}

}  // namespace simboard
