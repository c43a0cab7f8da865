// "About Ambrel Vexo": the product name and version, modal on the application thread.
#pragma once

#include "platform/Dialog.h"

class CWVexoAboutDlg : public plat::Dialog {
public:
    CWVexoAboutDlg();

protected:
    void OnInitDialog() override;
};
