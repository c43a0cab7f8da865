// A save that must never leave a half-written file in the user's place writes a part file beside the
// target and renames it over the target once whole. The part file's name is the target's with a suffix,
// which must not take a name that the file system takes past the longest name it allows.
#pragma once

#include <string>

// The part file's name: the target's folder, then the target's own name, cut where needed so that with
// the suffix it stays within the longest name the folder's file system takes (never inside a character),
// then the suffix. Names are the file system's bytes.
std::string PartFileName(const std::string& target, const std::string& suffix);

// Whether the target's own name is no longer than its folder's file system takes.
bool NameFitsItsFolder(const std::string& target);
