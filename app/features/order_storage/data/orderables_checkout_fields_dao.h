#pragma once

#include "app/database/executor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::order_storage {
struct OrderableCheckoutFieldWithCheckOutFieldDTO;
}

namespace brelo::db::daos {

// The checkout-field values of order lines ("orderables_checkout_fields"), one row per line
// and field. Each operation is one statement without a transaction of its own.
class OrderablesCheckoutFieldsDao {
public:
    OrderablesCheckoutFieldsDao() = delete;

    // A new value row with a new 26-character id; no value stores NULL, the times stay NULL.
    // Answers the row id of the insert.
    static std::int64_t create(Executor& executor, std::int64_t checkoutFieldId, const std::optional<std::string>& value,
                               const std::string& orderableId);
    // `value` and `updated_at` now of the line's rows of the field; answers how many changed
    // (0 inserts nothing).
    static std::int64_t edit(Executor& executor, const Clock& clock, std::int64_t checkoutFieldId,
                             const std::string& value, const std::string& orderableId);
    // The values of one line with their fields, in SQLite's order. A value whose field row is
    // missing (or names none) is left out, so the line still opens.
    static std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO> getOrderableCheckoutFields(
        Executor& executor, const std::string& orderableId);
    // The same for several lines; an empty list runs nothing.
    static std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO> getCheckoutFields(
        Executor& executor, const std::vector<std::string>& orderableIds);
};

}  // namespace brelo::db::daos
