/*
 * Builds, copies, writes out and shows CKError objects. Message and call-stack text are kept in
 * optionals, and every step that allocates them runs inside NoThrow. When memory runs out (the
 * installed new handler throws a CKError*), the error keeps its code and whatever text it already
 * had instead of throwing while an error is being handled. ShowError hands a copy to the installed
 * handler or, failing that, prints the detail lines to stderr. It always deletes the error it was
 * given.
 */
#include "core/CKError.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "platform/Text.h"
#include "platform/Time.h"

namespace {

// Runs f, swallowing any failure: the error object must stay usable when memory runs out.
template <typename F>
void NoThrow(F&& f) {
    try {
        f();
    } catch (CKError* e) {
        // Failures arrive as CKError* from the new handler, and deleting them here keeps them from
        // leaking.
        delete e;
    } catch (...) {
    }
}

// Splits on line feeds and keeps empty pieces. For example, A, line feed, B, line feed gives the
// lines A, B and an empty line, and text with no line feed gives one line.
void AppendSplit(std::vector<std::wstring>& lines, const std::wstring& text) {
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Atomic, so one thread can install the handler while another thread shows an error.
std::atomic<CKError::ShowHandler> g_showHandler{nullptr};

}  // namespace

CKError::CKError() = default;

CKError::CKError(const char* message) {
    SetMessage(message);
}

CKError::CKError(const wchar_t* message) {
    SetMessage(message);
}

CKError::CKError(const char* message, const char* methodName) {
    SetMessage(message);
    AddToCallStack(methodName);
}

CKError::CKError(int code) {
    SetError(code);
}

CKError::CKError(int code, const char* methodName) {
    SetError(code);
    AddToCallStack(methodName);
}

CKError::CKError(FileWriteTag, const char* message) : m_code(kErrorFileWrite) {
    SetMessage(message);
}

const char* CKError::MessageForCode(int code) {
    switch (code) {
        case kErrorNone:
            return "";
        case kErrorAllocation:
            return "Error allocating memory.";
        case kErrorMathLibrary:
            return "Error in Intel math library routine.";
        case kErrorNullInput:
            return "Null pointer to input data.";
        case kErrorFileWrite:
            return "Error while writing to a file.";
        case kErrorFileAppend:
            return "Error while appending to a file.";
        case kErrorPulseTooLong:
            return "The number of points in the pulse exceeds the maximum allowed.";
        default:
            return "Unknown error.";
    }
}

void CKError::SetError(int code) {
    m_code = code;
    // Setting code 0 leaves any existing message in place.
    if (code == kErrorNone)
        return;
    // The message is reset first, so a failed conversion leaves no message rather than the text of
    // an earlier code.
    m_message.reset();
    NoThrow([&] { m_message = plat::ToWide(MessageForCode(code)); });
}

void CKError::SetMessage(const char* message) {
    if (!message)
        return;
    NoThrow([&] { m_message = plat::ToWide(message); });
}

void CKError::SetMessage(const wchar_t* message) {
    if (!message)
        return;
    NoThrow([&] { m_message = std::wstring(message); });
}

void CKError::AddToCallStack(const char* methodName) {
    if (!methodName)
        return;
    NoThrow([&] {
        // The stack is built in a copy and moved in only when complete, so a failure leaves the
        // old stack unchanged. Each name ends with a line feed.
        std::string grown = m_callStack ? *m_callStack : std::string();
        grown += methodName;
        grown += '\n';
        m_callStack = std::move(grown);
    });
}

CKError* CKError::Clone() const {
    // This allocation is outside NoThrow, so a failure here reaches the caller. After it, the text
    // fields may stay empty.
    auto* copy = new CKError();
    copy->m_code = m_code;
    NoThrow([&] {
        copy->m_message = m_message;
        copy->m_callStack = m_callStack;
    });
    return copy;
}

bool CKError::WriteToFile(const wchar_t* fileName) const {
    if (!fileName)
        return false;
    bool ok = false;
    NoThrow([&] {
        plat::SystemTime t = plat::GetSystemTime();
        char time[96];
        std::snprintf(time, sizeof time, "Time: %d-%d-%d %d:%d:%.3lf\n", t.day, t.month, t.year, t.hour,
                      t.minute, t.second + t.milliseconds / 1000.0);
        std::string text = time;
        text += "Error: " + (m_message ? plat::ToUtf8(*m_message) : std::string("None specified")) + "\n";
        text += "Call Stack: " + (m_callStack ? *m_callStack : std::string("None specified")) + "\n\n\n";
        // The details file is Windows text: every line feed is written as carriage return and line feed.
        std::string crlf;
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        const std::optional<std::string> name = plat::NameToBytes(fileName);
        // The file is opened in binary mode so that the carriage returns added above are written
        // as they are.
        FILE* f = name ? std::fopen(name->c_str(), "wb") : nullptr;
        if (!f)
            return;
        bool good = std::fwrite(crlf.data(), 1, crlf.size(), f) == crlf.size();
        // The result is true only if both the write and the close succeed.
        ok = (std::fclose(f) == 0) && good;
    });
    return ok;
}

std::vector<std::wstring> CKError::MessageLines(const CKError& error) {
    std::vector<std::wstring> lines;
    if (error.GetMessage())
        AppendSplit(lines, error.GetMessage());
    else
        lines.push_back(L"No error information");
    return lines;
}

std::vector<std::wstring> CKError::DetailLines(const CKError& error) {
    std::vector<std::wstring> lines = MessageLines(error);
    if (error.GetCallStack()) {
        lines.push_back(L" ");
        lines.push_back(L"Call stack:");
        // Each narrow character becomes the wide character of the same value.
        std::string stack = error.GetCallStack();
        AppendSplit(lines, std::wstring(stack.begin(), stack.end()));
    }
    return lines;
}

void CKError::SetShowHandler(ShowHandler handler) {
    g_showHandler = handler;
}

void CKError::ShowError(CKError* error) {
    CKError* copy = nullptr;
    try {
        // If the copy fails, copy stays null, and the handler then receives null.
        copy = error ? error->Clone() : new CKError();
    } catch (CKError* e) {
        delete e;  // out of memory: the dialog still shows "No error information"
    }
    ShowHandler handler = g_showHandler;
    // When the handler returns true it owns the copy. Otherwise the copy is printed and deleted
    // here.
    if (!handler || !handler(copy)) {
        // No display server (a command-line tool or a test without one): the error goes to stderr.
        CKError none;
        std::string text;
        for (const std::wstring& line : DetailLines(copy ? *copy : none))
            text += plat::ToUtf8(line) + "\n";
        std::fprintf(stderr, "An Error Occurred\n%s", text.c_str());
        delete copy;
    }
    delete error;
}

void ThrowAllocationError() {
    throw new CKError(kErrorAllocation);
}

void InstallAllocationErrorHandler() {
    // Makes a failing operator new raise CKError* instead of std::bad_alloc, which is the form the
    // catch clauses here expect.
    std::set_new_handler(ThrowAllocationError);
}
