// The move of the legacy persisted-state file, on real folders: which file wins by
// modification time, what is deleted, and that a failed copy keeps the legacy file.

#include "app/platform/legacy_state_storage.h"

#include "testing/temp_dir.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::platform {
namespace {

struct LegacyMigrationCase {
    const char* name;
    bool sameFolder = false;
    // Seconds after a fixed time; none: no such file.
    std::optional<int> legacyTime;
    std::optional<int> targetTime;
    bool targetFolderMissing = false;
    bool targetIsAFolder = false;  // a folder stands where the target file would be
    // Expectations: the target file's content (none: no target file), whether the legacy
    // file is still there, and a fragment of the printed lines.
    std::optional<std::string> targetAfter;
    bool legacyKept = false;
    const char* printed = "";
};

void PrintTo(const LegacyMigrationCase& c, std::ostream* out) { *out << c.name; }

class LegacyStateMigrationTest : public ::testing::TestWithParam<LegacyMigrationCase> {
protected:
    static void writeFile(const QString& path, const QByteArray& content, int secondsAfter) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QDateTime time = QDateTime::fromSecsSinceEpoch(std::int64_t{1767225600} + secondsAfter, Qt::UTC);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    static std::optional<std::string> contentOf(const QString& path) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll().toStdString();
    }

    testing::TempDir _root;
};

TEST_P(LegacyStateMigrationTest, KeepsTheNewerFileAndRemovesTheLegacyOne) {
    const LegacyMigrationCase& c = GetParam();
    const QString temporary = _root.filePath(QStringLiteral("tmp"));
    const QString target = c.sameFolder ? temporary
                                        : _root.filePath(c.targetFolderMissing ? QStringLiteral("support/brelo_pos")
                                                                               : QStringLiteral("support"));
    QDir().mkpath(temporary);
    if (!c.targetFolderMissing) QDir().mkpath(target);
    const QString legacyPath = temporary + QStringLiteral("/") + QString::fromLatin1(kStateStorageFileName);
    const QString targetPath = target + QStringLiteral("/") + QString::fromLatin1(kStateStorageFileName);
    if (c.legacyTime) writeFile(legacyPath, "legacy", *c.legacyTime);
    if (c.targetTime) writeFile(targetPath, "target", *c.targetTime);
    if (c.targetIsAFolder) QDir().mkpath(targetPath);

    std::vector<std::string> lines;
    LegacyStateMigration migration;
    migration.temporaryFolder = temporary;
    migration.print = [&](const std::string& line) { lines.push_back(line); };
    migrateLegacyStateStorage(target, migration);

    std::string all;
    for (const auto& line : lines) all += line + "\n";
    EXPECT_NE(all.find(c.printed), std::string::npos) << "printed:\n" << all;
    EXPECT_EQ(contentOf(targetPath), c.targetAfter) << all;
    if (!c.sameFolder) {
        EXPECT_EQ(QFileInfo::exists(legacyPath), c.legacyKept) << all;
    }
    EXPECT_FALSE(QFileInfo::exists(targetPath + QStringLiteral(".migrating"))) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyStateMigrationTest,
    ::testing::Values(
        LegacyMigrationCase{.name = "SameFolder", .sameFolder = true, .legacyTime = 0, .targetAfter = "legacy",
                            .legacyKept = true, .printed = "are identical"},
        LegacyMigrationCase{.name = "NoLegacyFile", .targetTime = 0, .targetAfter = "target",
                            .printed = "no legacy file at "},
        LegacyMigrationCase{.name = "NoLegacyFileNorTarget", .printed = "no legacy file at "},
        LegacyMigrationCase{.name = "TargetMissing", .legacyTime = 0, .targetAfter = "legacy",
                            .printed = "the target is missing"},
        LegacyMigrationCase{.name = "TargetFolderMissing", .legacyTime = 0, .targetFolderMissing = true,
                            .targetAfter = "legacy", .printed = "copied "},
        LegacyMigrationCase{.name = "LegacyNewer", .legacyTime = 10, .targetTime = 0, .targetAfter = "legacy",
                            .printed = "the legacy file is newer"},
        LegacyMigrationCase{.name = "LegacyOlder", .legacyTime = 0, .targetTime = 10, .targetAfter = "target",
                            .printed = "the target is newer"},
        LegacyMigrationCase{.name = "SameTime", .legacyTime = 5, .targetTime = 5, .targetAfter = "target",
                            .printed = "the legacy file is discarded"},
        LegacyMigrationCase{.name = "CopyFails", .legacyTime = 86400 * 365 * 20, .targetIsAFolder = true,
                            .legacyKept = true, .printed = "failed: "}),
    [](const ::testing::TestParamInfo<LegacyMigrationCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelo::platform
