#include "platform/qt/QtFileDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "platform/qt/QtFileTypesByName.h"
#include "platform/qt/QtSupport.h"

namespace plat {

QtFileDialog::QtFileDialog(QWidget* parent, const FileDialogRequest& request)
    : QFileDialog(parent), m_request(request) {
    QtFileTypesByName::ApplyTo(this);  // before it lists the request's folder
    // The dialog's own checks would ask their questions in nested event loops: it asks none itself.
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    QString title = ToQString(request.title);
    setWindowTitle(title.isEmpty() ? (request.save ? tr("Save As") : tr("Open")) : title);
    for (const auto& [description, pattern] : request.filters) {
        QString patterns = ToQString(pattern);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Descriptions often name their patterns already ("Bitmap Files (*.bmp)"): Qt's filter carries
        // them once, in its own space-separated form.
        QString text = ToQString(description);
        const QString named = QStringLiteral("(") + ToQString(pattern) + QLatin1Char(')');
        if (text.endsWith(named))
            text = text.chopped(named.size()).trimmed();
        m_filters.append(text + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    if (!m_filters.isEmpty()) {
        setNameFilters(m_filters);
        int index = request.filterIndex - 1;
        selectNameFilter(m_filters.at(index >= 0 && index < m_filters.size() ? index : 0));
    }
    QString name = ToQFileName(request.fileName);
    if (!name.isEmpty()) {
        QFileInfo info(name);
        if (name.contains(QLatin1Char('/')) && info.dir().exists())
            setDirectory(info.absolutePath());
        selectFile(info.fileName());
    }
    // The list announces a new choice before the dialog acts on it, so the name is taken there.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(types, &QComboBox::currentIndexChanged, this, [this] {
            if (QLineEdit* field = NameField())
                m_nameBeforeChange = field->text();
        });
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        // The same filter picked again changes no choice: the name is the field's.
        QLineEdit* field = NameField();
        const QString name = m_nameBeforeChange.value_or(field ? field->text() : QString());
        m_nameBeforeChange.reset();
        int index = static_cast<int>(m_filters.indexOf(filter));
        if (index >= 0 && onFilterChanged)
            onFilterChanged(index + 1, name);
    });
}

QLineEdit* QtFileDialog::NameField() const {
    // Qt's own dialog names its widgets; the name field is the one the user types into.
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

int QtFileDialog::FilterNumber() const {
    int index = static_cast<int>(m_filters.indexOf(selectedNameFilter()));
    return index >= 0 ? index + 1 : 1;
}

void QtFileDialog::SetName(const QString& name) {
    // A name in another folder takes the dialog to that folder, and the field the name alone, so that what
    // the dialog shows is where the file goes. Left whole in the field, the name of a file that exists
    // would be selected in the list, and the list would write its name alone back into the field: a name
    // in the folder shown, not the one typed.
    QString shown = name;
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(directory().absoluteFilePath(name));
        if (info.dir().exists() && !info.fileName().isEmpty()) {
            setDirectory(info.absolutePath());
            shown = info.fileName();
        }
    }
    // selectFile leaves the field alone while it has the focus: the user's last word would stay.
    if (QLineEdit* field = NameField())
        field->setText(shown);
    else
        selectFile(shown);
}

QString QtFileDialog::Shown(const QString& name) const {
    // A box wraps its text at spaces only: a longer name would run past the box's edge and hide its end,
    // where the extension is. Its middle gives way instead.
    const QFontMetrics metrics = fontMetrics();
    int room = metrics.averageCharWidth() * kShownNameChars;
    if (const QScreen* where = screen())
        room = std::min(room, where->availableGeometry().width() / 3);  // a box takes half a small screen
    return metrics.elidedText(name, Qt::ElideMiddle, room);
}

void QtFileDialog::OpenBox(QMessageBox* box) {
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Once answered, the keyboard is the dialog's again, as Windows gives it back to a box's owner; without
    // a window manager nobody else would.
    connect(box, &QMessageBox::finished, this, [this] { activateWindow(); });
    box->open();
}

void QtFileDialog::Refuse(const QString& why) {
    OpenBox(new QMessageBox(QMessageBox::Warning, windowTitle(), why, QMessageBox::Ok, this));
}

void QtFileDialog::accept() {
    QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    QString path = QDir::toNativeSeparators(files.first());
    QFileInfo info(path);
    if (info.isDir()) {
        QFileDialog::accept();  // opens the folder
        return;
    }
    if (path.size() + 1 > m_request.capacity) {
        Refuse(tr("The name is too long: at most %1 characters.").arg(m_request.capacity - 1));
        return;
    }
    if ((m_request.pathMustExist || m_request.fileMustExist) && !QFileInfo(info.absolutePath()).isDir()) {
        Refuse(tr("The folder %1 does not exist.").arg(Shown(info.absolutePath())));
        return;
    }
    // The owner may add an extension to the chosen name: the file in question is the one it will write.
    const QFileInfo saved(
        m_request.savedName ? ToQFileName(m_request.savedName(FromQFileName(path), FilterNumber())) : path);
    if (m_request.fileMustExist && !saved.exists()) {
        Refuse(tr("The file %1 does not exist.").arg(Shown(saved.fileName())));
        return;
    }
    if (m_request.save && m_request.overwritePrompt && saved.exists() && !m_overwriteConfirmed) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, windowTitle(),
                            tr("%1 already exists.\nDo you want to replace it?").arg(Shown(saved.fileName())),
                            QMessageBox::Yes | QMessageBox::No, this);
        box->setDefaultButton(QMessageBox::No);
        connect(box, &QMessageBox::finished, this, [this, box](int) {
            if (box->standardButton(box->clickedButton()) != QMessageBox::Yes)
                return;
            m_overwriteConfirmed = true;
            accept();
            m_overwriteConfirmed = false;
        });
        OpenBox(box);
        return;
    }
    QFileDialog::accept();
}

}  // namespace plat
