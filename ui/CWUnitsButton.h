// The units button of a dialog: a push button beside an edit field that shows the field's unit and lets
// the user pick another unit of the same family from a popup menu. The display server draws the button
// in place of the template's units-button placeholder; this object keeps its unit, caption and menu in
// the dialog's thread.
#pragma once

#include <string>
#include <vector>

#include "platform/Display.h"

namespace plat {
class Dialog;
}

class CWUnitsButton {
public:
    explicit CWUnitsButton(int unitCode = 0);
    // The button must not outlive its dialog (it is normally one of the dialog's members).
    ~CWUnitsButton();
    CWUnitsButton(const CWUnitsButton&) = delete;
    CWUnitsButton& operator=(const CWUnitsButton&) = delete;

    // Binds the button to the dialog's units-button control (from the dialog's OnInitDialog): shows the
    // caption, builds the menu and opens it on every click of the control.
    void Attach(plat::Dialog* dialog, int controlId);

    // Picks the unit of the same family that suits the value's magnitude and shows it; a code outside
    // 1 to 21 is left alone.
    void SetAutoUnits(double value);
    // The factor that turns a value in the current unit into the base unit.
    double GetUnitsMultiplier() const;
    // The current unit's caption into `caption` and onto the button (nothing for a code outside the
    // table).
    void UpdateUnitsText();
    // The family's units from the largest to the smallest, each with its command (36200 to 36220).
    void BuildUnitsMenu();

    // A click on the control, after the dialog's own handling: the popup menu with the current unit
    // checked, at the button's lower left corner, in a modal wait nested in the dialog's.
    void OnClicked();
    // A unit command of the popup menu: sets the unit, shows it and sends the dialog a click from the
    // button, so that the dialog rescales its field at once. Commands not in the menu do nothing.
    void OnUnitCommand(int command);

    int unitCode;
    std::vector<plat::MenuItem> popupMenu;
    std::wstring caption;  // at most kMaxUnitTextLength characters

private:
    plat::Dialog* m_dialog = nullptr;
    int m_controlId = 0;
    bool m_sendingClick = false;  // the click sent to the dialog opens no popup
};
