#include "app/database/schema_entities.h"

#include "app/database/generated/schema_catalog.h"

#include <iterator>
#include <map>
#include <string_view>

namespace brelo::db {
namespace {

// The tables each view reads (a watched query over a view follows them).
struct ViewDefinition {
    std::string_view name;
    std::vector<std::string> readTables;
};

const std::vector<ViewDefinition>& views() {
    static const std::vector<ViewDefinition> list{
        {"price_candidates", {"price_index", "price_lists"}},
        {"customer_segment_members", {"segmentables", "customer_segments", "memberships", "membership_plans"}},
    };
    return list;
}

// The entities of the current version are those of its snapshot in the schema history: one
// description serves both.
std::vector<SchemaEntity> buildEntities() {
    std::vector<SchemaEntity> out;
    const auto& shapes = historyShapes();
    const auto& indexes = historyIndexes();
    for (const HistoryEntity& entity : historyEntities(schemaVersion)) {
        const auto at = static_cast<std::size_t>(entity.item);
        switch (entity.kind) {
        case HistoryEntityKind::Table:
            out.push_back({SchemaEntityKind::Table, std::string(shapes[at].name), std::string(shapes[at].name), {}, {}, {}});
            break;
        case HistoryEntityKind::View: {
            SchemaEntity view{SchemaEntityKind::View, std::string(shapes[at].name), {}, {}, {}, {}};
            for (const auto& known : views()) {
                if (known.name == view.name) view.readTables = known.readTables;
            }
            // Issued as one statement: without the closing semicolon of the stored text.
            std::string_view statement = shapes[at].statement;
            if (statement.ends_with(';')) statement.remove_suffix(1);
            view.createStatement = std::string(statement);
            out.push_back(std::move(view));
            break;
        }
        case HistoryEntityKind::Index: {
            const HistoryIndex& index = indexes[at];
            const std::string_view statement = index.statement;
            const auto open = statement.find('(');
            const auto close = statement.rfind(')');
            out.push_back({SchemaEntityKind::Index, std::string(index.name), std::string(index.table),
                           splitColumns(statement.substr(open + 1, close - open - 1)), {}, std::string(statement)});
            break;
        }
        }
    }
    return out;
}

}  // namespace

const std::vector<SchemaEntity>& allSchemaEntities() {
    static const std::vector<SchemaEntity> entities = buildEntities();
    return entities;
}

const TableInfo* declaredTable(std::string_view name) {
    static const std::map<std::string_view, const TableInfo*> byName = [] {
        std::map<std::string_view, const TableInfo*> map;
        for (const TableInfo* table : currentTables()) map.emplace(table->name, table);
        return map;
    }();
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

std::vector<std::string> splitColumns(std::string_view joined) {
    std::vector<std::string> out;
    while (!joined.empty()) {
        const auto comma = joined.find(", ");
        out.emplace_back(joined.substr(0, comma));
        joined = comma == std::string_view::npos ? std::string_view{} : joined.substr(comma + 2);
    }
    return out;
}

}  // namespace brelo::db
