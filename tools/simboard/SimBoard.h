// The simulated transceiver board: an IIO network server on 127.0.0.1 that the unmodified IIO client reaches
// with "ip:127.0.0.1:PORT". Tests start it in-process on an ephemeral port:
//   SimBoard board(config); board.Start(); ... board.Port() ... board.Stop();
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/simboard/BoardServices.h"
#include "tools/simboard/RadarScene.h"

namespace simboard {

struct SimBoardConfig {
    std::string model = "fmcomms3";  // a key, display name or model identifier of BoardModels()
    uint16_t port = 0;               // 0: any free port
    std::vector<SimTarget> targets;
    double noiseDb = -60.0;  // complex noise power relative to full scale; below -300: no noise
    double monitorLevelDb = 0.0;
    int monitorReceiver = 0;  // the receiver that sees the transmitted waveform; the others see the targets
    uint64_t seed = 1;        // of the noise
    bool pace = true;         // deliver receive samples no faster than the sample rate
    int maxConnections = 16;
    // A connection that has sent no whole command and has had no cyclic transmission for this long gives its
    // place to a new client when every place is taken. Bytes that make no whole command do not count.
    double idleTimeoutS = 60.0;
    // The clock that idle time is measured by; empty: the steady clock. A test gives one of its own, which it
    // moves on instead of waiting for the time-out.
    std::function<std::chrono::steady_clock::time_point()> clock;
    std::size_t commandLogBytes = CommandLog::kMaxBytes;
    // A file that follows the board: its commands, and its connections and buffers opening and closing.
    std::string logFile;
    // Where the board's messages go; empty: standard error.
    std::function<void(const std::string&)> console;
};

class SimBoard {
public:
    explicit SimBoard(SimBoardConfig config);
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    // Binds 127.0.0.1 and starts serving; false with LastError() when it cannot.
    bool Start();
    // Closes every connection and waits for them to end. Also done by the destructor.
    void Stop();

    uint16_t Port() const { return m_port; }
    // "ip:127.0.0.1:PORT"
    std::string Uri() const;
    const std::string& LastError() const { return m_error; }
    const BoardModel* Model() const { return m_model; }

    // Every command received so far, in order.
    std::vector<CommandRecord> Commands() const;
    std::vector<std::string> CommandLines() const;
    void ClearCommands();

    // Faults on demand.
    void DropBufferReads(int count = 1);
    void SetSilent(bool silent);
    void FailCommand(const std::string& prefix, int errorCode, int times = -1);
    void ClearFaults();

    // The value of a device attribute (empty channel) or channel attribute.
    std::optional<std::string> AttributeValue(const std::string& device, const std::string& channel,
                                              bool output, const std::string& attr) const;
    double SampleRate() const;
    bool IsTransmitting() const;
    std::vector<std::complex<double>> TransmittedWaveform() const;
    void SetTargets(std::vector<SimTarget> targets);
    int ConnectionCount() const;

private:
    struct Connection;

    void AcceptLoop();
    void Serve(Connection* connection);
    void ReapFinished();
    // With every place taken, closes the connection idle longest if it has been idle for the time-out; false
    // when none has. Called with m_connectionsMutex held.
    bool MakeRoom();
    std::chrono::steady_clock::time_point Now() const;
    void Say(const std::string& message);

    SimBoardConfig m_config;
    const BoardModel* m_model = nullptr;
    std::unique_ptr<BoardState> m_state;
    std::unique_ptr<RadarScene> m_scene;
    CommandLog m_log;
    FaultPlan m_faults;
    BoardServices m_services;

    std::string m_error;
    uint16_t m_port = 0;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};  // connections that end now were ended by Stop
    std::thread m_acceptThread;
    mutable std::mutex m_connectionsMutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    int m_nextConnection = 1;
};

}  // namespace simboard
