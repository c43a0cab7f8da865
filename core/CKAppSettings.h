// The settings file: a narrow (UTF-8) text file with the line "Settings File v1" followed by one line
// per value, "key = value\n", appended in the order written. Every part of the system saves its values
// under its own section prefix ("Engine:", "PlotXmtr:" ...) and recalls them with the pattern
//   ExtractSection(prefix); SetUseSection(true); GetValue(...) per key; SetUseSection(false);
// A key is matched anywhere in a line (case-sensitive) and the first matching line wins, so a key that is
// a substring of another key of the same owner would find the other key's line: keep keys distinct.
//
// Value formats: bool and int "%d", float "%e" (widened to double), double "%le", a string between double
// quotes (no escaping), a rectangle as four ints top, left, bottom, right. Numbers are always written and
// read with the "C" decimal point, whatever the process locale. Lines are read in chunks of at most 1023
// wide characters; the rest of a longer line is read as a further line, and no more than a chunk of it is
// held at a time, so a reading takes bounded memory whatever the file holds. Only a regular file is read:
// a FIFO, a device, a directory or a file that the kernel makes up as it is read (/proc, /sys) gives "Error
// opening settings file." at once. A reading ends where the file ended when it was opened, however fast
// the file grows meanwhile. A read that fails part way (EIO from a bad sector, a network file system that
// drops) raises "Error reading settings file." from the look-up or the extraction, which keeps nothing of
// the section it was extracting: the keys after the failure are not missing, only unread.
//
// A value that its look-up would not give back is never written: an infinity or a NaN is left out (a
// look-up then keeps its value, as for any unreadable number), and a string that a line cannot hold as it
// is raises an error instead. A write that fails leaves the file incomplete: its error is raised once, and
// later values for that file are dropped quietly until the file is started afresh or another one named.
//
// GetValue returns false and leaves the value unchanged when the key is missing or its value cannot be
// read (a number beyond its type's range counts as unreadable); a missing key is never an error. The
// wide-buffer string overload clears the buffer first, counts an empty string ("") as missing, and cuts a
// value that does not fit: it stores the first size-1 characters, terminates them and returns true (a cut
// value counts as found). The std::wstring overload stores the whole value and leaves the string unchanged
// when it returns false.
//
// One object serves the whole system and is handed from thread to thread along the save and recall chain;
// only one thread uses it at a time. Lock/Unlock serialise the users that ask for it explicitly.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Rect.h"
#include "platform/Sync.h"

class CKAppSettings {
public:
    // The size of the buffer that FindValueString fills, terminator included.
    static constexpr int kValueStringSize = 1024;
    static constexpr int kSectionCapacity = 0x10000;

    CKAppSettings();
    ~CKAppSettings();
    CKAppSettings(const CKAppSettings&) = delete;
    CKAppSettings& operator=(const CKAppSettings&) = delete;

    // Keeps its own copy of the name; a null name is ignored.
    void SetFileName(const wchar_t* fileName);
    // Null when no name has been set.
    const wchar_t* GetFileName() const { return m_fileName ? m_fileName->c_str() : nullptr; }

    // Creates or replaces the file with the single line "Settings File v1".
    void ResetContents();

    // A save that replaces a file only by a whole new one. StartReplacement creates a part file of its own
    // beside fileName (saves of several processes never share one), makes it the file that values go to
    // and writes its header line. FinishReplacement puts it in place of fileName when every value reached
    // it: synced to disk, renamed over the file and the folder synced, so that a crash leaves the old file
    // or the new one. A replacement in which a write failed, and DropReplacement, remove the part file and
    // leave the file as it was. Afterwards fileName is the file's name again.
    void StartReplacement(const wchar_t* fileName);
    // True when the file has been replaced. A failed value write has raised its error already: false
    // without a further one. A part file that cannot be put in place raises "Error writing to settings
    // file." or "Error opening settings file.".
    bool FinishReplacement();
    void DropReplacement();
    // True once a write to the current file has failed.
    bool HasWriteFailed() const { return m_writeFailed; }

    // True when a line "key = \"value\"" reads back as written: no double quote or line end in the value,
    // nothing that a name's bytes cannot hold (plat::NameToBytes), and a line that the reader takes as one.
    static bool CanHoldString(const wchar_t* key, const wchar_t* value);

    // Each appends one line; a key written twice stands in the file twice. A null string writes nothing;
    // a string that CanHoldString refuses raises "The value cannot be stored in a settings file.".
    void SetValue(const wchar_t* key, bool value);
    void SetValue(const wchar_t* key, int value);
    void SetValue(const wchar_t* key, float value);
    void SetValue(const wchar_t* key, double value);
    void SetValue(const wchar_t* key, const wchar_t* value);
    void SetValue(const wchar_t* key, const RECT& value);

    // A null key or string buffer raises "Null pointer to input string."; a null number pointer raises
    // error code 3 ("Null pointer to input data.").
    bool GetValue(const wchar_t* key, bool* value);
    bool GetValue(const wchar_t* key, int* value);
    bool GetValue(const wchar_t* key, float* value);
    bool GetValue(const wchar_t* key, double* value);
    // size: the buffer's size in characters, terminator included; below 1 nothing can be stored (false).
    bool GetValue(const wchar_t* key, wchar_t* value, int size);
    bool GetValue(const wchar_t* key, std::wstring* value);
    bool GetValue(const wchar_t* key, RECT* value);

    // Copies every line holding the prefix into the section buffer; a null or empty prefix only empties
    // the section. Does not change the use-section flag.
    void ExtractSection(const wchar_t* prefix);
    void SetUseSection(bool useSection) { m_useSection = useSection; }

    // True when the file is a settings file: its first line begins with "Settings File v1" (after a byte
    // order mark, if any), as every file this system writes does, or a line holds a key of one of the
    // sections, that is a prefix followed by a character that is not blank (no key begins with a blank).
    // Anything else, an empty file among them, holds no setting that a recall could find. Reads up to the
    // line that decides, in bounded memory, and raises what a reading raises ("Error opening settings
    // file." for a file that is not a regular one).
    bool IsSettingsFile(const std::vector<std::wstring>& sectionPrefixes);

    // The text after the key in the first line holding it (line feed included), into a buffer of
    // kValueStringSize characters. False for a null or empty key or when no line holds the key.
    bool FindValueString(const wchar_t* key, wchar_t* valueString);
    bool FindValueString(const wchar_t* key, std::wstring* valueString);

    // The caller closes the stream. Both raise "Error opening settings file." when the file cannot be opened;
    // reading also when it is not a regular file, without waiting on it.
    FILE* OpenFileForReading();
    FILE* OpenFileForAppending();

    // Waits without a time-out; re-entrant for the owning thread.
    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }

private:
    void CheckFileName() const;
    // FindValueString without adding to the call stack.
    bool FindValueText(const wchar_t* key, std::wstring* valueText);
    // The text between the first two double quotes of the key's value; false when missing or empty.
    bool FindQuotedText(const wchar_t* key, std::wstring* text);
    // Checks the key and the file name of a value to be written.
    void CheckKey(const wchar_t* key) const;
    // Appends "key = valueText\n" to the file; a failure marks the file as failed.
    void AppendValue(const wchar_t* key, const std::string& valueText);
    // Checks the arguments of a number look-up, then gives the key's value text from its first digit,
    // sign or point; false when the key is missing or its value holds none of them.
    bool FindNumberText(const wchar_t* key, const void* value, std::string* numberText);

    bool m_useSection = false;
    int m_sectionCapacity = 0;
    int m_sectionLineCount = 0;
    int m_sectionLength = 0;  // characters stored in the section buffer, terminators included
    std::optional<std::wstring> m_fileName;
    std::optional<std::wstring> m_replacedName;  // while a replacement runs: the file it replaces
    // Set by the thread that holds the object in the chain, read by the one that ends the chain.
    std::atomic<bool> m_writeFailed{false};
    std::unique_ptr<wchar_t[]> m_sectionBuffer;
    plat::Mutex m_mutex;
};

// Holds the settings object's lock for a scope, so that every path out unlocks.
class SettingsLock {
public:
    explicit SettingsLock(CKAppSettings* s) : settings(s) { settings->Lock(); }
    ~SettingsLock() { settings->Unlock(); }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

private:
    CKAppSettings* settings;
};
