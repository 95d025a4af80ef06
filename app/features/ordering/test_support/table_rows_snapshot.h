#pragma once

// Every row of the named tables as text ("table|value|value…", NULL for an absent value), in
// the order of each table's first column: what a test compares before and after an operation
// that must leave the stored rows exactly as they were.

#include "app/database/executor.h"

#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace brelo::ordering::testing {

inline std::vector<std::string> tableRowsSnapshot(db::Executor& executor, std::initializer_list<const char*> tables) {
    std::vector<std::string> rows;
    for (const char* table : tables) {
        for (const auto& row : executor.runSelect(std::string("SELECT * FROM ") + table + " ORDER BY 1", {}).values) {
            std::string text = table;
            for (const auto& value : row) {
                text += '|';
                std::visit(
                    [&text](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<V, std::monostate>) text += "NULL";
                        else if constexpr (std::is_same_v<V, std::string>) text += v;
                        else text += std::to_string(v);
                    },
                    value);
            }
            rows.push_back(std::move(text));
        }
    }
    return rows;
}

}  // namespace brelo::ordering::testing
