#include "app/database/schema_history/upgrade_helpers.h"

#include "app/database/schema_migration.h"
#include "app/database/sql_value.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace brelo::db::history {

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

bool addColumnIfMissing(SchemaMigrator& migrator, const TableShape& table, const ColumnDefinition& column,
                        std::string_view name) {
    if (columnExists(migrator.database(), table.entityName(), name)) return false;
    migrator.addColumn(table, column);
    return true;
}

void renameOutboxColumnIfNeeded(Executor& database, std::string_view table) {
    const Rows columns = database.runSelect("PRAGMA table_info(" + quoted(table) + ")", {});
    for (const auto& row : columns.values) {
        if (readText(row[1]) == "table_name") {
            database.runCustom("ALTER TABLE " + quoted(table) + " RENAME COLUMN \"table_name\" TO \"target_table\"", {});
            return;
        }
    }
}

void queuePendingBootstrap(Executor& database, const std::vector<std::string>& tables) {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    const Rows rows = database.runSelect("SELECT value FROM sync_meta WHERE key = 'pending_bootstrap_tables'", {});
    if (!rows.empty() && !isNull(rows.values[0][0])) {
        try {
            const std::string stored = readText(rows.values[0][0]);
            if (!stored.empty()) {
                const nlohmann::json list = nlohmann::json::parse(stored);
                if (list.is_array()) {
                    for (const auto& element : list) add(element.get<std::string>());
                }
            }
        } catch (const std::exception&) {
            // A damaged list keeps the names read so far and is written back well-formed.
        }
    }
    for (const std::string& table : tables) add(table);
    database.runCustom("INSERT OR REPLACE INTO sync_meta (key, value) VALUES (?, ?)",
                       {std::string("pending_bootstrap_tables"), nlohmann::json(names).dump()});
}

}  // namespace brelo::db::history
