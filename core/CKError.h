// The system's only error type. Errors are created on the heap, thrown and caught as pointers:
//   throw new CKError("Invalid number of points.");
//   catch (CKError* e) { release what is held; e->AddToCallStack("Class::Method"); throw; }
// The outermost handler of a thread passes the error to CKError::ShowError, which deletes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum CKErrorCode {
    kErrorNone = 0,
    kErrorAllocation = 1,
    kErrorMathLibrary = 2,
    kErrorNullInput = 3,
    kErrorFileWrite = 4,
    kErrorFileAppend = 5,
    kErrorPulseTooLong = 6,
};

class CKError {
public:
    // Selects the constructor that keeps a caller's text under code kErrorFileWrite.
    enum FileWriteTag { FileWrite };

    CKError();
    explicit CKError(const char* message);
    explicit CKError(const wchar_t* message);
    CKError(const char* message, const char* methodName);
    explicit CKError(int code);
    CKError(int code, const char* methodName);
    CKError(FileWriteTag, const char* message);
    ~CKError() = default;

    CKError(const CKError&) = delete;
    CKError& operator=(const CKError&) = delete;

    void SetError(int code);
    void SetMessage(const char* message);
    void SetMessage(const wchar_t* message);
    void AddToCallStack(const char* methodName);
    CKError* Clone() const;

    // Writes the error details file; false when the file could not be written. Never throws.
    bool WriteToFile(const wchar_t* fileName) const;

    // Shows the error in the modal error dialog of the calling thread, then deletes it. Without a
    // display server (or without the dialog layer in the program) the error goes to stderr.
    static void ShowError(CKError* error);

    // What shows an error: the dialog layer installs one. It receives a copy of the error and owns it
    // when it returns true; false means there is nothing to show it on, and ShowError writes to stderr.
    using ShowHandler = bool (*)(CKError* copy);
    static void SetShowHandler(ShowHandler handler);

    // The error's text as lines: the message alone ("No error information" without one), and the
    // message with the call stack.
    static std::vector<std::wstring> MessageLines(const CKError& error);
    static std::vector<std::wstring> DetailLines(const CKError& error);

    int GetCode() const { return m_code; }
    // Null when there is no message or call stack.
    const wchar_t* GetMessage() const { return m_message ? m_message->c_str() : nullptr; }
    const char* GetCallStack() const { return m_callStack ? m_callStack->c_str() : nullptr; }

    // The table text of a code ("Unknown error." for codes outside the table; empty for code 0).
    static const char* MessageForCode(int code);

private:
    int m_code = kErrorNone;
    std::optional<std::wstring> m_message;
    std::optional<std::string> m_callStack;
};

// The memory-failure handler: raises CKError code 1. Installed once at start-up (and by tests).
void ThrowAllocationError();
void InstallAllocationErrorHandler();
