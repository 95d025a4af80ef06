#include "app/database/synchronised_tables.h"

#include "app/database/generated/schema_catalog.h"

namespace brelo::db {

// The list is the tables flagged `sync=<position>` in the schema description, in that order.
const std::vector<std::string>& synchronisedTableList() {
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> out;
        out.reserve(synchronisedTables().size());
        for (const TableInfo* table : synchronisedTables()) out.emplace_back(table->name);
        return out;
    }();
    return tables;
}

bool isSynchronisedTable(std::string_view table) {
    static const std::unordered_set<std::string_view> set = [] {
        std::unordered_set<std::string_view> out;
        for (const auto& name : synchronisedTableList()) out.insert(name);
        return out;
    }();
    return set.count(table) > 0;
}

}  // namespace brelo::db
