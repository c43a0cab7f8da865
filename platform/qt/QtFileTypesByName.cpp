#include "platform/qt/QtFileTypesByName.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>
#include <QPointer>

namespace plat {

QtFileTypesByName* QtFileTypesByName::Shared() {
    // One for each application object, going with it: the icons it keeps are that application's style's.
    static QPointer<QObject> holder;
    static QtFileTypesByName* provider = nullptr;
    if (!holder) {
        holder = new QObject(QCoreApplication::instance());
        provider = new QtFileTypesByName;
        QObject::connect(holder, &QObject::destroyed, [gone = provider] { delete gone; });
    }
    return provider;
}

void QtFileTypesByName::ApplyTo(QWidget* window) {
    QtFileTypesByName* provider = Shared();
    if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->iconProvider() != provider)
        dialog->setIconProvider(provider);  // its list, its completer and its side bar
    for (QFileSystemModel* model : window->findChildren<QFileSystemModel*>())
        if (model->iconProvider() != provider)
            model->setIconProvider(provider);
}

QIcon QtFileTypesByName::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    // The stat that tells a device or a pipe reads nothing of the file.
    const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
}

QString QtFileTypesByName::type(const QFileInfo& info) const {
    if (!info.isFile())
        return QFileIconProvider::type(info);  // a drive or a folder: named without a read
    const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

}  // namespace plat
