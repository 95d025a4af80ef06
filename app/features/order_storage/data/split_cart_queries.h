#pragma once

// The split-payment cart over a table of order lines: the till's own "orderables" or a
// satellite's "local_slave_orderables" (both have the same columns for these reads). The line
// table is one of those fixed names, never outside text.

#include "app/database/executor.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db::daos {

// The order's cart rows of live, unpaid lines, each quantity capped at its line's.
std::vector<order_storage::SplitCartRow> splitCartOf(Executor& executor, std::string_view lineTable,
                                                     const std::string& orderId);
// What of each live, unpaid line is not in the cart.
std::vector<order_storage::SplitLeftoverRow> splitLeftoverOf(Executor& executor, std::string_view lineTable,
                                                            const std::string& orderId);
// Drops cart rows of lines gone, paid or moved and lowers the others to their line's quantity.
std::int64_t reconcileSplitCartOf(Executor& executor, const Clock& clock, std::string_view lineTable,
                                  const std::string& orderId);

}  // namespace brelo::db::daos
