#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// A file location. Its save information is its absolute path in UTF-8.
class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }
    QByteArray saveInfo() const { return m_path.toUtf8(); }
    static FolderItem fromSaveInfo(const QByteArray& info) { return FolderItem(QString::fromUtf8(info)); }

    friend bool operator==(const FolderItem&, const FolderItem&) = default;

private:
    QString m_path;
};

} // namespace Platform
