/*
 * Checks the three address helpers against tables of text and expected results.
 * IsValidInstrIPAddress accepts only four dot-separated decimal parts from 0 to 255 without
 * leading zeros, optionally followed by a port from 1 to 65535. GetInstrIPAddressPort returns
 * ":port" only for such an address that carries one, and "" otherwise. ReadInstrIPPort reads a
 * port typed on its own and reports whether it was accepted. Every case prints its text on
 * failure, with "(null)" for a null pointer.
 */
#include "transceiver/CKInstrIPAddress.h"

#include <gtest/gtest.h>

TEST(CKInstrIPAddress, DottedIPv4WithOptionalPort) {
    struct Case {
        const wchar_t* text;
        bool valid;
    };
    const Case cases[] = {
        {L"192.168.2.1", true},
        {L"0.0.0.0", true},
        {L"255.255.255.255", true},
        {L"127.0.0.1:30431", true},
        {L"10.0.0.1:1", true},
        {L"10.0.0.1:65535", true},
        {nullptr, false},
        {L"", false},  // an empty host would make the library search the network
        {L" ", false},
        {L"256.1.1.1", false},
        {L"1.2.3", false},
        {L"1.2.3.4.5", false},
        {L"1.2.3.", false},
        {L".1.2.3", false},
        {L"1..2.3", false},
        {L"01.2.3.4", false},  // leading zeros read as octal by some resolvers
        {L"1.2.3.4:", false},
        {L"1.2.3.4:0", false},
        {L"1.2.3.4:65536", false},
        {L"1.2.3.4:030431", false},
        {L"1.2.3.4:+80", false},
        {L"1.2.3.4 ", false},
        {L"1.2.3.-4", false},
        {L"1234.1.1.1", false},
        {L"localhost", false},
        {L"pluto.local", false},
        {L"ip:192.168.2.1", false},
        {L"usb:1.2.3", false},
        {L"::1", false},
        {L"192.168.2.1\x0661", false},  // a non-ASCII digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidInstrIPAddress(c.text), c.valid) << (c.text ? c.text : L"(null)");
}

TEST(CKInstrIPAddress, ThePortOfAnAddressThatTheDriverTakes) {
    struct Case {
        const wchar_t* text;
        const wchar_t* port;
    };
    const Case cases[] = {
        {L"127.0.0.1:31000", L":31000"},
        {L"10.0.0.1:1", L":1"},
        {L"192.168.2.1", L""},
        {nullptr, L""},
        {L"1.2.3.4:", L""},
        {L"1.2.3.4:65536", L""},
        {L"300.1.2.3:31000", L""},
        {L"::1", L""},
        {L"usb:1.2.3", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetInstrIPAddressPort(c.text), c.port) << (c.text ? c.text : L"(null)");
}

TEST(CKInstrIPAddress, APortTypedOnItsOwn) {
    struct Case {
        const wchar_t* text;
        int port;  // 0: refused
    };
    const Case cases[] = {
        {L"30431", 30431},   {L"1", 1},        {L"65535", 65535},
        {L" 8080\t", 8080},  {L"08080", 8080}, {L"", 0},
        {L"  ", 0},          {L"0", 0},        {L"65536", 0},
        {L"99999999999", 0}, {L"-1", 0},       {L"+80", 0},
        {L"1.5", 0},         {L"1e3", 0},      {L":80", 0},
        {L"80 80", 0},       {L"80a", 0},      {L"\x0661\x0662", 0},  // non-ASCII digits
    };
    for (const Case& c : cases) {
        // -1 marks the output as unwritten, so a refused read must leave it at -1.
        int port = -1;
        EXPECT_EQ(ReadInstrIPPort(c.text, &port), c.port != 0) << c.text;
        EXPECT_EQ(port, c.port != 0 ? c.port : -1) << c.text;
    }
}
