#pragma once

#include "app/database/connection.h"
#include "app/database/executor.h"

#include <functional>
#include <string_view>

// Creating and opening the schema of a database file: a new file (version 0) gets every
// entity of the current version and the secondary indexes; a file of an older version goes
// through the upgrade; a file of the current version is left alone.

namespace brelo::db {

// Existence checks shared by creation and the upgrade steps.
bool tableExists(Executor& executor, std::string_view table);
bool indexExists(Executor& executor, std::string_view index);
bool columnExists(Executor& executor, std::string_view table, std::string_view column);

// SQLite's `user_version` of the file.
int userVersion(Executor& executor);

// Brings a file of version `from` (2 up to the version before the current one) to the
// current version, recording each version it reaches: `history::stepByStep` over the upgrade
// steps (app/database/schema_history/), which `appDatabaseOptions` passes. Without one, such
// a file fails to open rather than being marked upgraded.
using SchemaUpgrade = std::function<void(Executor& executor, int from)>;

// Creates every entity of the current version in creation order, skipping tables without a
// declaration, views whose tables are missing and indexes whose table or columns are
// missing; then the secondary indexes; then stores the current version. One transaction.
void createSchema(Executor& executor);

// Opens the schema of the file: creates it (version 0), upgrades it (2 up to the version
// before the current one), or does nothing (the current version). Throws
// std::invalid_argument "Unknown migration from <v>" for version 1, a negative version or
// an upgrade without steps, and NewerSchemaError (a std::runtime_error) for a version newer than this build
// knows; the file is not changed in either case.
void migrateSchema(Executor& executor, const SchemaUpgrade& upgrade = {});

// The set-up run on every open of the till's database connection: `migrateSchema`, then
// the full-text set-up. For `DatabaseOptions::onOpen`.
std::function<void(Connection&)> schemaSetUp(SchemaUpgrade upgrade = {});

}  // namespace brelo::db
