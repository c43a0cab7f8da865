// Opening a file for reading without ever waiting on it. A FIFO without a writer would block an ordinary
// open for as long as no one writes, and a device such as /dev/zero never ends; a directory opens but holds
// no text. A reader of files therefore opens only regular files, and reads no more of one than its size
// when it was opened: a file that grows while it is read (a recording still being written) ends where it
// was opened instead of keeping the reader for as long as the writer runs.
//
// The files that the kernel makes up as they are read (/proc, /sys and their kin) look regular, but their
// size says nothing of what they give: most report 0, /proc/self/pagemap reads on for hours and /proc/kmsg
// waits for the next kernel message. They are refused at the open, as a device is, so that the reader
// reports a file it cannot open rather than an empty or damaged one.
#pragma once

#include <cstdint>
#include <cstdio>

// What tells a file from the one that replaced it under the same name (another device and inode), and a
// file from itself after it was rewritten in place (another size, modification or status-change time).
// A recording tool that writes a new file and renames it over the old name, or that rewrites the file,
// changes at least one of them; a copy tool that keeps times puts the modification time back, which moves
// the status-change time once more, so that time alone tells such a rewrite.
struct CKFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;     // -1: no file identified
    int64_t modified = 0;  // nanoseconds since the epoch
    int64_t changed = 0;
    uint64_t links = 0;  // names the file has; a change moves the status-change time too

    bool IsSet() const { return size >= 0; }
    bool operator==(const CKFileIdentity&) const = default;

    // True when `later`, taken from the same open file after this one, shows its bytes as they were: the
    // same size and modification time, and the same status-change time unless the number of names moved.
    // A rename over the file's name, or its removal, changes its status but not a byte of it, and the
    // reader that has it open goes on reading what it opened; a rewrite changes a time.
    bool HoldsTheSameBytesIn(const CKFileIdentity& later) const;
};

// The file by its UTF-8 name, opened for reading in binary mode (the same as text mode here); null with
// errno set when it cannot be opened or is not a regular file. The stream ends after the bytes the file
// held at the open, whose count goes to `size` when given; it seeks within them and cannot be written.
// `identity`, when given, gets the identity of the file opened, as it was at the open; `descriptor` the
// descriptor the stream reads through, which the stream owns and closes (for IdentifyOpenFile only).
FILE* OpenRegularFileForReading(const char* name, int64_t* size = nullptr, CKFileIdentity* identity = nullptr,
                                int* descriptor = nullptr);

// The identity of an open file as it is now; an identity that is not set when it cannot be had.
CKFileIdentity IdentifyOpenFile(int descriptor);

// The identity of the file the name leads to now; an identity that is not set when there is none.
CKFileIdentity IdentifyFile(const char* name);

// True when the name opens for reading at once, whatever kind of file it is: a file that exists and may be
// read. Never waits, and reads nothing.
bool FileOpensForReading(const char* name);
