// The display windows, one row each in the order of start-up, and the orders in which the application,
// the main window, the engine and the "Active Windows" dialog go through them and through the four other
// long-lived threads. Every list of windows or threads of the application is read from here, and the
// counts follow from it, so a window is added by one row of the table.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/CKWindowTiling.h"

class CWUIThread;

struct CWVexoWindow {
    const wchar_t* title;  // the window's title; the logs name its thread by it
    CWUIThread** thread;   // its global pointer
    CWUIThread* (*makeThread)(const wchar_t* title);
    const wchar_t* prefix;  // the prefix of its settings keys
    int prefixParam;        // the waiting set that hands the prefix out at readiness; 0: the face reads it
                            // here (PrefixAt)
    int visibleParam;       // the waiting get and set of its visibility
    int showMessage;        // the queue message that shows (1) or hides it
    int moveParam;          // the set without wait that moves it
    int limitRectParam;     // the set without wait of its limit rectangle; 0: it gets none
    int clearMessage;       // queued by the engine at the start of every run
    int activeCheckId;      // its check box in "Active Windows" (one of res::kActiveWindowsBoxes)
    CKWindowTiling::Window tilingPlace;  // where "Arrange Windows" asks and places it; names the window
};

// One of the long-lived threads.
struct CWVexoThreadSlot {
    std::string name;     // as the logs name it: "UI manager", "Transmitter Waveform", "engine"...
    CWUIThread** thread;  // its global pointer
    // Makes the thread object with the values it needs before its start.
    std::function<CWUIThread*()> make;
    const CWVexoWindow* window;  // its row, for a window's thread; null for the others
};

class CWVexoWindowTable {
public:
    // The rows, in the order of start-up; the engine clears them, the save and recall chain visits them
    // and "Active Windows" lists them in this order too.
    static std::span<const CWVexoWindow> Windows();
    // The row of the window that the thread runs, or null.
    static const CWVexoWindow* Find(const CWUIThread* thread);
    // The rows in the order in which "Arrange Windows" asks their visibility and fills its grid.
    static std::vector<const CWVexoWindow*> TilingOrder();
    // The settings prefix of the window of the place, for the faces that are not handed one.
    static const wchar_t* PrefixAt(CKWindowTiling::Window place);

    // The long-lived threads in the order in which they start, are told to quit at exit and are deleted.
    static std::vector<CWVexoThreadSlot> StartOrder();
    static std::vector<CWVexoThreadSlot> QuitOrder();
    static std::vector<CWVexoThreadSlot> DeleteOrder();
    // The threads that the settings object passes through in a save or recall, in turn; the UI manager
    // is not among them.
    static std::vector<CWVexoThreadSlot> ChainOrder();
};
