#pragma once

// A sale as the till holds it before any of it is stored: its id, the staff member who opened
// it and its currency; the first line added stores its order row.

#include "app/features/ordering/domain/models/order_with_details.h"

#include <string>

namespace brelo::ordering::testing {

inline OrderWithDetails unstoredSale(const std::string& orderId) {
    OrderWithDetails sale;
    sale.order.id = orderId;
    sale.order.placedById = "staff-1";
    sale.order.totalCurrency = db::CurrencyEnum::euro;
    return sale;
}

}  // namespace brelo::ordering::testing
