// What every plot-window face shares: the visibility set (a window kept visible is never hidden), the
// window's place in the settings, the moves under the face's own parameter numbers and the prefix; seen
// through a face whose window only counts what is asked of it.
#include "app/CWUIFace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CWVexoMessageIds.h"
#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "tests/plotting/PlotTestDisplay.h"
#include "ui/CWGetSetData.h"

namespace {

using namespace plottest;

::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The only numbers the probe face answers: visibility through ReadParam, and moves and limits
// through MoveWindowParam and LimitRectParam. Any other number reaches the "Unknown parameter
// type." error.
constexpr int kVisibleParam = 2, kMoveParam = 7, kLimitParam = 8;

// A child frame that draws and resizes nothing, so the tests observe only what the face's shared
// code does to the window.
class ProbeWndw : public CWChildFrameWndw {
public:
    ProbeWndw() : CWChildFrameWndw("ProbeWndw", {}, {}) {}
    void Redraw() override {}

protected:
    uint32_t FrameBackground() const override { return 0; }
    void ResizeSurface() override {}
};

// The window and the face in one object. Wndw returns this same object, so every show or move the
// face makes lands on the window the fixture created.
class ProbeFace : public ProbeWndw, public CWUIFace {
public:
    CWChildFrameWndw& Wndw() override { return *this; }
    const char* FaceName() const override { return "ProbeFace"; }
    void OnPlotRedraw() override {}
    void OnPlotClear() override {}
    // WithSettings is given the method's name. The test of refused saves expects that name as the
    // error's whole call stack. The keys take the "Probe:" prefix, as the reads of "Probe:Visible"
    // below show.
    void SaveSettings(CKAppSettings* settings) override {
        WithSettings("SaveSettings", settings, true,
                     [&] { SavePlacement(settings, Key(L"Visible"), Key(L"Window rect")); });
    }
    void RecallSettings(CKAppSettings* settings) override {
        WithSettings("RecallSettings", settings, true,
                     [&] { RecallPlacement(settings, Key(L"Visible"), Key(L"Window rect")); });
    }

    using CWUIFace::ApplyVisible;

protected:
    bool ApplySet(CWGetSetData*) override { return false; }
    void DrawAfterSignal() override {}
    // Only visibility can be read. Any other id throws a heap CKError, which a get is expected to
    // return in the request rather than show.
    void ReadParam(CWGetSetData* request) override {
        if (request->paramId != kVisibleParam)
            throw new CKError("Unknown parameter type.");
        request->boolValue = IsVisible();
    }
    int MoveWindowParam() const override { return kMoveParam; }
    int LimitRectParam() const override { return kLimitParam; }
};

struct FaceFixture : ::testing::Test {
    void SetUp() override {
        // The display is installed before the window is created, so the window is made on it.
        plat::Display::Install(&display);
        ASSERT_TRUE(face.CreateWndw(L"Probe", RECT{150, 150, 550, 550}, 0, nullptr));
        face.SetSettingsPrefix(L"Probe:");
        // The process id keeps concurrent runs of this test from sharing a file; ResetContents
        // starts every test with empty settings.
        file = std::filesystem::temp_directory_path() / ("uiface_" + std::to_string(::getpid()) + ".txt");
        settings.SetFileName(file.wstring().c_str());
        settings.ResetContents();
    }
    void TearDown() override {
        // The window is destroyed and its remaining messages pumped while the display is still
        // installed; only then is the display removed.
        face.DestroyWndw();
        Pump();
        plat::Display::Install(nullptr);
        std::filesystem::remove(file);
    }
    // Asks the display rather than the face, so a face that only records visibility without
    // showing the window fails.
    bool ShownByServer() {
        plat::HeadlessDisplay::WindowRecord record;
        return display.FindWindow(face.GetHwnd(), &record) && record.visible;
    }

    PlotTestDisplay display;
    ProbeFace face;
    std::filesystem::path file;
    CKAppSettings settings;
};

struct VisibleCase {
    bool keepVisible, before, ask, after;
};

TEST_F(FaceFixture, AWindowKeptVisibleIsShownWhateverTheSetAndNeverHidden) {
    // Each row gives keepVisible, the state before, the state asked and the state expected. In
    // {true, true, false, true} a kept window that is shown and asked to hide stays shown.
    const VisibleCase cases[] = {
        {false, false, true, true},   {false, true, false, false}, {false, true, true, true},
        {false, false, false, false}, {true, false, false, true},  {true, true, false, true},
        {true, false, true, true},
    };
    for (const VisibleCase& c : cases) {
        // The flag is cleared first so that a before of false really hides the window; with it set
        // the window could not start hidden.
        face.keepVisible = false;
        face.ShowWndw(c.before);
        face.keepVisible = c.keepVisible;
        // The returned value echoes the request even when keepVisible overrides it.
        EXPECT_EQ(face.ApplyVisible(c.ask), c.ask);
        EXPECT_EQ(face.IsVisible(), c.after) << c.keepVisible << c.before << c.ask;
        EXPECT_EQ(ShownByServer(), c.after) << c.keepVisible << c.before << c.ask;
    }
}

TEST_F(FaceFixture, ThePlaceRoundTripsAndAHiddenWindowIsNotMoved) {
    face.MoveWndw(RECT{10, 20, 310, 220});
    face.ShowWndw(true);
    face.SaveSettings(&settings);
    face.MoveWndw(RECT{0, 0, 100, 100});
    // Hidden and moved elsewhere; the recall must both show the window and restore the saved
    // rectangle.
    face.ShowWndw(false);
    face.RecallSettings(&settings);
    EXPECT_TRUE(face.IsVisible());
    EXPECT_EQ(face.windowRect, (RECT{10, 20, 310, 220}));

    // Saved hidden: the recall hides the window where it stands.
    settings.ResetContents();
    face.ShowWndw(false);
    face.SaveSettings(&settings);
    // Saved hidden: the recall must leave this new rectangle as it stands and only hide the
    // window.
    face.MoveWndw(RECT{1, 2, 101, 102});
    face.ShowWndw(true);
    face.RecallSettings(&settings);
    EXPECT_FALSE(face.IsVisible());
    EXPECT_EQ(face.windowRect, (RECT{1, 2, 101, 102}));
}

TEST_F(FaceFixture, AWindowKeptVisibleSavesNoVisibilityAndIsShownByEveryRecall) {
    face.keepVisible = true;
    face.MoveWndw(RECT{10, 20, 310, 220});
    face.ShowWndw(true);
    face.SaveSettings(&settings);
    bool visible = false;
    // A kept-visible face writes no visibility key at all, only the rectangle.
    EXPECT_FALSE(settings.GetValue(L"Probe:Visible", &visible));
    RECT rect{0, 0, 0, 0};
    EXPECT_TRUE(settings.GetValue(L"Probe:Window rect", &rect));

    // Even a file that says hidden shows it, at the saved place.
    settings.ResetContents();
    settings.SetValue(L"Probe:Visible", false);
    settings.SetValue(L"Probe:Window rect", RECT{5, 6, 205, 306});
    // Cleared so the window can really be hidden before the recall, then set again so the recall
    // has to show it.
    face.keepVisible = false;
    face.ShowWndw(false);
    face.keepVisible = true;
    face.RecallSettings(&settings);
    EXPECT_TRUE(face.IsVisible());
    EXPECT_EQ(face.windowRect, (RECT{5, 6, 205, 306}));
}

TEST_F(FaceFixture, MovesAndLimitsGoUnderTheFacesOwnNumbersAndFreeTheRequest) {
    // Set requests are heap-allocated because SetParamNoWait is expected to free them, the unknown
    // one included.
    auto* move = new CWGetSetData;
    move->paramId = kMoveParam;
    move->rectValue = RECT{30, 40, 230, 240};
    face.SetParamNoWait(move);
    EXPECT_EQ(face.windowRect, (RECT{30, 40, 230, 240}));
    auto* limit = new CWGetSetData;
    limit->paramId = kLimitParam;
    limit->rectValue = RECT{0, 0, 800, 600};
    face.SetParamNoWait(limit);
    EXPECT_EQ(face.savedRect, (RECT{0, 0, 800, 600}));
    // A limit is both kept by the face and passed on to the display.
    EXPECT_EQ(display.limit, (RECT{0, 0, 800, 600}));
    EXPECT_TRUE(ErrorTexts(display).empty());

    // The plot faces' numbers mean nothing to this face: the error is shown, the request still freed.
    auto* other = new CWGetSetData;
    // A plot face's move number, not this face's: it must raise the error on the display and leave
    // the rectangle from the first move.
    other->paramId = kPlotParamMoveWindow;
    face.SetParamNoWait(other);
    const std::vector<std::wstring> errors = ErrorTexts(display);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(L"Unknown parameter type."), std::wstring::npos);
    EXPECT_EQ(face.windowRect, (RECT{30, 40, 230, 240}));
}

TEST_F(FaceFixture, AGetAlwaysSignalsAndAnUnknownIdGoesBackAsTheError) {
    face.ShowWndw(true);
    CWGetSetData visible;
    visible.paramId = kVisibleParam;
    face.GetParam(&visible);
    // Wait(0) passes only if the event was already signalled when GetParam returned.
    EXPECT_TRUE(visible.event.Wait(0));
    EXPECT_TRUE(visible.boolValue);
    EXPECT_EQ(visible.GetError(), nullptr);

    CWGetSetData other;
    other.paramId = kMoveParam;
    face.GetParam(&other);
    EXPECT_TRUE(other.event.Wait(0));
    ASSERT_NE(other.GetError(), nullptr);
    EXPECT_EQ(std::wstring(other.GetError()->GetMessage()), L"Unknown parameter type.");
    EXPECT_TRUE(ErrorTexts(display).empty());  // the sender's to show, not this thread's
}

TEST_F(FaceFixture, ASaveOrRecallWithoutPrefixOrSettingsIsRefusedWithItsName) {
    struct Case {
        const wchar_t* prefix;
        bool withSettings;
        const wchar_t* message;
    };
    // An empty prefix is refused with the prefix message whether or not settings are given, so the
    // prefix is checked before the settings pointer.
    const Case cases[] = {
        {L"", true, L"Programming error: Settings prefix string not set."},
        {L"", false, L"Programming error: Settings prefix string not set."},
        {L"Probe:", false, L"Null pointer to input data."},
    };
    for (const Case& c : cases) {
        face.SetSettingsPrefix(c.prefix);
        for (bool save : {true, false}) {
            CKAppSettings* target = c.withSettings ? &settings : nullptr;
            try {
                if (save)
                    face.SaveSettings(target);
                else
                    face.RecallSettings(target);
                ADD_FAILURE() << "taken: save " << save;
            } catch (CKError* e) {
                EXPECT_EQ(std::wstring(e->GetMessage()), c.message);
                const char* stack = e->GetCallStack();
                ASSERT_NE(stack, nullptr);
                EXPECT_EQ(std::string(stack),
                          save ? "ProbeFace::SaveSettings\n" : "ProbeFace::RecallSettings\n");
                delete e;
            }
        }
    }
}

TEST_F(FaceFixture, APrefixIsSetClearedOrRefused) {
    EXPECT_EQ(*face.GetSettingsPrefix(), L"Probe:");
    face.SetSettingsPrefix(L"");
    // An empty prefix clears it: the getter then returns null.
    EXPECT_FALSE(face.GetSettingsPrefix());
    try {
        face.SetSettingsPrefix(nullptr);
        FAIL() << "a null prefix was taken";
    } catch (CKError* e) {
        EXPECT_EQ(std::wstring(e->GetMessage()),
                  L"Programming error: Null pointer to settings prefix string.");
        delete e;
    }
    // The refused null leaves the prefix as it was, still cleared.
    EXPECT_FALSE(face.GetSettingsPrefix());
}

}  // namespace
