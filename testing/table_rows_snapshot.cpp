#include "testing/table_rows_snapshot.h"

#include "app/database/executor.h"

#include <type_traits>
#include <variant>

namespace brelo::testing {

std::vector<std::string> tableRowsSnapshot(db::Executor& executor, const std::vector<std::string>& tables) {
    std::vector<std::string> rows;
    for (const auto& table : tables) {
        for (const auto& row : executor.runSelect("SELECT * FROM " + table + " ORDER BY 1", {}).values) {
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

}  // namespace brelo::testing
