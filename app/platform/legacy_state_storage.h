#pragma once

// The one-time move of the persisted-state storage's data file from the temporary folder,
// where earlier versions of the till kept it, into the application-support folder.

#include <QtCore/QString>

#include <functional>
#include <string>

namespace brelo::platform {

// The persisted-state storage's data file, in the application-support folder (and, in
// earlier versions, in the temporary folder).
inline constexpr const char* kStateStorageFileName = "brelo_state.json";

struct LegacyStateMigration {
    // Where earlier versions kept the data file: the system's temporary folder.
    QString temporaryFolder;
    QString fileName = QString::fromLatin1(kStateStorageFileName);
    // The console.
    std::function<void(const std::string& line)> print;
};

// The migration with the system's temporary folder, the data file's name and the console.
LegacyStateMigration defaultLegacyStateMigration();

// Moves the legacy data file into `targetFolder`:
//  - nothing when the temporary folder is the target folder, or when it holds no data file;
//  - when the target folder already holds a data file that is as new as the legacy one (by
//    modification time) or newer, the legacy file is deleted and the target kept;
//  - otherwise the legacy file is copied over the target (the folder is created when
//    missing) and then deleted.
// Each step prints a console line. Never fails: a failure is printed and start-up goes on;
// a legacy file that could not be copied stays where it is.
void migrateLegacyStateStorage(const QString& targetFolder);
void migrateLegacyStateStorage(const QString& targetFolder, const LegacyStateMigration& migration);

}  // namespace brelo::platform
