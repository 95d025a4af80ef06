#pragma once

#include "app/database/executor.h"
#include "app/database/schema_history/snapshot.h"

#include <string>

// Writes a snapshot's definitions into the database file: the statements an upgrade step
// issues to create, extend or rebuild the entities of its target version.

namespace brelo::db::history {

class SchemaMigrator {
public:
    // Bound to the open database and to the snapshot whose entities it creates.
    SchemaMigrator(Executor& database, SchemaSnapshot& snapshot) : _database(&database), _snapshot(&snapshot) {}

    Executor& database() const { return *_database; }
    SchemaSnapshot& snapshot() const { return *_snapshot; }

    // CREATE TABLE IF NOT EXISTS from the shape (a table the file has stays as it is).
    void createTable(const TableShape& table);
    // ALTER TABLE .. ADD COLUMN; the column lands after the table's last column.
    void addColumn(const TableShape& table, const ColumnDefinition& column);
    // The index's own statement, unchanged.
    void createIndex(const IndexDefinition& index);
    // The view's own statement, unchanged.
    void createView(const TableShape& view);
    // DROP VIEW IF EXISTS.
    void dropView(const TableShape& view);
    // A table, a view or an index, by its kind.
    void create(const SchemaEntityRef& entity);
    // Every entity of the snapshot, in list order.
    void createAll();
    // Brings the existing table to the shape, keeping its rows, indexes and triggers: copies
    // every column of the shape by name into "tmp_for_copy_<table>", drops the old table and
    // renames the copy, all in one transaction, with foreign keys off around it.
    void rebuildTable(const TableShape& table);

    // The statements these operations write.
    static std::string createTableStatement(const TableShape& table);
    static std::string addColumnStatement(const TableShape& table, const ColumnDefinition& column);
    static std::string dropViewStatement(const TableShape& view);

private:
    Executor* _database;
    SchemaSnapshot* _snapshot;
};

}  // namespace brelo::db::history
