#pragma once

#include "app/database/executor.h"

#include <string>
#include <string_view>
#include <vector>

namespace brelo::db {

// A secondary index: always a plain index, even where its name ends in "_unique".
struct SecondaryIndex {
    std::string_view name;
    std::string_view table;
    std::string_view columns;  // joined by ", ", in index order
};

// The secondary indexes, in the order `configureIndexes` applies them.
const std::vector<SecondaryIndex>& secondaryIndexes();

// "CREATE INDEX IF NOT EXISTS <name> ON <table> (<columns>);"
std::string secondaryIndexStatement(const SecondaryIndex& index);

// Whether every one of `columns` is a column of `table` (false for a missing table and a
// non-empty list).
bool allColumnsExist(Executor& executor, std::string_view table, const std::vector<std::string>& columns);

// Creates every secondary index whose table and columns exist; skips the others. An index
// that already exists under the name is left as it is; nothing is ever dropped.
void configureIndexes(Executor& executor);

}  // namespace brelo::db
