/*
 * Checks the path helpers of CKFileUtils and the two forms of a name that CKFileName keeps, using
 * tables of cases and expected errors. Errors are thrown as heap-allocated CKError pointers, which
 * ExpectError catches, compares by message and call stack, and deletes. A call that returns
 * normally is reported as a failure. The cases cover splitting on either separator, cutting an
 * extension only inside the last component, argument checks in a fixed order, a length limit
 * counted in UTF-8 bytes, and the wide and UTF-8 forms of a stored name.
 */
#include "iqfiles/CKFileUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CKError.h"
#include "iqfiles/CKFileName.h"

namespace {

// Runs f, expecting a CKError with the given text and call stack.
void ExpectError(const std::function<void()>& f, const wchar_t* text, const char* stack) {
    try {
        f();
        // Reached only when f returns normally; a thrown error skips this line.
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), text);
        EXPECT_STREQ(e->GetCallStack(), stack);
        // The error is thrown by pointer, so the catcher owns it and must free it; an exception of
        // any other type is not caught here and leaves ExpectError.
        delete e;
    }
}

TEST(CKFileUtils, NameWithExtensionTakesTheLastComponent) {
    // Both backslash and slash count as separators, even mixed in one path, so "/a\\b/c" gives
    // "c"; a trailing separator gives an empty name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\data\\run.iqbin", L"run.iqbin"},
        {L"/home/u/run.iqbin", L"run.iqbin"},
        {L"run.iqbin", L"run.iqbin"},
        {L"D:\\data\\", L""},
        {L"/a\\b/c", L"c"},
    };
    for (const auto& [path, expected] : cases) {
        // Seeded with text so that the trailing-separator case shows the output is overwritten
        // with an empty name rather than left alone.
        std::wstring name = L"old";
        EXPECT_TRUE(CKFileUtils::GetNameWithExtension(path, &name));
        EXPECT_EQ(name, expected) << path;
    }
}

TEST(CKFileUtils, PathWithNameNeverCutsAtAFolderPoint) {
    // Only a point in the last component starts an extension: "data.old\\run" keeps its whole
    // text, and "run.a.wv" loses only ".wv".
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\data\\run.iqbin", L"D:\\data\\run"},
        {L"D:\\data.old\\run", L"D:\\data.old\\run"},
        {L"/home/u/data.old/run", L"/home/u/data.old/run"},
        {L"/home/u/data.old/run.a.wv", L"/home/u/data.old/run.a"},
        {L"noextension", L"noextension"},
    };
    for (const auto& [path, expected] : cases) {
        std::wstring out;
        EXPECT_TRUE(CKFileUtils::GetPathWithName(path, &out));
        EXPECT_EQ(out, expected) << path;
    }
}

TEST(CKFileUtils, ArgumentsAreCheckedInOrder) {
    std::wstring out;
    // Each call adds one valid argument, so the messages show the order of the checks: null file
    // name, then null output, then empty file name.
    const char* stack = "CKFileUtils::GetPathWithName\n";
    ExpectError([&] { CKFileUtils::GetPathWithName(nullptr, nullptr); }, L"Null pointer to file name string.",
                stack);
    ExpectError([&] { CKFileUtils::GetPathWithName(L"", nullptr); }, L"Null pointer to name string.", stack);
    ExpectError([&] { CKFileUtils::GetPathWithName(L"", &out); }, L"Invalid length for file name string.",
                stack);
    // GetNameWithExtension also refuses an empty name, with its own name on the call stack.
    ExpectError([&] { CKFileUtils::GetNameWithExtension(L"", &out); },
                L"Invalid length for file name string.", "CKFileUtils::GetNameWithExtension\n");
}

TEST(CKFileUtils, NamesBeyondTheSystemLimitAreRefusedNotCut) {
    // The limit is read at run time, so the test builds its names from it rather than from a fixed
    // length.
    size_t limit = CKFileUtils::GetMaxNameBytes();
    std::wstring atLimit(limit, L'a');
    EXPECT_NO_THROW(CKFileUtils::CheckNameLength(atLimit));
    // CheckNameLength reports no call stack, so the expected stack is null.
    ExpectError([&] { CKFileUtils::CheckNameLength(atLimit + L"a"); }, L"File name is too long.", nullptr);
    // Counted in UTF-8 bytes: 'é' takes two.
    std::wstring accented(limit / 2 + 1, L'\u00e9');
    // limit / 2 + 1 characters of two bytes each take limit + 1 or limit + 2 bytes, which is over
    // the limit with fewer characters than atLimit.
    ExpectError([&] { CKFileUtils::CheckNameLength(accented); }, L"File name is too long.", nullptr);

    CKFileName name;
    name.Set(L"kept");
    ExpectError([&] { name.Set((atLimit + L"a").c_str()); }, L"File name is too long.", "CKFileName::Set\n");
    // A refused Set leaves the name unset instead of keeping the earlier "kept".
    EXPECT_FALSE(name.IsSet());
}

TEST(CKFileName, KeepsTheWholeNameTwice) {
    CKFileName name;
    EXPECT_EQ(name.GetNarrowName(), nullptr);
    name.Set(L"/tmp/\u00e9t\u00e9.iqbin");
    EXPECT_STREQ(name.GetWideName(), L"/tmp/\u00e9t\u00e9.iqbin");
    // The narrow form is the UTF-8 encoding of the wide one, two bytes for each é.
    EXPECT_STREQ(name.GetNarrowName(), "/tmp/\xc3\xa9t\xc3\xa9.iqbin");
    name.Set(L"");
    // An empty name clears both forms to null rather than to empty strings.
    EXPECT_EQ(name.GetNarrowName(), nullptr);
    EXPECT_EQ(name.GetWideName(), nullptr);
    ExpectError([&] { name.Set(nullptr); }, L"Null pointer to file name.", "CKFileName::Set\n");
}

}  // namespace
