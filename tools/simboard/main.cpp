// simboard: serves a simulated transceiver board on 127.0.0.1 until Ctrl-C.
//   simboard --port 30431 --model fmcomms3 --target 150:-20 --noise -60
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/simboard/BoardModel.h"
#include "tools/simboard/ProtocolWords.h"
#include "tools/simboard/SimBoard.h"

namespace {

const char* const kUsage =
    "Usage: simboard [options]\n"
    "  --port N             TCP port on 127.0.0.1 (default 30431; 0 for any free port)\n"
    "  --model NAME         board model (default fmcomms3); --list-models shows them\n"
    "  --target RANGE:LEVEL a target at RANGE metres whose return has LEVEL dB relative to the\n"
    "                       transmitted waveform, -20 for 20 dB weaker (repeat for more targets)\n"
    "  --noise DB           noise power in dB relative to full scale (default -60)\n"
    "  --monitor-level DB   level of the transmitted waveform at the monitor receiver (default 0)\n"
    "  --monitor-receiver N the receiver, counted from 1, that monitors the transmitter (default 1);\n"
    "                       the others see the targets\n"
    "  --seed N             seed of the noise (default 1)\n"
    "  --no-pace            deliver samples as fast as asked, not at the sample rate\n"
    "  --log FILE           follow the board in FILE, line by line as it happens: every command, the value\n"
    "                       of every attribute write, and connections and buffers opening and closing\n"
    "  --list-models        list the board models and exit\n";

bool ParseDouble(std::string_view text, double* value) {
    return simboard::ParseWhole(text, value) && std::isfinite(*value);
}

bool ParseTarget(std::string_view text, simboard::SimTarget* target) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && ParseDouble(text.substr(0, colon), &target->rangeM) &&
           ParseDouble(text.substr(colon + 1), &target->levelDb) && target->rangeM >= 0.0;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "simboard: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    simboard::SimBoardConfig config;
    config.port = 30431;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? argv[i + 1] : "";
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--list-models") {
            for (const simboard::BoardModel& model : simboard::BoardModels()) {
                std::printf("%-14s %s (model %d)\n", model.key.c_str(), model.displayName.c_str(),
                            model.modelId);
            }
            return 0;
        }
        if (option == "--no-pace") {
            config.pace = false;
            continue;
        }
        if (!hasValue) {
            return Fail("missing value or unknown option " + std::string(option) + ".");
        }
        bool ok = true;
        if (option == "--port") {
            ok = simboard::ParseWhole(value, &config.port);
        } else if (option == "--model") {
            config.model = value;
            ok = simboard::FindBoardModel(value) != nullptr;
        } else if (option == "--target") {
            simboard::SimTarget target;
            ok = ParseTarget(value, &target);
            config.targets.push_back(target);
        } else if (option == "--noise") {
            ok = ParseDouble(value, &config.noiseDb);
        } else if (option == "--monitor-level") {
            ok = ParseDouble(value, &config.monitorLevelDb);
        } else if (option == "--monitor-receiver") {
            ok = simboard::ParseWhole(value, &config.monitorReceiver) && config.monitorReceiver >= 1;
            config.monitorReceiver -= 1;
        } else if (option == "--log") {
            config.logFile = value;
            ok = !config.logFile.empty();
        } else if (option == "--seed") {
            ok = simboard::ParseWhole(value, &config.seed);
        } else {
            return Fail("unknown option " + std::string(option) + ".");
        }
        if (!ok) {
            return Fail("invalid value \"" + std::string(value) + "\" for " + std::string(option) + ".");
        }
        ++i;
    }

    // The signals are taken by sigwait below; every thread started from here on has them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    simboard::SimBoard board(config);
    if (!board.Start()) {
        std::fprintf(stderr, "simboard: %s\n", board.LastError().c_str());
        return 1;
    }
    std::printf("%s\n", board.Uri().c_str());
    std::fprintf(stderr, "simboard: %s board; Ctrl-C stops it.\n", board.Model()->displayName.c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    board.Stop();
    return 0;
}
