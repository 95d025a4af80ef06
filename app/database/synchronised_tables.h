#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace brelo::db {

// The tables whose local writes reach the back office: every write to one of them is captured
// into the sync outbox, and the cloud sync downloads, wipes and audits the same set. They are
// the tables flagged `sync=<position>` in app/database/schema/*.schema.
const std::vector<std::string>& synchronisedTableList();  // in their fixed order
bool isSynchronisedTable(std::string_view table);         // exact, case-sensitive

}  // namespace brelo::db
