/*
 * Serves the simulated board over TCP on the loopback address, one thread per client. Start builds
 * the board state, the scene and the services record every session shares, opens the listening
 * socket and starts AcceptLoop; each accepted client gets a Connection whose thread runs a
 * ProtocolSession in Serve. m_connections is guarded by m_connectionsMutex: the accept thread adds
 * entries and reaps finished ones, and a full board frees a place by closing its idlest
 * connection. Stop wakes the accept thread through the stop pipe, shuts every stream and joins
 * every thread; the other methods forward a test's questions and faults to the log, fault set,
 * state and scene.
 */
#include "tools/simboard/SimBoard.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/simboard/ContextXml.h"
#include "tools/simboard/ProtocolSession.h"

namespace simboard {

namespace {

// Three significant digits: 30 gives "30", 0.25 gives "0.25", 1234.5 gives "1.23e+03".
std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3g", seconds);
    return text;
}

}  // namespace

// One client; Serve sets finished as its last step before the socket shuts, and only finished
// entries are reaped.
struct SimBoard::Connection {
    int number = 0;
    std::unique_ptr<SocketStream> stream;
    std::thread thread;
    std::atomic<bool> finished{false};
    std::atomic<bool> closedIdle{false};  // by MakeRoom; it ends soon and holds no place
};

SimBoard::SimBoard(SimBoardConfig config) : m_config(std::move(config)), m_log(m_config.commandLogBytes) {}

SimBoard::~SimBoard() {
    Stop();
}

std::string SimBoard::Uri() const {
    return "ip:127.0.0.1:" + std::to_string(m_port);
}

bool SimBoard::Start() {
    if (m_running) {
        return true;
    }
    // Cleared first so that a board started again after Stop logs its endings as usual.
    m_stopping = false;
    try {
        m_model = FindBoardModel(m_config.model);
        if (m_model == nullptr) {
            m_error = "Unknown board model \"" + m_config.model + "\".";
            return false;
        }
        if (!m_config.logFile.empty() && !m_log.FollowInFile(m_config.logFile, &m_error)) {
            return false;
        }
        m_state = std::make_unique<BoardState>(*m_model);
        SceneSettings scene;
        scene.targets = m_config.targets;
        scene.noiseDb = m_config.noiseDb;
        scene.monitorLevelDb = m_config.monitorLevelDb;
        scene.monitorReceiver = m_config.monitorReceiver;
        scene.seed = m_config.seed;
        m_scene = std::make_unique<RadarScene>(scene);
        m_services.state = m_state.get();
        m_services.scene = m_scene.get();
        m_services.log = &m_log;
        m_services.faults = &m_faults;
        m_services.contextXml = BuildContextXml(*m_model);
        m_services.pace = m_config.pace;

        // The read end goes to AcceptLoop's poll and to every SocketStream; a byte written by Stop
        // makes it readable.
        if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
            m_error = std::string("Cannot create the stop signal: ") + std::strerror(errno);
            return false;
        }
        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_config.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // m_listenFd is tested first so errno still tells why socket failed. Binding port 0 lets
        // the system pick one, which getsockname reads back into address.
        if (m_listenFd < 0 || ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) != 0 ||
            ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listenFd, 16) != 0 ||
            ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            m_error =
                "Cannot listen on 127.0.0.1:" + std::to_string(m_config.port) + ": " + std::strerror(errno);
            Stop();
            return false;
        }
        m_port = ntohs(address.sin_port);
        m_log.Event(0, m_model->displayName + " serving " + Uri());
        m_running = true;
        m_acceptThread = std::thread(&SimBoard::AcceptLoop, this);
        return true;
    } catch (const std::exception& e) {
        m_error = std::string("Cannot start the board: ") + e.what();
        Stop();
        return false;
    }
}

void SimBoard::Stop() {
    // Set first so that sessions ended from here are logged as ordinary endings in Serve.
    m_stopping = true;
    if (m_stopPipe[1] >= 0) {
        const char signal = 1;
        ssize_t ignored = ::write(m_stopPipe[1], &signal, 1);
        (void)ignored;
    }
    // The accept thread is joined before any stream is shut, so no connection is added while the
    // list is walked.
    if (m_acceptThread.joinable()) {
        m_acceptThread.join();
    }
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        for (auto& connection : m_connections) {
            connection->stream->Shutdown();
        }
    }
    // Joined without the lock: with the accept thread gone nothing else changes the list, and
    // ConnectionCount stays callable meanwhile.
    for (auto& connection : m_connections) {
        if (connection->thread.joinable()) {
            connection->thread.join();
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        m_connections.clear();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    // The pipe closes only after every thread is joined, since each stream was given its read end.
    for (int& fd : m_stopPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    // Stop also runs after a failed Start and from the destructor; the line is logged only for a
    // board that was serving.
    if (m_running) {
        m_log.Event(0, "stopped");
    }
    m_running = false;
}

void SimBoard::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        // No timeout: only a client or the stop byte wakes it; an interrupted poll is retried and
        // any other error ends the loop.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The stop pipe is checked first, so no waiting client is accepted once Stop has begun.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Run before the lock is taken, since ReapFinished takes the same non-recursive mutex
        // itself.
        ReapFinished();
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        int open = 0;
        // Connections already finished or closed for idleness hold no place against
        // maxConnections.
        for (const auto& c : m_connections) {
            open += c->finished || c->closedIdle ? 0 : 1;
        }
        // MakeRoom runs under the lock, as it walks m_connections.
        if (open >= m_config.maxConnections && !MakeRoom()) {
            Say("refused a client: all " + std::to_string(m_config.maxConnections) +
                " connections are in use and none has been idle for " + FormatSeconds(m_config.idleTimeoutS) +
                " s.");
            ::close(fd);
            continue;
        }
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        std::unique_ptr<Connection> connection;
        try {
            connection = std::make_unique<Connection>();
            connection->stream = std::make_unique<SocketStream>(fd, m_stopPipe[0], m_config.clock);
        } catch (const std::exception& e) {
            // Out of memory: this client is turned away, the others go on.
            if (!connection || !connection->stream) {
                ::close(fd);
            }
            Say(std::string("refused a client: ") + e.what() + ".");
            continue;
        }
        connection->number = m_nextConnection++;
        // The object held by the unique_ptr does not move with the list entry, so this pointer
        // stays valid for the thread.
        Connection* raw = connection.get();
        m_connections.push_back(std::move(connection));
        try {
            raw->thread = std::thread(&SimBoard::Serve, this, raw);
        } catch (const std::exception& e) {
            // The entry just pushed is the one removed; its thread never started, so nothing is
            // joined.
            m_connections.pop_back();
            Say(std::string("refused a client: cannot start its thread: ") + e.what() + ".");
        }
    }
}

void SimBoard::Serve(Connection* connection) {
    m_log.Event(connection->number, "connection opened");
    SocketStream& stream = *connection->stream;
    try {
        ProtocolSession session(m_services, stream, connection->number);
        session.Run();
    } catch (const std::exception& e) {
        // A failed allocation ends this connection only; its buffers were released by the session.
        stream.SetEndReason(std::string("the board failed: ") + e.what());
    }
    const std::string& reason = stream.EndReason().empty() ? "no reason known" : stream.EndReason();
    // A client that left, an idle close or a stopping board is an ordinary ending for the log
    // alone; any other ending is also said on the console.
    if (stream.ClientLeft() || connection->closedIdle || m_stopping) {
        m_log.Event(connection->number, "ends: " + reason);
    } else {
        // The board ended a connection that its client still holds: that client sees its next read fail.
        Say("ended connection " + std::to_string(connection->number) + ": " + reason + ".");
    }
    // Logged and marked before the socket closes, so that a client who sees it closed finds the place free
    // again and the line already written.
    m_log.Event(connection->number, "connection closed");
    connection->finished = true;
    connection->stream->Shutdown();
}

std::chrono::steady_clock::time_point SimBoard::Now() const {
    return m_config.clock ? m_config.clock() : std::chrono::steady_clock::now();
}

bool SimBoard::MakeRoom() {
    // Called with m_connectionsMutex held.
    const auto now = Now();
    Connection* idlest = nullptr;
    std::chrono::steady_clock::duration longest{};
    for (const auto& c : m_connections) {
        if (c->finished || c->closedIdle) {
            continue;
        }
        const auto idle = c->stream->IdleFor(now);
        // Picks the live connection idle longest; with a 30 s timeout, one idle for 45 s is
        // closed, while one idle for 20 s leaves the new client refused.
        if (idlest == nullptr || idle > longest) {
            idlest = c.get();
            longest = idle;
        }
    }
    if (idlest == nullptr || std::chrono::duration<double>(longest).count() < m_config.idleTimeoutS) {
        return false;
    }
    // Its thread sees the connection end and finishes; ReapFinished then frees it.
    idlest->closedIdle = true;
    // The entry stays in the list until its thread finishes, but closedIdle already frees its
    // place for the caller's new client.
    idlest->stream->Shutdown();
    Say("closed connection " + std::to_string(idlest->number) + ", idle for " +
        FormatSeconds(std::chrono::duration<double>(longest).count()) + " s, to make room for a new client.");
    return true;
}

void SimBoard::Say(const std::string& message) {
    // Every message also goes to the log as connection 0, the board itself.
    m_log.Event(0, message);
    if (m_config.console) {
        m_config.console(message);
    } else {
        std::fprintf(stderr, "simboard: %s\n", message.c_str());
    }
}

void SimBoard::ReapFinished() {
    // Finished entries move out under the lock and are joined after it is released; each join
    // waits for Serve's final Shutdown to return, and each Connection is destroyed when done goes
    // out of scope.
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->finished) {
                done.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& connection : done) {
        connection->thread.join();
    }
}

std::vector<CommandRecord> SimBoard::Commands() const {
    return m_log.Records();
}

std::vector<std::string> SimBoard::CommandLines() const {
    return m_log.Lines();
}

void SimBoard::ClearCommands() {
    m_log.Clear();
}

void SimBoard::DropBufferReads(int count) {
    m_faults.DropBufferReads(count);
}

void SimBoard::SetSilent(bool silent) {
    m_faults.SetSilent(silent);
}

void SimBoard::FailCommand(const std::string& prefix, int errorCode, int times) {
    m_faults.FailCommand(prefix, errorCode, times);
}

void SimBoard::ClearFaults() {
    m_faults.Clear();
}

std::optional<std::string> SimBoard::AttributeValue(const std::string& device, const std::string& channel,
                                                    bool output, const std::string& attr) const {
    // Empty until Start has built the state; the state stays after Stop.
    if (!m_state) {
        return std::nullopt;
    }
    return m_state->Value(device, channel, output, attr);
}

double SimBoard::SampleRate() const {
    return m_state ? m_state->SampleRate() : 0.0;
}

bool SimBoard::IsTransmitting() const {
    return m_scene && m_scene->IsTransmitting();
}

std::vector<std::complex<double>> SimBoard::TransmittedWaveform() const {
    return m_scene ? m_scene->Waveform() : std::vector<std::complex<double>>();
}

void SimBoard::SetTargets(std::vector<SimTarget> targets) {
    if (m_scene) {
        m_scene->SetTargets(std::move(targets));
    }
}

int SimBoard::ConnectionCount() const {
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    int count = 0;
    for (const auto& connection : m_connections) {
        // Unlike AcceptLoop's count, connections closed for idleness count here until their
        // threads finish.
        count += connection->finished ? 0 : 1;
    }
    return count;
}

}  // namespace simboard
