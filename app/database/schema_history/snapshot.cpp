#include "app/database/schema_history/snapshot.h"

#include "app/database/generated/schema_catalog.h"

#include <fmt/format.h>

namespace brelo::db::history {
namespace {

std::string_view kindName(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Text: return "text";
    case ColumnKind::Integer: return "integer";
    case ColumnKind::Real: return "real";
    case ColumnKind::Boolean: return "boolean";
    }
    return "unknown";
}

}  // namespace

std::string_view ColumnDefinition::sqlType() const {
    switch (kind) {
    case ColumnKind::Text: return "TEXT";
    case ColumnKind::Real: return "REAL";
    case ColumnKind::Integer:
    case ColumnKind::Boolean: return "INTEGER";
    }
    return "TEXT";
}

std::optional<std::string> ColumnDefinition::defaultCheck() const {
    if (kind != ColumnKind::Boolean) return std::nullopt;
    return fmt::format("CHECK (\"{}\" IN (0, 1))", name);
}

std::string ColumnDefinition::definition() const {
    std::string out = fmt::format("\"{}\" {}", name, sqlType());
    if (constraintText) {
        out += ' ';
        out += *constraintText;
    } else {
        out += nullable ? " NULL" : " NOT NULL";
        if (defaultExpression) out += " DEFAULT " + *defaultExpression;
    }
    return out;
}

TableShape::TableShape(Executor& database, int shape, std::string name)
    : _database(&database), _shape(shape), _name(std::move(name)) {
    const HistoryShape& source = historyShapes().at(static_cast<std::size_t>(shape));
    _kind = source.view ? Kind::View : Kind::Table;
    _columns.reserve(source.columns.size());
    for (const HistoryColumn& c : source.columns) {
        ColumnDefinition column;
        column.name = std::string(c.name);
        column.tableName = _name;
        column.kind = c.kind;
        column.nullable = c.nullable;
        if (!c.constraint.empty()) column.constraintText = std::string(c.constraint);
        if (!c.defaultValue.empty()) column.defaultExpression = std::string(c.defaultValue);
        column.autoIncrement = c.autoIncrement;
        _columns.push_back(std::move(column));
    }
    for (std::string_view constraint : source.constraints) _constraints.emplace_back(constraint);
    _statement = std::string(source.statement);
}

const ColumnDefinition& TableShape::column(std::string_view name) const {
    if (!_byName) {
        _byName.emplace();
        for (std::size_t i = 0; i < _columns.size(); ++i) _byName->emplace(_columns[i].name, i);
    }
    const auto found = _byName->find(name);
    if (found == _byName->end()) {
        throw ColumnLookupError(fmt::format("{} has no column {}", _name, name));
    }
    return _columns[found->second];
}

const ColumnDefinition& TableShape::column(std::string_view name, ColumnKind kind) const {
    const ColumnDefinition& found = column(name);
    if (found.kind != kind) {
        throw ColumnLookupError(fmt::format("{}.{} is a {} column, not a {} one", _name, name, kindName(found.kind),
                                            kindName(kind)));
    }
    return found;
}

TableShape TableShape::copyAs(std::string name) const { return TableShape(*_database, _shape, std::move(name)); }

std::string memberName(std::string_view sqlName) {
    std::string out;
    bool upper = false;
    bool first = true;
    for (char c : sqlName) {
        if (c == '_') {
            upper = !first || !out.empty();
            continue;
        }
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        upper = false;
        first = false;
        out += c;
    }
    return out;
}

bool hasSnapshot(int version) { return !historyEntities(version).empty(); }

SchemaSnapshot::SchemaSnapshot(int version, Executor& database) : _version(version), _database(&database) {
    const auto& entities = historyEntities(version);
    if (entities.empty()) throw std::invalid_argument(fmt::format("No schema snapshot of version {}", version));
    const auto& shapes = historyShapes();
    const auto& catalogue = historyIndexes();
    for (const HistoryEntity& entity : entities) {
        const auto at = static_cast<std::size_t>(entity.item);
        if (entity.kind == HistoryEntityKind::Index) {
            _indexes.push_back({std::string(catalogue.at(at).name), std::string(catalogue.at(at).statement)});
        } else {
            _tables.emplace(std::string(shapes.at(at).name), Slot{entity.item, nullptr});
        }
    }
}

const TableShape& SchemaSnapshot::build(Slot& slot, std::string_view name) {
    if (!slot.built) slot.built = std::make_unique<TableShape>(*_database, slot.shape, std::string(name));
    return *slot.built;
}

const TableShape& SchemaSnapshot::table(std::string_view sqlName) {
    const auto found = _tables.find(sqlName);
    if (found == _tables.end()) {
        throw std::out_of_range(fmt::format("The schema of version {} has no table or view {}", _version, sqlName));
    }
    return build(found->second, found->first);
}

const TableShape& SchemaSnapshot::member(std::string_view member) {
    for (auto& [name, slot] : _tables) {
        if (memberName(name) == member) return build(slot, name);
    }
    throw std::out_of_range(fmt::format("The schema of version {} has no member {}", _version, member));
}

bool SchemaSnapshot::has(std::string_view sqlName) const { return _tables.find(sqlName) != _tables.end(); }

const IndexDefinition& SchemaSnapshot::index(std::string_view name) const {
    for (const IndexDefinition& index : _indexes) {
        if (index.name == name) return index;
    }
    throw std::out_of_range(fmt::format("The schema of version {} has no index {}", _version, name));
}

const std::vector<SchemaEntityRef>& SchemaSnapshot::entities() {
    if (!_entities) {
        std::vector<SchemaEntityRef> list;
        const auto& shapes = historyShapes();
        std::size_t nextIndex = 0;
        for (const HistoryEntity& entity : historyEntities(_version)) {
            if (entity.kind == HistoryEntityKind::Index) {
                list.push_back({nullptr, &_indexes.at(nextIndex++)});
            } else {
                list.push_back({&table(shapes.at(static_cast<std::size_t>(entity.item)).name), nullptr});
            }
        }
        _entities = std::move(list);
    }
    return *_entities;
}

std::size_t SchemaSnapshot::builtShapes() const {
    std::size_t count = 0;
    for (const auto& [name, slot] : _tables) count += slot.built ? 1 : 0;
    return count;
}

}  // namespace brelo::db::history
