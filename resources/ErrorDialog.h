// The template of the error dialog.
#pragma once

#include "platform/DialogTemplate.h"

namespace res {

enum ErrorDialogItem {
    kErrorDlgList = 1001,
    kErrorDlgOK = 1002,
    kErrorDlgDetails = 1003,
    kErrorDlgWrite = 1004
};

const plat::DialogTemplate& ErrorDialogTemplate();

}  // namespace res
