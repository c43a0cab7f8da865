/*
 * Takes snapshots of process-wide state as text lines: environment, signal handlers and flags,
 * blocked signals, namespaces, working directory, umask and C locale. g_marks takes the first
 * snapshot during the earliest initialisation. Each MarkStartUp compares with the previous
 * snapshot, charges any difference to the named file, then keeps the new snapshot. StartUpEffects
 * takes one final mark for start-up that ran after the last marked file and returns the collected
 * report.
 */
#include "tests/support/StartUpEffects.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <vector>

extern char** environ;

namespace test {
namespace {

// The process-wide state that a test's start-up could change for the tests of other files.
struct ProcessState {
    // A changed value shows as one "was" line and one "now" line, e.g. FOO=1 becoming FOO=2.
    std::vector<std::string> fields;  // "what value", sorted where the process keeps no order

    static ProcessState Now() {
        ProcessState state;
        std::vector<std::string> environment;
        for (char** variable = environ; variable && *variable; ++variable)
            environment.push_back(*variable);
        // environ keeps no fixed order, so the list is sorted before it is compared.
        std::sort(environment.begin(), environment.end());
        for (const std::string& variable : environment)
            state.fields.push_back("environment variable " + variable);
        for (int sig = 1; sig < NSIG; ++sig) {
            struct sigaction action = {};
            // A null new action only reads the current one; a signal that sigaction rejects adds
            // no field.
            if (::sigaction(sig, nullptr, &action) == 0)
                state.fields.push_back("handler of signal " + std::to_string(sig) + ": " +
                                       std::to_string(reinterpret_cast<uintptr_t>(action.sa_handler)) +
                                       " flags " + std::to_string(action.sa_flags));
        }
        sigset_t blocked;
        // The mask read here is the one of the calling thread, the thread running the
        // initialisers.
        if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) == 0)
            for (int sig = 1; sig < NSIG; ++sig)
                if (::sigismember(&blocked, sig) == 1)
                    state.fields.push_back("blocked signal " + std::to_string(sig));
        for (const char* ns : {"net", "mnt", "uts", "ipc", "user", "pid"}) {
            char target[128] = {};
            const std::string link = std::string("/proc/self/ns/") + ns;
            // readlink writes no terminating NUL; the zeroed buffer and the size minus one keep
            // the target terminated.
            if (::readlink(link.c_str(), target, sizeof target - 1) > 0)
                state.fields.push_back(std::string(ns) + " namespace " + target);
        }
        char cwd[4096] = {};
        if (::getcwd(cwd, sizeof cwd))
            state.fields.push_back(std::string("working directory ") + cwd);
        // umask can only be read by setting it, so it is set to 0 and restored straight away.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        state.fields.push_back("umask " + std::to_string(mask));
        if (const char* locale = std::setlocale(LC_ALL, nullptr))
            state.fields.push_back(std::string("locale ") + locale);
        return state;
    }

    // The fields of one state that the other lacks, and the reverse, one line each.
    std::string ChangesTo(const ProcessState& after) const {
        std::string changes;
        for (const std::string& field : fields)
            if (std::find(after.fields.begin(), after.fields.end(), field) == after.fields.end())
                changes += "    was " + field + "\n";
        for (const std::string& field : after.fields)
            if (std::find(fields.begin(), fields.end(), field) == fields.end())
                changes += "    now " + field + "\n";
        return changes;
    }
};

struct Marks {
    ProcessState last = ProcessState::Now();
    bool marked = false;
    std::string effects;
};

// Made at the program's first initialisation, before that of any test file, so that the first mark
// compares with the process as it started.
Marks g_marks __attribute__((init_priority(101)));

Marks& TheMarks() {
    return g_marks;
}

}  // namespace

bool MarkStartUp(const char* file) {
    Marks& marks = TheMarks();
    // Lets StartUpEffects tell an executable whose batches marked nothing from one in which
    // nothing changed.
    marks.marked = true;
    ProcessState now = ProcessState::Now();
    const std::string changes = marks.last.ChangesTo(now);
    if (!changes.empty())
        marks.effects += std::string(file ? file : "the start-up of a translation unit of its own") +
                         " changes the process at start-up:\n" + changes;
    // Later marks compare only with the state after this file, so each change is charged once.
    marks.last = std::move(now);
    return true;
}

std::string StartUpEffects() {
    Marks& marks = TheMarks();
    if (!marks.marked)
        return "";
    // Whatever changed since the last marked file is charged to an unnamed translation unit.
    MarkStartUp(nullptr);
    return marks.effects;
}

}  // namespace test
