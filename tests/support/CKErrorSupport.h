// Calls into code that reports errors by throwing CKError pointers. GoogleTest knows nothing of such a
// pointer: one that escapes a test shows only as "Unknown C++ exception", and the error leaks. These run the
// call, turn a thrown error into a failure that shows its message and call stack, and delete it:
//   ASSERT_NO_CKERROR(driver.Receive());                 // a statement
//   ASSERT_CK_TRUE(driver.Transmit());                   // a condition that must also hold
//   EXPECT_TRUE(test::NoCKError([&] { Start("ad9081"); }));
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/CKError.h"
#include "platform/Text.h"

namespace test {

// "CKError: <message>", then the call stack, one method a line, innermost first.
inline std::string DescribeCKError(const CKError& error) {
    std::string text = "CKError: ";
    const wchar_t* message = error.GetMessage();
    text += message ? plat::ToUtf8(message) : "(no message)";
    text += "\ncall stack:\n";
    const char* stack = error.GetCallStack();
    text += stack && *stack ? stack : "(empty)\n";
    return text;
}

// Runs the call. A CKError it throws is deleted and fails the result with the error's message and call
// stack; a call that gives a bool also fails the result when it gives false.
template <typename Call>
::testing::AssertionResult NoCKError(Call&& call) {
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<Call>, bool>) {
            if (!std::forward<Call>(call)())
                return ::testing::AssertionFailure() << "it returned false";
        } else {
            std::forward<Call>(call)();
        }
        return ::testing::AssertionSuccess();
    } catch (CKError* error) {
        const std::unique_ptr<CKError> owned(error);
        return ::testing::AssertionFailure() << "it threw " << DescribeCKError(*error);
    }
}

}  // namespace test

#define EXPECT_NO_CKERROR(statement) EXPECT_TRUE(::test::NoCKError([&] { statement; })) << #statement
#define ASSERT_NO_CKERROR(statement) ASSERT_TRUE(::test::NoCKError([&] { statement; })) << #statement
#define EXPECT_CK_TRUE(condition) \
    EXPECT_TRUE(::test::NoCKError([&] { return static_cast<bool>(condition); })) << #condition
#define ASSERT_CK_TRUE(condition) \
    ASSERT_TRUE(::test::NoCKError([&] { return static_cast<bool>(condition); })) << #condition
