#pragma once

#include "app/database/executor.h"
#include "app/database/table.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A description of the database as it stood at one schema version (3 up to the current one):
// its tables and views with their columns, its indexes, and the order in which a file of that
// version holds them. An upgrade step into version N takes the definitions it creates, adds
// or rebuilds from the snapshot of version N, so each intermediate file has that version's
// exact shape. Tables and views are built on first use; the indexes when the snapshot is made.

namespace brelo::db::history {

// A column lookup that names a column the shape lacks, or asks for another value kind.
class ColumnLookupError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One column of one table or view shape.
struct ColumnDefinition {
    std::string name;
    std::string tableName;  // the table or view it belongs to (a rebuild copy's own name)
    ColumnKind kind;        // Boolean only for a view's result column
    bool nullable = true;
    // A table column's whole clause after its type ("NOT NULL DEFAULT 0"); none for a view.
    std::optional<std::string> constraintText;
    std::optional<std::string> defaultExpression;
    bool autoIncrement = false;

    // "TEXT", "INTEGER" or "REAL" (a view's boolean column reads as INTEGER).
    std::string_view sqlType() const;
    // A view's boolean column: `CHECK ("<name>" IN (0, 1))`.
    std::optional<std::string> defaultCheck() const;
    // `"<name>" <TYPE> <constraint text>` (or NULL / NOT NULL [DEFAULT ..] without one).
    std::string definition() const;
};

// A table or a view of one version.
class TableShape {
public:
    enum class Kind { Table, View };

    // Builds the shape of historyShapes()[shape] under `name` (its own name, or a copy's).
    TableShape(Executor& database, int shape, std::string name);

    Kind kind() const { return _kind; }
    bool isView() const { return _kind == Kind::View; }
    const std::string& entityName() const { return _name; }
    Executor& database() const { return *_database; }
    const std::vector<ColumnDefinition>& columns() const { return _columns; }
    const std::vector<std::string>& tableConstraints() const { return _constraints; }
    // A view's whole CREATE VIEW statement; empty for a table.
    const std::string& createStatement() const { return _statement; }
    bool withoutRowid() const { return false; }
    bool strict() const { return false; }

    // The column named `name`; ColumnLookupError when there is none.
    const ColumnDefinition& column(std::string_view name) const;
    // The column named `name` of value kind `kind`; ColumnLookupError otherwise.
    const ColumnDefinition& column(std::string_view name, ColumnKind kind) const;
    const ColumnDefinition& textColumn(std::string_view name) const { return column(name, ColumnKind::Text); }
    const ColumnDefinition& integerColumn(std::string_view name) const { return column(name, ColumnKind::Integer); }
    const ColumnDefinition& realColumn(std::string_view name) const { return column(name, ColumnKind::Real); }
    const ColumnDefinition& booleanColumn(std::string_view name) const { return column(name, ColumnKind::Boolean); }

    // The same shape under another name (a rebuild's "tmp_for_copy_<table>").
    TableShape copyAs(std::string name) const;

    bool columnIndexBuilt() const { return _byName.has_value(); }

private:
    Executor* _database;
    int _shape;
    Kind _kind;
    std::string _name;
    std::vector<ColumnDefinition> _columns;
    std::vector<std::string> _constraints;
    std::string _statement;
    mutable std::optional<std::map<std::string, std::size_t, std::less<>>> _byName;  // name to position
};

// One index of one version: its name and the statement that creates it, run unchanged.
struct IndexDefinition {
    std::string name;
    std::string statement;
};

// An entry of a snapshot's entity list: a table or view shape, or an index.
struct SchemaEntityRef {
    const TableShape* shape = nullptr;
    const IndexDefinition* index = nullptr;

    bool isIndex() const { return index != nullptr; }
    const std::string& name() const { return index ? index->name : shape->entityName(); }
};

// The member name of a table or view: its SQL name in lower camel case (`iso_3166_1` gives
// `iso31661`, `z_windows` gives `zWindows`).
std::string memberName(std::string_view sqlName);

class SchemaSnapshot {
public:
    // The snapshot of `version` (3 up to the current one) for `database`. Builds the index
    // definitions and nothing else. std::invalid_argument for a version the history lacks.
    SchemaSnapshot(int version, Executor& database);
    SchemaSnapshot(const SchemaSnapshot&) = delete;
    SchemaSnapshot& operator=(const SchemaSnapshot&) = delete;

    int version() const { return _version; }
    Executor& database() const { return *_database; }

    // The table or view named `sqlName` (built on first read, then the same object);
    // std::out_of_range when the version has none.
    const TableShape& table(std::string_view sqlName);
    // The same by member name (`zWindows`).
    const TableShape& member(std::string_view memberName);
    bool has(std::string_view sqlName) const;
    // The index named `name`; std::out_of_range when the version has none.
    const IndexDefinition& index(std::string_view name) const;
    const std::vector<IndexDefinition>& indexes() const { return _indexes; }

    // Every table, view and index of the version in creation order (built on first read,
    // building every table and view).
    const std::vector<SchemaEntityRef>& entities();

    // How many table and view shapes have been built so far.
    std::size_t builtShapes() const;

private:
    struct Slot {
        int shape;
        std::unique_ptr<TableShape> built;
    };
    const TableShape& build(Slot& slot, std::string_view name);

    int _version;
    Executor* _database;
    std::vector<IndexDefinition> _indexes;
    std::map<std::string, Slot, std::less<>> _tables;
    std::optional<std::vector<SchemaEntityRef>> _entities;
};

// True when the history describes `version`.
bool hasSnapshot(int version);

}  // namespace brelo::db::history
