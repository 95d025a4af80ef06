#pragma once

#include "app/database/sql_value.h"

#include <string>
#include <string_view>

namespace brelo::db::daos {

// The one rule by which the working tables of open orders (split cart, removed discounts,
// buy-X-get-Y offer sources) are cleaned: an order is finished when its row in "orders" or in
// the replica "local_slave_orders" is deleted, paid, completed or cancelled. An order id
// without a row in either table is not finished.
//
// The SQL condition that `orderIdColumn` (a column reference written by code, never outside
// input) names a finished order; its three codes are appended to `args` for each table.
std::string finishedOrderCondition(std::string_view orderIdColumn, SqlArgs& args);

}  // namespace brelo::db::daos
