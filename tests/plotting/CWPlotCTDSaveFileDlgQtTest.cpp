// The save dialogs of the waveform and correlation windows on the Qt display server, driven as a user
// drives them: a name typed into the dialog, then another file type picked from its list. The type's
// extension replaces the one of the name typed, and the file written carries that name.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

#include "plotting/CWPlotCTDWndw.h"
#include "plotting/CWPlotCorrWndw.h"
#include "tests/plotting/PlotQtTestSupport.h"

namespace {

using namespace plotqt;

std::unique_ptr<CKCArrayTD> Tone(int samples) {
    std::vector<float> re(samples), im(samples);
    for (int i = 0; i < samples; ++i) {
        const double p = 2.0 * std::numbers::pi * 3.0 * i / samples;
        re[i] = static_cast<float>(0.5 * std::cos(p));
        im[i] = static_cast<float>(0.5 * std::sin(p));
    }
    auto data = std::make_unique<CKCArrayTD>();
    data->Set(re.data(), im.data(), samples, 1e6, 0.0);
    data->SetCenterFrequency(2.4e9);
    return data;
}

// One action of the user in the open dialog: a name typed (none when empty), then a type picked from
// the list (its position, from 0), and the name the dialog shows afterwards.
struct Step {
    QString typed;
    int type;
    QString shown;
};

// Picks a type from the dialog's list as the user does: a click opens the list (and takes the focus
// from the name), the arrow keys go to the entry and Return picks it.
bool PickType(QFileDialog* dialog, int index) {
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    if (!types || index >= types->count())
        return false;
    QTest::mouseClick(types, Qt::LeftButton);
    QAbstractItemView* view = types->view();
    if (!PumpQtUntil([&] { return view->isVisible(); }))
        return false;
    view->setCurrentIndex(types->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    return PumpQtUntil([&] { return !view->isVisible(); }) && types->currentIndex() == index;
}

template <class W>
class SaveDialogQt : public PlotWindowQt<W> {
protected:
    using Base = PlotWindowQt<W>;

    void Show() {
        ASSERT_TRUE(this->RunInOwner([this] {
            auto data = Tone(64);
            this->wnd->SetData(data.get());
            this->wnd->DrawPlot();
        }));
    }
    // Everything the owner has been told so far has been answered, and its answers have reached the
    // widgets.
    void Settle() {
        ASSERT_TRUE(this->RunInOwner([] {}));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Opens the save dialog with the popup's entry, plays the steps, accepts the name shown at the end,
    // and returns the names the dialog showed after each step. The screen after the first step is
    // written to the picture.
    QStringList Play(const QString& entry, const QString& initial, const std::vector<Step>& steps,
                     const QString& picture) {
        QStringList shown;
        Base::Choose(this->OpenPopup(this->hwnd, QPoint(200, 150)), entry);
        plat::QtFileDialog* dialog = nullptr;
        if (!PumpQtUntil([&] { return (dialog = OpenWindow<plat::QtFileDialog>()) != nullptr; }))
            return shown;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return shown;
        EXPECT_EQ(name->text().toStdString(), initial.toStdString());
        dialog->setDirectory(this->folder.path());  // the user goes to the folder first
        for (const Step& step : steps) {
            if (!step.typed.isEmpty()) {
                name->selectAll();
                QTest::keyClicks(name, step.typed);
            }
            EXPECT_TRUE(PickType(dialog, step.type)) << step.type;
            Settle();
            PumpQtUntil([&] { return name->text() == step.shown; });
            Settle();
            shown.append(name->text());
            if (shown.size() == 1)
                QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
        }
        dialog->accept();
        PumpQtUntil([&] { return OpenWindow<plat::QtFileDialog>() == nullptr; });
        return shown;
    }
    // The files in the folder, by name.
    QStringList Written() {
        Settle();
        return QDir(this->folder.path()).entryList(QDir::Files, QDir::Name);
    }
};

using SaveIQDataQt = SaveDialogQt<CWPlotCTDWndw>;
using SaveCorrCoeffQt = SaveDialogQt<CWPlotCorrWndw>;

TEST_F(SaveIQDataQt, ATypePickedRenamesTheNameTypedAndTheFileTakesIt) {
    Show();
    const std::vector<Step> steps = {
        {"scan.iqbin", 4, "scan.wv"},    // "R&S wv File"
        {"run 2.wv", 2, "run 2.iqtxt"},  // "IQTxt Files"
        {"", 0, "run 2.iqtxt"},          // "All Supported Files" leaves the name
        {"plain", 3, "plain.wvd"},       // a name without extension gets one
        {"x.y.iqtxt", 5, "x.y.txt"},     // only the last extension goes
        {"scan.iqbin", 4, "scan.wv"},
    };
    QStringList expected;
    for (const Step& step : steps)
        expected.append(step.shown);
    EXPECT_EQ(Play("Save IQ Data...", "IQ data.iqbin", steps, "CWPlotCTDSaveIQDataTypeChange.png")
                  .join(" | ")
                  .toStdString(),
              expected.join(" | ").toStdString());
    ASSERT_TRUE(WaitForFile(folder.filePath("scan.wv")));
    EXPECT_EQ(Written().join(" | ").toStdString(), "scan.wv");
}

TEST_F(SaveCorrCoeffQt, ATypePickedRenamesTheNameTypedAndTheFileTakesIt) {
    Show();
    const std::vector<Step> steps = {
        {"peak.iqbin", 2, "peak.iqtxt"},  // "IQTxt Files"
        {"", 0, "peak.iqtxt"},            // "All Supported Files" leaves the name
        {"echo.iqtxt", 1, "echo.iqbin"},  // "IQBin Files"
    };
    QStringList expected;
    for (const Step& step : steps)
        expected.append(step.shown);
    EXPECT_EQ(Play("Save Correlation Coefficient...", "Corr coeff.iqbin", steps,
                   "CWPlotCorrSaveCorrCoeffTypeChange.png")
                  .join(" | ")
                  .toStdString(),
              expected.join(" | ").toStdString());
    ASSERT_TRUE(WaitForFile(folder.filePath("echo.iqbin")));
    EXPECT_EQ(Written().join(" | ").toStdString(), "echo.iqbin");
}

}  // namespace
