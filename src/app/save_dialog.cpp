/*
 * Holds one save request at a time: chooseSaveLocation() stores the callback and signals for a
 * dialog, and finish() turns the answer into a local path, remembers its folder for the next
 * request and passes the path on.
 */
#include "save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

QString localPath(const QUrl &file)
{
    if (file.isLocalFile())
        return file.toLocalFile();
    // Qt 6.4's own dialog (where the platform has none) hands back a bare
    // path rather than a file address.
    if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path()))
        return file.path();
    return {};
}

} // namespace

SaveDialog::SaveDialog(QObject *parent)
    : QObject(parent)
{
    m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        m_folder = QDir::homePath();
}

void SaveDialog::chooseSaveLocation(const QString &suggestedName, Done done)
{
    // A request still waiting is answered with an empty path, the same as a cancelled one.
    if (Done earlier = std::exchange(m_pending, std::move(done)))
        earlier({});
    emit requested(QUrl::fromLocalFile(m_folder), QUrl::fromLocalFile(QDir(m_folder).filePath(suggestedName)));
}

void SaveDialog::finish(const QUrl &file)
{
    // Cleared before the call, so done can itself ask for another location without losing that
    // request.
    Done done = std::exchange(m_pending, nullptr);
    const QString path = localPath(file);
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    if (done)
        done(path);
}
