// The file dialog of a FileDialogRequest: Qt's own dialog (never the desktop's, which could neither
// report a change of filter nor take a new name while open). Every rule of the request is checked in
// the dialog, so a choice it refuses never reaches the owner: the name's capacity (a longer path is
// refused, never cut), an existing folder or file, and the question before overwriting the file the
// owner will write.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/Display.h"

namespace plat {

class QtFileDialog : public QFileDialog {
public:
    QtFileDialog(QWidget* parent, const FileDialogRequest& request);

    // The chosen filter's number, from 1.
    int FilterNumber() const;
    // Puts a name into the name field (the owner's answer to a change of filter), also while the
    // user's focus is in it.
    void SetName(const QString& name);
    // A filter picked by the user, with the name in the name field as it stood just before: Qt's own
    // dialog may put the new filter's first extension on the name in the same step, and an owner that
    // renames starts from what the user left.
    std::function<void(int number, const QString& name)> onFilterChanged;

    void accept() override;

private:
    // A name as a box shows it: whole up to about kShownNameChars characters or a third of the screen,
    // else its middle elided.
    static constexpr int kShownNameChars = 80;
    QString Shown(const QString& name) const;
    void OpenBox(QMessageBox* box);
    void Refuse(const QString& why);

    QLineEdit* NameField() const;

    FileDialogRequest m_request;
    QStringList m_filters;
    std::optional<QString> m_nameBeforeChange;  // the name field when the filter list changed its choice
    bool m_overwriteConfirmed = false;
};

}  // namespace plat
