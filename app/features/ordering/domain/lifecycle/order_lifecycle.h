#pragma once

// The rules and refusals of an order's lifecycle that need no storage: the order-reference
// barcode, whether an order is held, and the cashier-facing refusals of parking, retrieving
// and settling orders.

#include "app/features/order_storage/domain/order_models.h"
#include "app/kernel/user_visible_exception.h"

#include <optional>
#include <string>
#include <string_view>

namespace brelo::ordering {

using order_storage::OrderModel;

// The permission needed to take back a parked sale, and the one to delete it.
inline constexpr const char* kParkedSaleRetrievePermission = "pos.parked_sale.retrieve";
inline constexpr const char* kParkedSaleDeletePermission = "pos.parked_sale.delete";

// An order reference printed as a barcode: "QZOR:" followed by the order id.
struct Barcode {
    static std::string orderRefCode(std::string_view orderId);
    // The order id of a scanned order reference ("QZOR:" then 26 to 36 letters, digits or
    // dashes, nothing else); none for any other code.
    static std::optional<std::string> orderRefId(std::string_view code);
};

// An order is held when it has a table, a delivery type, a sales channel other than the till's
// (no channel counts as the till's) or an invoice. A plain counter sale is not held.
bool isHeldOrder(const OrderModel& order);

// Taking back (or deleting) a parked sale without the permission.
class ParkedSaleDeniedException : public UserVisibleException {
public:
    // "You don't have permission to open parked sales. Ask a manager to open it."
    static const ParkedSaleDeniedException& retrieve();
    // "You don't have permission to delete parked sales. Ask a manager to delete it."
    static const ParkedSaleDeniedException& remove();

private:
    explicit ParkedSaleDeniedException(std::string message);
};

}  // namespace brelo::ordering
