// simboard: serves a simulated transceiver board on 127.0.0.1 until Ctrl-C.
//   simboard --port 30431 --model fmcomms3 --target 150:-20 --noise -60
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/simboard/BoardModel.h"
#include "tools/simboard/BoardOptions.h"
#include "tools/simboard/SimBoard.h"

// Serves on port 30431 unless the options say otherwise. It exits with 0 after help, the model
// list or a signal, 2 when the options are refused, and 1 when the board cannot start.
int main(int argc, char** argv) {
    simboard::SimBoardConfig config;
    config.port = 30431;
    std::string error;
    switch (simboard::ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc), &config, &error)) {
        case simboard::OptionsAction::kHelp:
            std::fputs(simboard::BoardUsage(), stdout);
            return 0;
        case simboard::OptionsAction::kListModels:
            for (const simboard::BoardModel& model : simboard::BoardModels()) {
                std::printf("%-14s %s (model %d)\n", model.key.c_str(), model.displayName.c_str(),
                            model.modelId);
            }
            return 0;
        case simboard::OptionsAction::kRefuse:
            std::fprintf(stderr, "simboard: %s\n%s", error.c_str(), simboard::BoardUsage());
            return 2;
        case simboard::OptionsAction::kServe:
            break;
    }

    // The signals are taken by sigwait below; every thread started from here on has them blocked.
    sigset_t signals;
    // A blocked SIGINT or SIGTERM stays pending instead of ending the process or reaching a server
    // thread, so sigwait can take it and Stop can run.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    simboard::SimBoard board(config);
    if (!board.Start()) {
        std::fprintf(stderr, "simboard: %s\n", board.LastError().c_str());
        return 1;
    }
    // The URI alone goes to standard output and is flushed at once, so a parent reading the output
    // sees it without waiting; other messages go to standard error.
    std::printf("%s\n", board.Uri().c_str());
    std::fprintf(stderr, "simboard: %s board; Ctrl-C stops it.\n", board.Model()->displayName.c_str());
    std::fflush(stdout);

    int received = 0;
    // Either signal ends the wait; Stop then closes every connection before main returns.
    sigwait(&signals, &received);
    board.Stop();
    return 0;
}
