// The file dialog of a FileDialogRequest: Qt's own dialog (never the desktop's, which could neither
// report a change of filter nor take a new name while open). Every rule of the request is checked in
// the dialog, so a choice it refuses never reaches the owner: the name's capacity (a longer path is
// refused, never cut), an existing folder or file, and the question before overwriting.
#pragma once

#include <QFileDialog>
#include <QStringList>
#include <functional>

#include "platform/Display.h"

namespace plat {

class QtFileDialog : public QFileDialog {
public:
    QtFileDialog(QWidget* parent, const FileDialogRequest& request);

    // The chosen filter's number, from 1.
    int FilterNumber() const;
    // Puts a name into the name field (the owner's answer to a change of filter).
    void SetName(const QString& name);
    std::function<void(int number)> onFilterChanged;

    void accept() override;

private:
    void Refuse(const QString& why);

    FileDialogRequest m_request;
    QStringList m_filters;
    bool m_overwriteConfirmed = false;
};

}  // namespace plat
