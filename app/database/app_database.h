#pragma once

#include "app/database/database.h"
#include "app/database/schema_history/upgrade_driver.h"
#include "app/database/schema_migration.h"

#include <string>

namespace brelo::db {

// The options of the till's database at `path`: its first statement creates or upgrades the
// schema (`upgrade` brings older files up) and sets up the full-text tables.
inline DatabaseOptions appDatabaseOptions(std::string path, SchemaUpgrade upgrade) {
    DatabaseOptions options;
    options.path = std::move(path);
    options.onOpen = schemaSetUp(std::move(upgrade));
    return options;
}

// The same with the database's own upgrade steps: a file of any earlier version opens at the
// current one.
inline DatabaseOptions appDatabaseOptions(std::string path) {
    return appDatabaseOptions(std::move(path), history::stepByStep(history::upgradeSteps()));
}

}  // namespace brelo::db
