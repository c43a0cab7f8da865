// Names the type and icon of a listed file by its name alone, never by reading it. Qt's own provider reads
// the start of a file whose name says too little, and a read can wait for ever: /proc/kmsg, as root, waits
// for the kernel's next message. A file dialog asks for the type of what it lists and completes in the GUI
// thread, which would then hang with every window, and its closing would wait on its lister thread.
#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

class QWidget;

namespace plat {

class QtFileTypesByName : public QFileIconProvider {
public:
    // The one provider every file list of the application shares, while the application object lives (GUI
    // thread only): file lists that outlive their application are not asked again.
    static QtFileTypesByName* Shared();

    // Gives every file dialog and file list in the window this provider: those the application makes,
    // and those Qt's own dialogs make inside (the print dialog's output file, its Browse dialog).
    static void ApplyTo(QWidget* window);

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_types;
};

}  // namespace plat
