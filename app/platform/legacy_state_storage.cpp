#include "app/platform/legacy_state_storage.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>
#include <stdexcept>

namespace brelo::platform {

namespace {

std::string legacyStateText(const QString& value) {
    return value.toStdString();
}

std::string legacyStateTime(const QDateTime& time) {
    return time.toString(Qt::ISODateWithMs).toStdString();
}

// A failed step of the migration: what failed and where.
class LegacyMigrationError : public std::runtime_error {
public:
    LegacyMigrationError(const std::string& message, std::string step)
        : std::runtime_error(message), _step(std::move(step)) {}
    const std::string& step() const { return _step; }

private:
    std::string _step;
};

// Deletes `path`, printing what happened; never fails.
void safeDeleteLegacyState(const QString& path, const LegacyStateMigration& migration) {
    QFile file(path);
    if (file.remove()) {
        migration.print("Legacy state migration :: removed " + legacyStateText(path));
    } else {
        migration.print("Legacy state migration :: could not remove " + legacyStateText(path) + ": " + legacyStateText(file.errorString()));
    }
}

void runLegacyStateMigration(const QString& targetFolder, const LegacyStateMigration& migration) {
    const QString temporary = QDir::cleanPath(QDir(migration.temporaryFolder).absolutePath());
    const QString target = QDir::cleanPath(QDir(targetFolder).absolutePath());
    if (temporary == target) {
        migration.print("Legacy state migration :: the temporary folder and the target folder are identical (" +
                        legacyStateText(target) + "); nothing to move");
        return;
    }
    const QString legacyPath = temporary + QLatin1Char('/') + migration.fileName;
    const QFileInfo legacy(legacyPath);
    if (!legacy.exists()) {
        migration.print("Legacy state migration :: no legacy file at " + legacyStateText(legacyPath));
        return;
    }
    const QString targetPath = target + QLatin1Char('/') + migration.fileName;
    const QFileInfo targetInfo(targetPath);
    const QDateTime legacyTime = legacy.lastModified().toUTC();
    if (targetInfo.exists()) {
        const QDateTime targetTime = targetInfo.lastModified().toUTC();
        if (legacyTime <= targetTime) {
            migration.print("Legacy state migration :: the target is newer (" + legacyStateTime(targetTime) +
                            ") than the legacy file (" + legacyStateTime(legacyTime) + "); the legacy file is discarded");
            safeDeleteLegacyState(legacyPath, migration);
            return;
        }
        migration.print("Legacy state migration :: the legacy file is newer (" + legacyStateTime(legacyTime) +
                        ") than the target (" + legacyStateTime(targetTime) + "); copying it to the target");
    } else {
        migration.print("Legacy state migration :: the target is missing; copying the legacy file (" +
                        legacyStateTime(legacyTime) + ")");
    }

    if (!QDir().mkpath(target)) throw LegacyMigrationError("cannot create " + legacyStateText(target), "creating the target folder");
    // Copied beside the target first, so that a failed copy leaves the target as it was.
    const QString partial = targetPath + QStringLiteral(".migrating");
    QFile::remove(partial);
    QFile source(legacyPath);
    if (!source.copy(partial)) {
        throw LegacyMigrationError(legacyStateText(source.errorString()), "copying " + legacyStateText(legacyPath) + " to " + legacyStateText(partial));
    }
    if (targetInfo.exists() && !QFile::remove(targetPath)) {
        QFile::remove(partial);
        throw LegacyMigrationError("cannot replace " + legacyStateText(targetPath), "replacing the target");
    }
    if (!QFile::rename(partial, targetPath)) {
        throw LegacyMigrationError("cannot move " + legacyStateText(partial) + " to " + legacyStateText(targetPath), "replacing the target");
    }
    migration.print("Legacy state migration :: copied " + legacyStateText(legacyPath) + " to " + legacyStateText(targetPath));
    safeDeleteLegacyState(legacyPath, migration);
}

}  // namespace

LegacyStateMigration defaultLegacyStateMigration() {
    LegacyStateMigration migration;
    migration.temporaryFolder = QDir::tempPath();
    migration.print = [](const std::string& line) { qInfo().noquote() << QString::fromStdString(line); };
    return migration;
}

void migrateLegacyStateStorage(const QString& targetFolder) {
    migrateLegacyStateStorage(targetFolder, defaultLegacyStateMigration());
}

void migrateLegacyStateStorage(const QString& targetFolder, const LegacyStateMigration& given) {
    LegacyStateMigration migration = given;
    if (!migration.print) migration.print = defaultLegacyStateMigration().print;
    try {
        runLegacyStateMigration(targetFolder, migration);
    } catch (const LegacyMigrationError& error) {
        migration.print(std::string("Legacy state migration :: failed: ") + error.what() + "\n  while " + error.step());
    } catch (const std::exception& error) {
        migration.print(std::string("Legacy state migration :: failed: ") + error.what() + "\n  (no trace)");
    } catch (...) {
        migration.print("Legacy state migration :: failed: unknown error\n  (no trace)");
    }
}

}  // namespace brelo::platform
