#include "app/platform/app_resources.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace brelo::platform {

namespace {

// The entry of `dir` whose name equals `name` without regard to case.
QString findEntry(const QDir& dir, const QString& name) {
    const auto entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return {};
}

}  // namespace

std::optional<QByteArray> readAppcastFeedResource() {
    const QString folder = findEntry(QDir(QStringLiteral(":/")), QStringLiteral("APPCASTFEED"));
    if (folder.isEmpty()) return std::nullopt;
    const QString path = findEntry(QDir(folder), QStringLiteral("AppcastFeed"));
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace brelo::platform
