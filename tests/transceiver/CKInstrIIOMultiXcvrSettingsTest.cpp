/*
 * Tests the multi-transceiver settings record: what its constructor sets, how SetChanged merges
 * flagged groups of another record, how the IsSame comparisons judge receivers, transmitters,
 * trigger and connection, which connection type is in use, what Reset keeps, and how SaveSettings
 * and RecallSettings go through a CKAppSettings file. Filled gives a record whose every group is
 * off its defaults, so a merge, a comparison or a round trip shows which values moved. The
 * SettingsFile fixture gives each file test its own directory and config file, and it removes them
 * afterwards; Write and Lines read and write that file directly, around the settings object.
 */
#include "transceiver/CKInstrIIOMultiXcvrSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CKAppSettings.h"
#include "core/CKError.h"

namespace {

using Settings = CKInstrIIOMultiXcvrSettings;

// A settings file in a temporary directory of its own.
struct SettingsFile : ::testing::Test {
    void SetUp() override {
        // The process id and the test name keep runs in parallel processes, and the tests of one
        // run, from sharing a directory.
        dir = std::filesystem::temp_directory_path() /
              ("xcvrsettings_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = dir / "test.config";
        app.SetFileName(path.wstring().c_str());
        app.ResetContents();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Every file starts with the header line that SaveSettings also writes first, so a
    // hand-written file reads like a saved one.
    void Write(const std::string& lines) {
        std::ofstream out(path);
        out << "Settings File v1\n" << lines;
    }
    std::vector<std::string> Lines() {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::filesystem::path dir, path;
    CKAppSettings app;
};

// Two of each channel. Receiver 0 is in automatic gain and receiver 1 is manual, and transmitter 1
// is off, so the comparison tests can show which fields count for which state.
Settings Filled() {
    Settings s(2, 2);
    s.model = 12;
    s.syncNCOs = false;
    s.xmtrCenterFreq = 2.4e9;
    s.xmtr[0] = {true, 10.25f, 1.5f, 1e6};
    s.xmtr[1] = {false, 3.0f, 0.0f, -2e6};
    s.numSamples = 4096;
    s.calFactordB = -1.5f;
    s.rcvrCenterFreq = 2.45e9;
    s.rcvr[0] = {true, 20, 0.5f, 3e6, kGainModeAutomatic, kRcvrPortB};
    s.rcvr[1] = {true, -3, 0.0f, 0.0, kGainModeManual, kRcvrPortTxMonitor};
    s.trgrXmtrAdvance = -7;
    s.trgrRcvrAdvance = 12;
    s.rateConfig = 12;
    s.connType = kConnTypeLAN;
    s.SetIPAddress(L"192.168.2.1");
    return s;
}

}  // namespace

TEST(CKInstrIIOMultiXcvrSettings, Defaults) {
    // A negative transmitter count becomes zero, with an empty transmitter vector. The receivers
    // still get their defaults: manual gain on port A.
    Settings s(-2, 3);
    EXPECT_EQ(s.numXmtrs, 0);
    EXPECT_EQ(s.numRcvrs, 3);
    EXPECT_EQ(s.xmtr.size(), 0u);
    EXPECT_FALSE(s.modelChanged || s.xmtrChanged || s.rcvrChanged || s.trgrChanged || s.rateChanged ||
                 s.connChanged);
    EXPECT_TRUE(s.syncNCOs);
    EXPECT_EQ(s.connType, kConnTypeLAN);
    EXPECT_EQ(s.GetIPAddress(), nullptr);
    EXPECT_EQ(s.rcvr[2].gainMode, kGainModeManual);
    EXPECT_EQ(s.rcvr[2].port, kRcvrPortA);
    EXPECT_FALSE(s.IsAnyXmtrOn());
}

// SetChanged copies only the groups whose flag is set on the incoming record, and never the flags
// themselves.
TEST(CKInstrIIOMultiXcvrSettings, MergeTakesOnlyFlaggedGroups) {
    Settings current(2, 2);
    Settings four(4, 2);
    four.xmtrChanged = four.modelChanged = true;
    four.model = 9;
    four.xmtr[0].on = true;
    current.SetChanged(&four);  // the transmit group's count differs: nothing at all
    EXPECT_EQ(current.model, 0);
    EXPECT_FALSE(current.xmtr[0].on);

    // Filled carries a model, transmitters and an address too. Only the receive group (samples,
    // ports) and the rate arrive, because only those two flags are set.
    Settings incoming = Filled();
    incoming.rcvrChanged = true;
    incoming.rateChanged = true;
    current.SetChanged(&incoming);
    EXPECT_EQ(current.model, 0);  // not flagged
    EXPECT_FALSE(current.xmtr[0].on);
    EXPECT_EQ(current.numSamples, 4096);
    EXPECT_EQ(current.rcvr[1].port, kRcvrPortTxMonitor);
    EXPECT_EQ(current.rateConfig, 12);
    EXPECT_FALSE(current.rcvrChanged);  // flags are not copied
    EXPECT_EQ(current.GetIPAddress(), nullptr);

    // With connChanged set, an incoming record without an address clears the held one.
    current.SetIPAddress(L"10.0.0.2");
    Settings cleared(2, 2);
    cleared.connChanged = true;
    current.SetChanged(&cleared);
    EXPECT_EQ(current.GetIPAddress(), nullptr);

    // An address that is not a valid one never gets in, and nothing else is merged either.
    Settings bad(2, 2);
    bad.connChanged = bad.modelChanged = true;
    bad.model = 16;
    // Assigned directly, past SetIPAddress, so only SetChanged's own check can reject it.
    bad.ipAddress = L"pluto.local";
    try {
        current.SetChanged(&bad);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Invalid IP address.");
        EXPECT_STREQ(e->GetCallStack(), "CKInstrIIOMultiXcvrSettings::SetChanged\n");
        delete e;
    }
    // The address is checked before any group is copied, so the flagged model 16 stays out too.
    EXPECT_EQ(current.model, 0);
    try {
        current.SetIPAddress(L"1.2.3.4:0");
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Invalid IP address.");
        delete e;
    }
    // A null incoming record merges nothing and throws nothing.
    current.SetChanged(nullptr);
}

// The second argument is how many receivers to compare. With 0 all of them are compared, with 1
// only receiver 0, and a count larger than the record holds gives false.
TEST(CKInstrIIOMultiXcvrSettings, ReceiverComparison) {
    const Settings a = Filled();
    Settings b = Filled();
    EXPECT_TRUE(a.IsSameRcvr(&b, 0));
    b.rcvr[0].gaindB = 50;  // receiver 0 is automatic: its gain does not count
    EXPECT_TRUE(a.IsSameRcvr(&b, 0));
    b.rcvr[1].port = kRcvrPortC;
    EXPECT_FALSE(a.IsSameRcvr(&b, 0));
    EXPECT_TRUE(a.IsSameRcvr(&b, 1));   // only the first entry
    EXPECT_FALSE(a.IsSameRcvr(&b, 3));  // more than this record holds
    b = Filled();
    b.rcvr[1].on = false;
    EXPECT_FALSE(a.IsSameRcvr(&b, 0));
    b = Filled();
    // A 1 Hz change of the receive center frequency and a 0.01 dB change of the cal factor still
    // compare the same; a 2 Hz change does not.
    b.rcvrCenterFreq += 1.0;
    b.calFactordB += 0.01f;
    EXPECT_TRUE(a.IsSameRcvr(&b, 0));
    b.rcvrCenterFreq += 1.0;
    EXPECT_FALSE(a.IsSameRcvr(&b, 0));
    b = Filled();
    // The sample count, the receiver count and a null record each make the receivers differ.
    b.numSamples = 4097;
    EXPECT_FALSE(a.IsSameRcvr(&b, 0));
    Settings one(2, 1);
    EXPECT_FALSE(a.IsSameRcvr(&one, 0));
    EXPECT_FALSE(a.IsSameRcvr(nullptr, 0));
}

TEST(CKInstrIIOMultiXcvrSettings, TransmitterTriggerAndConnectionComparison) {
    const Settings a = Filled();
    Settings b = Filled();
    EXPECT_TRUE(a.IsSameXmtr(&b, 0));
    // Attenuation of a transmitter that is on tolerates 0.09 dB but not 0.12 dB. Sync NCOs and
    // each transmitter's center frequency also count.
    b.xmtr[0].attendB += 0.09f;
    b.xmtr[1].attendB = 40.0f;  // off: not compared
    EXPECT_TRUE(a.IsSameXmtr(&b, 0));
    b.xmtr[0].attendB += 0.03f;
    EXPECT_FALSE(a.IsSameXmtr(&b, 0));
    b = Filled();
    b.syncNCOs = true;
    EXPECT_FALSE(a.IsSameXmtr(&b, 0));
    b = Filled();
    b.xmtr[0].centerFreq += 2.0;
    EXPECT_FALSE(a.IsSameXmtr(&b, 0));

    b = Filled();
    EXPECT_TRUE(a.IsSameTrigger(&b));
    b.trgrRcvrAdvance = 13;
    EXPECT_FALSE(a.IsSameTrigger(&b));
    EXPECT_FALSE(a.IsSameTrigger(nullptr));

    // Two USB records match whatever their URIs. LAN records match only on the same address, and
    // no address differs from a set one.
    Settings usb1(2, 2), usb2(2, 2), lan1(2, 2), lan2(2, 2);
    usb1.connType = usb2.connType = kConnTypeUSBAuto;
    usb1.SetUSBURI(L"usb:1.2.5");
    usb2.SetUSBURI(L"usb:3.4.5");
    EXPECT_TRUE(usb1.IsSameConnection(&usb2));
    EXPECT_FALSE(usb1.IsSameConnection(&lan1));
    EXPECT_TRUE(lan1.IsSameConnection(&lan2));
    lan2.SetIPAddress(L"10.0.0.1");
    EXPECT_FALSE(lan1.IsSameConnection(&lan2));
    lan1.SetIPAddress(L"10.0.0.1");
    lan1.model = 16;  // the model is not part of the connection
    EXPECT_TRUE(lan1.IsSameConnection(&lan2));
    EXPECT_FALSE(lan1.IsSameConnection(nullptr));
}

// A model whose boards are reached over the network only is connected over LAN whatever type is held; the
// held type stays as it was given (and is saved so).
TEST(CKInstrIIOMultiXcvrSettings, TheConnectionInUseOfAModelReachedOverTheNetworkOnlyIsLAN) {
    // Model, held connection type, and the type ConnTypeInUse must give for them.
    const struct {
        int model;
        int connType;
        int inUse;
    } cases[] = {
        {9, kConnTypeUSBAuto, kConnTypeLAN},      {12, kConnTypeUSBAuto, kConnTypeLAN},
        {14, kConnTypeURI, kConnTypeLAN},         {5, 3, kConnTypeLAN},
        {16, kConnTypeUSBAuto, kConnTypeUSBAuto}, {16, kConnTypeURI, kConnTypeURI},
        {26, kConnTypeUSBAuto, kConnTypeUSBAuto}, {0, kConnTypeUSBAuto, kConnTypeUSBAuto},
        {16, kConnTypeLAN, kConnTypeLAN},
    };
    // Models 9, 12, 14 and 5 are reported as LAN for any held type, even the plain value 3. Models
    // 16, 26 and 0 report the held type unchanged.
    for (const auto& c : cases) {
        Settings s(2, 2);
        s.model = c.model;
        s.connType = c.connType;
        EXPECT_EQ(s.ConnTypeInUse(), c.inUse) << c.model << " " << c.connType;
        EXPECT_EQ(s.connType, c.connType);
    }
    // An AD9081 held with USB and one held with LAN at the same address use the same connection; a PLUTO
    // 2Rx 2Tx held with USB does not.
    Settings usb(2, 2), lan(2, 2);
    // The USB record compares by its address, because its model makes LAN the type in use.
    usb.model = lan.model = 9;
    usb.connType = kConnTypeUSBAuto;
    usb.SetIPAddress(L"10.0.0.1");
    lan.SetIPAddress(L"10.0.0.1");
    EXPECT_TRUE(usb.IsSameConnection(&lan));
    EXPECT_TRUE(lan.IsSameConnection(&usb));
    // With model 16 the held USB type is in use again, so the two records no longer match in
    // either order.
    usb.model = 16;
    EXPECT_FALSE(usb.IsSameConnection(&lan));
    EXPECT_FALSE(lan.IsSameConnection(&usb));
}

// Reset returns everything to defaults except the rate configuration and each receiver's port. It
// also clears the addresses and, as checked here, the model and connection flags.
TEST(CKInstrIIOMultiXcvrSettings, ResetKeepsPortsAndRate) {
    Settings s = Filled();
    s.rateConfig = 6;
    s.rcvr[0].port = 3;
    s.SetUSBURI(L"usb:1.2.5");
    s.connType = kConnTypeUSBAuto;
    s.SetAllChanged(true);
    s.Reset();
    EXPECT_EQ(s.rateConfig, 6);
    EXPECT_EQ(s.rcvr[0].port, 3);
    EXPECT_EQ(s.rcvr[1].port, kRcvrPortTxMonitor);
    EXPECT_FALSE(s.rcvr[0].on);
    EXPECT_EQ(s.rcvr[0].gainMode, kGainModeManual);
    EXPECT_EQ(s.model, 0);
    EXPECT_EQ(s.numSamples, 0);
    EXPECT_TRUE(s.syncNCOs);
    EXPECT_FALSE(s.xmtr[0].on);
    EXPECT_EQ(s.trgrXmtrAdvance, 0);
    EXPECT_EQ(s.connType, kConnTypeLAN);
    EXPECT_EQ(s.GetIPAddress(), nullptr);
    EXPECT_EQ(s.GetUSBURI(), nullptr);
    EXPECT_FALSE(s.modelChanged || s.connChanged);
}

// SaveSettings writes one key per line in a fixed order: model, transmit group, receive group,
// trigger, rate, connection type, and the address last. Per-channel keys carry the channel's
// index. The USB URI and reloadProfile are not written.
TEST_F(SettingsFile, SavedKeysInOrderAndRecalledWhole) {
    Settings saved = Filled();
    saved.SetUSBURI(L"usb:1.2.5");
    saved.reloadProfile = true;
    saved.SaveSettings(&app);
    std::vector<std::string> keys;
    for (const std::string& line : Lines())
        keys.push_back(line.substr(0, line.find(" = ")));
    const std::vector<std::string> expected = {
        "Settings File v1",
        "Instr:MultiXcvr:Model",
        "Instr:MultiXcvr:Xmtr sync ncos",
        "Instr:MultiXcvr:Xmtr center freq",
        "Instr:MultiXcvr:0:Xmtr on",
        "Instr:MultiXcvr:0:Xmtr atten dB",
        "Instr:MultiXcvr:0:Xmtr phase deg",
        "Instr:MultiXcvr:0:Xmtr center freq",
        "Instr:MultiXcvr:1:Xmtr on",
        "Instr:MultiXcvr:1:Xmtr atten dB",
        "Instr:MultiXcvr:1:Xmtr phase deg",
        "Instr:MultiXcvr:1:Xmtr center freq",
        "Instr:MultiXcvr:Rcvr num samples",
        "Instr:MultiXcvr:Rcvr cal factor dB",
        "Instr:MultiXcvr:Rcvr center freq",
        "Instr:MultiXcvr:0:Rcvr on",
        "Instr:MultiXcvr:0:Rcvr gain dB",
        "Instr:MultiXcvr:0:Rcvr phase deg",
        "Instr:MultiXcvr:0:Rcvr center freq",
        "Instr:MultiXcvr:0:Rcvr gain control mode",
        "Instr:MultiXcvr:0:Rcvr port",
        "Instr:MultiXcvr:1:Rcvr on",
        "Instr:MultiXcvr:1:Rcvr gain dB",
        "Instr:MultiXcvr:1:Rcvr phase deg",
        "Instr:MultiXcvr:1:Rcvr center freq",
        "Instr:MultiXcvr:1:Rcvr gain control mode",
        "Instr:MultiXcvr:1:Rcvr port",
        "Instr:MultiXcvr:Trgr xmtr advance",
        "Instr:MultiXcvr:Trgr rcvr advance",
        "Instr:MultiXcvr:Xcvr rate",
        "Instr:MultiXcvr:Connection type",
        "Instr:MultiXcvr:IP address",
    };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(Lines().back(), "Instr:MultiXcvr:IP address = \"192.168.2.1\"");

    Settings recalled(2, 2);
    recalled.RecallSettings(&app);
    // Recall raises every change flag, so a later SetChanged takes all groups from the recalled
    // record.
    EXPECT_TRUE(recalled.modelChanged && recalled.xmtrChanged && recalled.rcvrChanged &&
                recalled.trgrChanged && recalled.rateChanged && recalled.connChanged);
    EXPECT_TRUE(recalled.IsSameXmtr(&saved, 0));
    EXPECT_TRUE(recalled.IsSameRcvr(&saved, 0));
    EXPECT_TRUE(recalled.IsSameTrigger(&saved));
    EXPECT_TRUE(recalled.IsSameConnection(&saved));
    EXPECT_EQ(recalled.model, 12);
    EXPECT_FALSE(recalled.syncNCOs);
    EXPECT_EQ(recalled.rcvr[0].gainMode, kGainModeAutomatic);
    EXPECT_EQ(recalled.rcvr[0].gaindB, 20);
    EXPECT_FLOAT_EQ(recalled.xmtr[1].attendB, 3.0f);
    EXPECT_DOUBLE_EQ(recalled.xmtr[1].centerFreq, -2e6);
    EXPECT_EQ(recalled.trgrXmtrAdvance, -7);
    EXPECT_EQ(recalled.rateConfig, 12);
    EXPECT_EQ(recalled.GetUSBURI(), nullptr);  // never saved
    EXPECT_FALSE(recalled.reloadProfile);

    // No address set: no line for it.
    Settings none(1, 0);
    app.ResetContents();
    none.SaveSettings(&app);
    EXPECT_EQ(Lines().back(), "Instr:MultiXcvr:Connection type = 1");
}

TEST_F(SettingsFile, RecallRules) {
    struct Case {
        std::string lines;
        int rate;
        int xmtrAdvance;
        const wchar_t* address;
    };
    // Each case starts from rate 7 and address 1.1.1.1. A rate out of range (1000, -3) is recalled
    // as 0, while 801 is kept, and a file without the rate key keeps 7. Trigger advances at the
    // int limits come back one step inside them. A host name clears the address, and an empty
    // address leaves the held one.
    const Case cases[] = {
        {"Instr:MultiXcvr:Xcvr rate = 1000\n", 0, 0, L"1.1.1.1"},
        {"Instr:MultiXcvr:Xcvr rate = 801\n", 801, 0, L"1.1.1.1"},
        {"Instr:MultiXcvr:Xcvr rate = -3\n", 0, 0, L"1.1.1.1"},
        {"Instr:MultiXcvr:Trgr xmtr advance = -2147483648\n", 7, INT_MIN + 1, L"1.1.1.1"},
        {"Instr:MultiXcvr:Trgr xmtr advance = 2147483647\n", 7, INT_MAX - 1, L"1.1.1.1"},
        {"Instr:MultiXcvr:IP address = \"10.1.2.3:5000\"\n", 7, 0, L"10.1.2.3:5000"},
        {"Instr:MultiXcvr:IP address = \"evil.example.com\"\n", 7, 0, nullptr},
        {"Instr:MultiXcvr:IP address = \"\"\n", 7, 0, L"1.1.1.1"},
    };
    for (const Case& c : cases) {
        Write(c.lines);
        Settings s(2, 2);
        s.rateConfig = 7;
        s.SetIPAddress(L"1.1.1.1");
        s.RecallSettings(&app);
        EXPECT_EQ(s.rateConfig, c.rate) << c.lines;
        EXPECT_EQ(s.trgrXmtrAdvance, c.xmtrAdvance) << c.lines;
        if (c.address)
            EXPECT_STREQ(s.GetIPAddress(), c.address) << c.lines;
        else
            EXPECT_EQ(s.GetIPAddress(), nullptr) << c.lines;
    }

    // A file without any of these keys leaves a fresh record at its defaults.
    Write("Engine:Repeat type = 2\n");
    // Even with none of its keys in the file, the recall sets connChanged.
    Settings fresh(4, 4);
    fresh.RecallSettings(&app);
    EXPECT_EQ(fresh.model, 0);
    EXPECT_EQ(fresh.connType, kConnTypeLAN);
    EXPECT_EQ(fresh.GetIPAddress(), nullptr);
    EXPECT_TRUE(fresh.connChanged);

    // An error leaves the settings object unlocked and unrestricted.
    CKAppSettings unnamed;
    try {
        fresh.RecallSettings(&unnamed);
        FAIL();
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), L"Null pointer to input file name.");
        const std::string stack = e->GetCallStack();
        EXPECT_NE(stack.find("\nCKInstrIIOMultiXcvrSettings::RecallSettings\n"), std::string::npos) << stack;
        delete e;
    }
    // The other thread can finish its Lock only if the failed recall released the lock, so a lock
    // left held would hang the test here.
    std::thread other([&] {
        unnamed.Lock();
        unnamed.Unlock();
    });
    other.join();
}
