// The templates of the spectrum window's four dialogs ("SpectrumDialog", "ACPRDialog", "PIBDialog",
// "TraceAvgDialog").
#pragma once

#include "platform/DialogTemplate.h"

namespace cwspectrumdlg {

plat::DialogTemplate SpectrumDialogTemplate();
plat::DialogTemplate ACPRDialogTemplate();
plat::DialogTemplate PiBDialogTemplate();
plat::DialogTemplate TraceAvgDialogTemplate();

}  // namespace cwspectrumdlg
