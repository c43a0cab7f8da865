// Fakes of the threads the application dialogs read and set: the windows of the window table (a
// visibility each), the engine (its two records, kept as the engine keeps them) and the data manager (the
// file name).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/CWVexoEngineSettings.h"
#include "app/CWVexoWindowTable.h"
#include "dsp/CKLFMRcvrMgrSettings.h"
#include "iqfiles/CWDataMgrThread.h"
#include "tests/app/UIMgrTestSupport.h"

namespace uimgrtest {

struct AppDialogsFixture : UIMgrFixture {
    struct Window {
        CWUIThread** slot;
        int visibleParam;
        std::unique_ptr<FakeServer> server;
        std::atomic<bool> visible{false};
        std::atomic<int> setsOfTrue{0};
        std::atomic<int> setsOfFalse{0};
    };

    void SetUp() override {
        UIMgrFixture::SetUp();
        for (const CWVexoWindow& row : CWVexoWindowTable::Windows()) {
            CWUIThread** const slot = row.thread;
            const int param = row.visibleParam;
            auto window = std::make_unique<Window>();
            window->slot = slot;
            window->visibleParam = param;
            window->server = std::make_unique<FakeServer>("FakeWindow");
            Window* w = window.get();
            window->server->gets[param] = [w](CWGetSetData* r) {
                r->dataType = kDataTypeBool;
                r->boolValue = w->visible;
            };
            window->server->sets[param] = [w](CWGetSetData* r) {
                w->visible = r->boolValue;
                ++(r->boolValue ? w->setsOfTrue : w->setsOfFalse);
            };
            ASSERT_TRUE(window->server->Start());
            *slot = window->server.get();
            windows.push_back(std::move(window));
        }
        engine = std::make_unique<FakeServer>("FakeEngine");
        engine->gets[kEngineParamSettings] = [this](CWGetSetData* r) {
            r->dataType = kDataTypeVoidPtr;
            r->pointerValue = new CWVexoEngineSettings(engineSettings);
        };
        engine->sets[kEngineParamSettings] = [this](CWGetSetData* r) {
            sentSettings.push_back(*static_cast<const CWVexoEngineSettings*>(r->pointerValue));
        };
        engine->gets[kEngineParamLFMRcvrSettings] = [this](CWGetSetData* r) {
            r->dataType = kDataTypeVoidPtr;
            r->pointerValue = new CKLFMRcvrMgrSettings(lfmSettings);
        };
        engine->sets[kEngineParamLFMRcvrSettings] = [this](CWGetSetData* r) {
            sentLFM.push_back(*static_cast<const CKLFMRcvrMgrSettings*>(r->pointerValue));
        };
        ASSERT_TRUE(engine->Start());
        g_pEngineThread = engine.get();
    }
    void TearDown() override {
        StopUIMgr();
        for (auto& w : windows)
            *w->slot = nullptr;
        g_pEngineThread = nullptr;
        UIMgrFixture::TearDown();
    }

    // The engine's records as the fake hands them out; set before the dialog reads them.
    CWVexoEngineSettings engineSettings;
    CKLFMRcvrMgrSettings lfmSettings;
    // What the dialogs sent, in order (read after Settle).
    std::vector<CWVexoEngineSettings> sentSettings;
    std::vector<CKLFMRcvrMgrSettings> sentLFM;

    std::vector<std::unique_ptr<Window>> windows;
    std::unique_ptr<FakeServer> engine;
};

}  // namespace uimgrtest
