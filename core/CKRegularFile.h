// Opening a file for reading without ever waiting on it. A FIFO without a writer would block an ordinary
// open for as long as no one writes, and a device such as /dev/zero never ends; a directory opens but holds
// no text. A reader of files therefore opens only regular files, whose size is known and whose end comes.
#pragma once

#include <cstdint>
#include <cstdio>

// The file by its UTF-8 name, opened for reading in binary mode (the same as text mode here); null with
// errno set when it cannot be opened or is not a regular file. The file's size goes to `size` when given.
FILE* OpenRegularFileForReading(const char* name, int64_t* size = nullptr);

// True when the name opens for reading at once, whatever kind of file it is: a file that exists and may be
// read. Never waits, and reads nothing.
bool FileOpensForReading(const char* name);
