// What the start-up of the test files (their namespace-scope initialisation, before main) does to the
// process. The files of a folder executable share one process: an environment variable set, a signal handler
// installed or a namespace entered at one file's start-up would hold for the tests of all the others. The
// batches of such an executable (cmake/VexoTestUnity.cmake) mark the start-up after each file; main fails
// the executable, naming the file, where a mark finds the process changed. A file that needs such a change
// makes it in a GoogleTest environment of its own, which gives it an executable of its own.
#pragma once

#include <string>

namespace test {

// Compares the process with what the last mark (or the first initialisation of the program) saw; a
// difference is laid at the door of file, the file whose start-up ran since (null: the start-up of another
// translation unit). Returns true, for a namespace-scope initialiser.
bool MarkStartUp(const char* file);

// What the files' start-up changed, one line a change and the file that made it; empty when nothing
// changed or no mark ran (an executable of one file).
std::string StartUpEffects();

}  // namespace test
