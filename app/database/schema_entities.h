#pragma once

#include "app/database/table.h"

#include <string>
#include <string_view>
#include <vector>

// The entities of the current schema version: every table, view and declared index, in the
// order a new database creates them.

namespace brelo::db {

enum class SchemaEntityKind { Table, View, Index };

struct SchemaEntity {
    SchemaEntityKind kind;
    std::string name;
    // A table: its own name; an index: the table it indexes; a view: empty.
    std::string table;
    // An index: its columns in index order.
    std::vector<std::string> columns;
    // A view: the tables it reads (a watched query over it follows them).
    std::vector<std::string> readTables;
    // An index or a view: the statement that creates it, issued unchanged. A table is created
    // from its declaration (`declaredTable`).
    std::string createStatement;
};

// Every table, view and declared index of the current version, in creation order.
const std::vector<SchemaEntity>& allSchemaEntities();

// The declaration of the current table named `name`, or null when none is declared.
const TableInfo* declaredTable(std::string_view name);

// The column names of a list written as "a, b, c".
std::vector<std::string> splitColumns(std::string_view joined);

}  // namespace brelo::db
