#include "app/database/schema_migration.h"

#include "app/database/generated/schema_catalog.h"
#include "app/database/migrations/fts_setup.h"
#include "app/database/migrations/indexes_setup.h"
#include "app/database/open_failure.h"
#include "app/database/schema_entities.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace brelo::db {

bool tableExists(Executor& executor, std::string_view table) {
    return !executor.runSelect("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {std::string(table)})
                .empty();
}

bool indexExists(Executor& executor, std::string_view index) {
    return !executor.runSelect("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {std::string(index)})
                .empty();
}

bool columnExists(Executor& executor, std::string_view table, std::string_view column) {
    return !executor.runSelect("SELECT 1 FROM pragma_table_info(?) WHERE name = ?",
                               {std::string(table), std::string(column)})
                .empty();
}

int userVersion(Executor& executor) {
    const Rows rows = executor.runSelect("PRAGMA user_version", {});
    if (rows.empty()) return 0;
    return static_cast<int>(readInteger(rows.values[0][0]));
}

namespace {

bool declaredWithColumns(std::string_view table, const std::vector<std::string>& columns) {
    const TableInfo* info = declaredTable(table);
    return info && std::all_of(columns.begin(), columns.end(),
                               [info](const std::string& column) { return info->column(column) != nullptr; });
}

}  // namespace

void createSchema(Executor& executor) {
    transaction(executor, [](Executor& tx) {
        for (const SchemaEntity& entity : allSchemaEntities()) {
            switch (entity.kind) {
            case SchemaEntityKind::Table:
                if (const TableInfo* info = declaredTable(entity.name)) tx.runCustom(std::string(info->createStatement), {});
                break;
            case SchemaEntityKind::Index:
                if (declaredWithColumns(entity.table, entity.columns)) tx.runCustom(entity.createStatement, {});
                break;
            case SchemaEntityKind::View:
                if (std::all_of(entity.readTables.begin(), entity.readTables.end(),
                                [](const std::string& table) { return declaredTable(table) != nullptr; })) {
                    tx.runCustom(entity.createStatement, {});
                }
                break;
            }
        }
        configureIndexes(tx);
        tx.runCustom(fmt::format("PRAGMA user_version = {}", schemaVersion), {});
    });
}

void migrateSchema(Executor& executor, const SchemaUpgrade& upgrade) {
    // The version is read and a new file created in one transaction: a second connection
    // opening the same new file at the same time waits (on an immediate transaction) and then
    // finds the current version.
    const int version = transaction(executor, [](Executor& tx) {
        const int found = userVersion(tx);
        if (found != 0) return found;
        createSchema(tx);
        return schemaVersion;
    });
    if (version == schemaVersion) return;
    if (version > schemaVersion) {
        throw NewerSchemaError(fmt::format(
            "The database file has schema version {}, newer than the version {} this till knows; it is never taken "
            "back to an earlier version",
            version, schemaVersion));
    }
    if (version < 2 || !upgrade) throw std::invalid_argument(fmt::format("Unknown migration from {}", version));
    upgrade(executor, version);
    if (userVersion(executor) != schemaVersion) {
        executor.runCustom(fmt::format("PRAGMA user_version = {}", schemaVersion), {});
    }
}

std::function<void(Connection&)> schemaSetUp(SchemaUpgrade upgrade) {
    return [upgrade = std::move(upgrade)](Connection& connection) {
        // Every transaction of the creation or upgrade takes the write lock when it begins,
        // before it reads the version.
        BaseExecutor executor(connection, {}, BaseExecutor::Begin::immediate);
        migrateSchema(executor, upgrade);
        // One transaction too: a second opener never sees a full-text table half replaced.
        transaction(executor, [](Executor& tx) { configureFts(tx); });
    };
}

}  // namespace brelo::db
