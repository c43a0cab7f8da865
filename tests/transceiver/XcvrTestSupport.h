// Helpers of the transceiver tests: the simulated board, settings that reach it, a test chirp, and error
// checks.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "tests/support/CKErrorSupport.h"
#include "tools/simboard/SimBoard.h"
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

namespace xcvrtest {

// The board's initial converter rate.
constexpr double kBoardRate = 30720000.0;

inline simboard::SimBoardConfig BoardConfig(const std::string& model = "fmcomms3") {
    simboard::SimBoardConfig config;
    config.model = model;
    config.pace = false;
    config.noiseDb = -400.0;
    return config;
}

inline std::wstring Address(const simboard::SimBoard& board) {
    return L"127.0.0.1:" + std::to_wstring(board.Port());
}

// A loopback port on which nothing listens: bound but never listening, so that it refuses connections and no
// other test can take it meanwhile.
class ClosedPort {
public:
    ClosedPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(m_fd); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(m_port); }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// All six groups flagged: model, LAN address, transmitter 0 and both receivers on (automatic gain), and the
// AD9361 family's rate configuration that takes the board's own rates (no filter file needed).
inline CKInstrIIOMultiXcvrSettings LanSettings(const std::wstring& address, int model = 12,
                                               int numSamples = 4096) {
    CKInstrIIOMultiXcvrSettings s(4, 4);
    s.model = model;
    s.rateConfig = kXcvrRate23;
    s.connType = kConnTypeLAN;
    s.ipAddress = address;
    s.xmtr[0].on = true;
    s.rcvr[0].on = s.rcvr[1].on = true;
    s.rcvr[0].gainMode = s.rcvr[1].gainMode = kGainModeAutomatic;
    s.numSamples = numSamples;
    s.SetAllChanged(true);
    return s;
}

// A linear FM chirp of unit amplitude over 80 % of the sample rate.
inline void MakeChirp(int length, double sampleRate, CKCArrayTD* chirp) {
    std::vector<CKComplex> samples(length);
    for (int n = 0; n < length; ++n) {
        const double phase = std::numbers::pi * 0.8 * (static_cast<double>(n) * n / length - n);
        samples[n] = CKComplex(std::cos(phase), std::sin(phase));
    }
    chirp->Set(samples.data(), length, sampleRate, 0.0);
}

inline std::complex<double> At(const CKCArrayTD& a, int n) {
    return {a.GetData()[n].re, a.GetData()[n].im};
}

// sum over n of a[n + lag] * conj(b[n]), over the n for which both exist.
inline std::complex<double> Correlate(const CKCArrayTD& a, const CKCArrayTD& b, int lag) {
    std::complex<double> sum = 0.0;
    for (int n = 0; n + lag < a.GetNumPoints() && n < b.GetNumPoints(); ++n)
        sum += At(a, n + lag) * std::conj(At(b, n));
    return sum;
}

inline double Energy(const CKCArrayTD& a, int first, int count) {
    double sum = 0.0;
    for (int n = first; n < first + count; ++n)
        sum += std::norm(At(a, n));
    return sum;
}

// Runs the call, which must throw the error with this text and call stack. Calls that must not throw go
// through ASSERT_NO_CKERROR and its kin (CKErrorSupport.h), which show an error that escapes them.
inline void ExpectError(const std::function<void()>& call, const std::wstring& text,
                        const std::string& stack) {
    try {
        call();
        ADD_FAILURE() << "no error; expected " << std::string(text.begin(), text.end());
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage() ? e->GetMessage() : L""), text);
        EXPECT_EQ(std::string(e->GetCallStack() ? e->GetCallStack() : ""), stack);
        delete e;
    }
}

inline int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    for (const std::string& line : lines)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

}  // namespace xcvrtest
