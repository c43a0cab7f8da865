/*
 * Builds the error dialog's template once, on the first call: a scrolling, non-selecting list
 * above OK and two small side buttons, with the top-most flag set.
 */
#include "resources/ErrorDialog.h"

namespace res {

const plat::DialogTemplate& ErrorDialogTemplate() {
    using plat::ItemKind;
    static const plat::DialogTemplate kTemplate{
        "ErrorDialog",
        L"An Error Occurred",
        316,
        165,
        L"Microsoft Sans Serif",
        8,
        true,
        {
            {ItemKind::ListBox, kErrorDlgList, L"", 6, 6, 300, 114,
             plat::kItemBorder | plat::kItemVScroll | plat::kItemHScroll | plat::kItemNoSelection},
            {ItemKind::DefaultButton, kErrorDlgOK, L"OK", 126, 132, 60, 18},
            {ItemKind::Button, kErrorDlgDetails, L"Show Details", 240, 126, 60, 12},
            {ItemKind::Button, kErrorDlgWrite, L"Write to File", 240, 144, 60, 12},
        }};
    return kTemplate;
}

}  // namespace res
