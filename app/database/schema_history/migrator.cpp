#include "app/database/schema_history/migrator.h"

#include "app/database/sql_value.h"

#include <fmt/format.h>

#include <algorithm>

namespace brelo::db::history {
namespace {

std::string quoteName(std::string_view name) { return fmt::format("\"{}\"", name); }

bool pragmaFlag(Executor& database, const std::string& pragma) {
    const Rows rows = database.runSelect("PRAGMA " + pragma, {});
    return !rows.empty() && readInteger(rows.values[0][0]) != 0;
}

}  // namespace

std::string SchemaMigrator::createTableStatement(const TableShape& table) {
    std::string out = "CREATE TABLE IF NOT EXISTS " + quoteName(table.entityName()) + " (";
    bool first = true;
    for (const ColumnDefinition& column : table.columns()) {
        if (!first) out += ", ";
        first = false;
        out += column.definition();
    }
    for (const std::string& constraint : table.tableConstraints()) {
        out += ", ";
        out += constraint;
    }
    out += ");";
    return out;
}

std::string SchemaMigrator::addColumnStatement(const TableShape& table, const ColumnDefinition& column) {
    return "ALTER TABLE " + quoteName(table.entityName()) + " ADD COLUMN " + column.definition() + ";";
}

std::string SchemaMigrator::dropViewStatement(const TableShape& view) {
    return "DROP VIEW IF EXISTS " + quoteName(view.entityName()) + ";";
}

void SchemaMigrator::createTable(const TableShape& table) { _database->runCustom(createTableStatement(table), {}); }

void SchemaMigrator::addColumn(const TableShape& table, const ColumnDefinition& column) {
    _database->runCustom(addColumnStatement(table, column), {});
}

void SchemaMigrator::createIndex(const IndexDefinition& index) { _database->runCustom(index.statement, {}); }

void SchemaMigrator::createView(const TableShape& view) { _database->runCustom(view.createStatement(), {}); }

void SchemaMigrator::dropView(const TableShape& view) { _database->runCustom(dropViewStatement(view), {}); }

void SchemaMigrator::create(const SchemaEntityRef& entity) {
    if (entity.index) {
        createIndex(*entity.index);
    } else if (entity.shape && entity.shape->isView()) {
        createView(*entity.shape);
    } else if (entity.shape) {
        createTable(*entity.shape);
    } else {
        throw std::invalid_argument("Unknown entity type: (none)");
    }
}

void SchemaMigrator::createAll() {
    for (const SchemaEntityRef& entity : _snapshot->entities()) create(entity);
}

void SchemaMigrator::rebuildTable(const TableShape& table) {
    Executor& db = *_database;
    const std::string& name = table.entityName();
    const bool foreignKeys = pragmaFlag(db, "foreign_keys");
    const bool legacyAlter = pragmaFlag(db, "legacy_alter_table");
    if (foreignKeys) db.runCustom("PRAGMA foreign_keys = OFF;", {});
    try {
        transaction(db, [&](Executor& tx) {
            std::vector<std::string> again;
            const Rows objects = tx.runSelect("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ?;", {name});
            for (const auto& row : objects.values) {
                const std::string type = readText(row[0]);
                if ((type == "trigger" || type == "view" || type == "index") && !isNull(row[2])) {
                    again.push_back(readText(row[2]));
                }
            }
            const std::string temporary = "tmp_for_copy_" + name;
            const TableShape copy = table.copyAs(temporary);
            tx.runCustom(createTableStatement(copy), {});
            std::string columns;
            for (const ColumnDefinition& column : table.columns()) {
                if (!columns.empty()) columns += ", ";
                columns += quoteName(column.name);
            }
            tx.runCustom("INSERT INTO " + temporary + " (" + columns + ") SELECT " + columns + " FROM " + quoteName(name) +
                             ";",
                         {});
            tx.runCustom("DROP TABLE " + quoteName(name), {});
            bool restoreLegacy = false;
            if (!legacyAlter) {
                try {
                    tx.runCustom("pragma legacy_alter_table = 1;", {});
                    restoreLegacy = true;
                } catch (const std::exception&) {
                    // Without the legacy rename, a rename would rewrite the views that read
                    // the table: drop them now and create them again afterwards.
                    const Rows views = tx.runSelect("SELECT name, sql FROM sqlite_master WHERE type = ?;", {std::string("view")});
                    for (const auto& row : views.values) {
                        const std::string sql = readText(row[1]);
                        if (std::find(again.begin(), again.end(), sql) == again.end()) again.push_back(sql);
                        tx.runCustom("DROP VIEW " + quoteName(readText(row[0])) + ";", {});
                    }
                }
            }
            tx.runCustom("ALTER TABLE " + quoteName(temporary) + " RENAME TO " + quoteName(name), {});
            if (restoreLegacy) tx.runCustom("pragma legacy_alter_table = 0;", {});
            for (const std::string& statement : again) tx.runCustom(statement, {});
        });
    } catch (...) {
        if (foreignKeys) db.runCustom("PRAGMA foreign_keys = ON;", {});
        throw;
    }
    if (foreignKeys) db.runCustom("PRAGMA foreign_keys = ON;", {});
}

}  // namespace brelo::db::history
