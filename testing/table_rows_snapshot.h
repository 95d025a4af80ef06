#pragma once

// Every row of the named tables as text ("table|value|value…", NULL for an absent value), in
// the order of each table's first column: what a test compares before and after an operation
// that must leave the stored rows exactly as they were.

#include <string>
#include <vector>

namespace brelo::db {
class Executor;
}

namespace brelo::testing {

std::vector<std::string> tableRowsSnapshot(db::Executor& executor, const std::vector<std::string>& tables);

}  // namespace brelo::testing
