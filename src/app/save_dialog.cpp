#include "save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

SaveDialog::SaveDialog(QObject *parent)
    : QObject(parent)
{
    m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        m_folder = QDir::homePath();
}

void SaveDialog::chooseSaveLocation(const QString &suggestedName, Done done)
{
    if (Done earlier = std::exchange(m_pending, std::move(done)))
        earlier({});
    emit requested(QUrl::fromLocalFile(m_folder), QUrl::fromLocalFile(QDir(m_folder).filePath(suggestedName)));
}

void SaveDialog::finish(const QUrl &file)
{
    Done done = std::exchange(m_pending, nullptr);
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    if (done)
        done(path);
}
