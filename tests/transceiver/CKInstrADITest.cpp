/*
 * Checks the static lookups of CKInstrADI: sample rate and span by rate configuration, the receive
 * and transmit rates where they differ, receive scale factors, and the baseband file names built
 * from a configuration and a directory. Errors arrive as thrown CKError pointers that carry a
 * message and a call stack, innermost function first. ExpectError catches each one, checks its
 * message and the start of its stack, and deletes it.
 */
#include "transceiver/CKInstrADI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CKError.h"

namespace {

// call must throw a CKError*. The message must match exactly and the stack must begin with
// firstStackLine. The catch owns the error and deletes it. If nothing is thrown, a failure is
// recorded; an exception of another type is not caught here.
void ExpectError(const std::function<void()>& call, const wchar_t* text, const char* firstStackLine) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), text);
        EXPECT_EQ(std::string(e->GetCallStack()).rfind(firstStackLine, 0), 0u) << e->GetCallStack();
        delete e;
    }
}

}  // namespace

TEST(CKInstrADI, RatesAndSpans) {
    struct Row {
        int id;
        double rate, span;
    };
    // Configurations 304, 402 and 1100 are known but return a rate and span of 0 without throwing,
    // unlike the ids at the next loop.
    const Row rows[] = {{1, 2e6, 1.64e6},
                        {6, 20e6, 16e6},
                        {16, 20e6, 20e6},
                        {12, 30.72e6, 24.576e6},
                        {13, 1.625e6, 1.15e6},
                        {20, 15.170823e6, 12e6},
                        {27, 6.4e6, 5.12e6},
                        {300, 15.36e6, 9e6},
                        {304, 0, 0},
                        {402, 0, 0},
                        {700, 1966.08e6, 800e6},
                        {801, 375e6, 300e6},
                        {901, 491.52e6, 400e6},
                        {1000, 245.76e6, 200e6},
                        {1100, 0, 0}};
    for (const Row& r : rows) {
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so each rate must come out
        // essentially exact.
        EXPECT_DOUBLE_EQ(CKInstrADI::GetSampleRate(r.id), r.rate) << r.id;
        EXPECT_DOUBLE_EQ(CKInstrADI::GetSpan(r.id), r.span) << r.id;
    }
    // These ids sit between or beyond the known configurations, such as 0, and 1101 just past
    // 1100. Each one throws from both functions.
    for (int id : {17, 23, 305, 0, 28, 99, 1101}) {
        ExpectError([&] { CKInstrADI::GetSampleRate(id); }, L"Invalid filter / sample rate configuration.",
                    "CKInstrADI::GetSampleRate\n");
        ExpectError([&] { CKInstrADI::GetSpan(id); }, L"Invalid filter / sample rate configuration.",
                    "CKInstrADI::GetSpan\n");
    }
}

TEST(CKInstrADI, ReceiveAndTransmitRatesDifferWhereTheBoardsDo) {
    // Configuration 100 receives at half its transmit rate, and GetSpan(100) gives 118e6.
    EXPECT_DOUBLE_EQ(CKInstrADI::GetRcvrSampleRate(100), 122.88e6);
    EXPECT_DOUBLE_EQ(CKInstrADI::GetXmtrSampleRate(100), 245.76e6);
    EXPECT_DOUBLE_EQ(CKInstrADI::GetSpan(100), 118e6);
    EXPECT_DOUBLE_EQ(CKInstrADI::GetRcvrSampleRate(200), 245.76e6);
    EXPECT_DOUBLE_EQ(CKInstrADI::GetXmtrSampleRate(201), 122.88e6);
    // 401 and 900 have no transmit rate and return 0 instead of throwing.
    EXPECT_DOUBLE_EQ(CKInstrADI::GetXmtrSampleRate(401), 0.0);
    EXPECT_DOUBLE_EQ(CKInstrADI::GetXmtrSampleRate(900), 0.0);
    EXPECT_DOUBLE_EQ(CKInstrADI::GetRcvrSampleRate(6), 20e6);
    // The stack lists GetSampleRate before GetRcvrSampleRate, so for id 23 the receive lookup
    // fails inside the shared GetSampleRate.
    ExpectError([] { CKInstrADI::GetRcvrSampleRate(23); }, L"Invalid filter / sample rate configuration.",
                "CKInstrADI::GetSampleRate\nCKInstrADI::GetRcvrSampleRate\n");
}

TEST(CKInstrADI, ReceiveScaleFactors) {
    // The expected factors are given to four decimals, such as 0.7071 and 1.4142, and are compared
    // as floats.
    EXPECT_FLOAT_EQ(CKInstrADI::GetRcvrScaleFactor(27), 1.0f);
    EXPECT_FLOAT_EQ(CKInstrADI::GetRcvrScaleFactor(9), 0.7071f);
    EXPECT_FLOAT_EQ(CKInstrADI::GetRcvrScaleFactor(3), 0.5f);
    EXPECT_FLOAT_EQ(CKInstrADI::GetRcvrScaleFactor(11), 2.0f);
    EXPECT_FLOAT_EQ(CKInstrADI::GetRcvrScaleFactor(13), 1.4142f);
    EXPECT_FLOAT_EQ(CKInstrADI::GetRcvrScaleFactor(12), 1.0f);
}

TEST(CKInstrADI, BasebandFileNames) {
    wchar_t name[260];
    // The name is the path, a "/", then the leaf for the rate; the capacity is counted in wchar_t.
    CKInstrADI::MakeRateFileName(1, L"/base", name, 260);
    EXPECT_STREQ(name, L"/base/AD9361_2Msps.ftr");
    CKInstrADI::MakeRateFileName(17, L"dir", name, 260);
    EXPECT_STREQ(name, L"dir/AD9361_user.ftr");
    CKInstrADI::MakeRateFileName(21, L"d", name, 260);
    EXPECT_STREQ(name, L"d/AD9361_DOCSIS_16p081611Msps.ftr");
    CKInstrADI::MakeJsonFileName(300, 23, L"/b", name, 260);
    EXPECT_STREQ(name, L"/b/ADRV9002_LTE10_15p36Msps_LVDS_Indep.json");
    CKInstrADI::MakeStreamFileName(304, 7, L"/b", name, 260);
    EXPECT_STREQ(name, L"/b/ADRV9002_user.stream");
    // A capacity of 8 keeps 7 characters plus the terminator: "/base/A".
    CKInstrADI::MakeRateFileName(1, L"/base", name, 8);  // cut, terminated
    EXPECT_STREQ(name, L"/base/A");

    const char* rate = "CKInstrADI::MakeRateFileName\n";
    const char* json = "CKInstrADI::MakeJsonFileName\n";
    ExpectError([&] { CKInstrADI::MakeRateFileName(23, L"d", name, 260); }, L"Unknown rate value.", rate);
    ExpectError([&] { CKInstrADI::MakeRateFileName(100, L"d", name, 260); }, L"Unknown rate value.", rate);
    // A null buffer and a zero capacity both give the same "Null pointer to file name." message.
    ExpectError([&] { CKInstrADI::MakeRateFileName(1, L"d", nullptr, 260); }, L"Null pointer to file name.",
                rate);
    ExpectError([&] { CKInstrADI::MakeRateFileName(1, L"d", name, 0); }, L"Null pointer to file name.", rate);
    ExpectError([&] { CKInstrADI::MakeRateFileName(1, nullptr, name, 260); }, L"Null pointer to path.", rate);
    // (300, 12) is refused as an unknown model and (6, 23) as an unknown rate value, each with
    // MakeJsonFileName first in the stack.
    ExpectError([&] { CKInstrADI::MakeJsonFileName(300, 12, L"d", name, 260); }, L"Unknown model.", json);
    ExpectError([&] { CKInstrADI::MakeJsonFileName(6, 23, L"d", name, 260); }, L"Unknown rate value.", json);
    ExpectError([&] { CKInstrADI::MakeJsonFileName(300, 23, L"d", nullptr, 9); },
                L"Null pointer to file name.", json);
    // A null path is refused by MakeStreamFileName with its own name heading the stack.
    ExpectError([&] { CKInstrADI::MakeStreamFileName(300, 24, nullptr, name, 260); },
                L"Null pointer to path.", "CKInstrADI::MakeStreamFileName\n");
}
