#include "app/features/ordering/presentation/order_utils/sale_ports.h"

#include "app/features/ordering/presentation/order/order_event.h"

namespace brelo::ordering {

QCoro::Task<void> SalePorts::askDiscountApproval(DiscountApprovalRequest) { co_return; }

OrderToast successToast(std::string message) {
    return OrderToast{"Success!", std::move(message), OrderToastKind::success, 5, std::nullopt, {}};
}

OrderToast warningToast(std::string message, std::string title) {
    return OrderToast{std::move(title), std::move(message), OrderToastKind::warning, 5, std::nullopt, {}};
}

OrderToast infoToast(std::string message, std::string title) {
    return OrderToast{std::move(title), std::move(message), OrderToastKind::info, 5, std::nullopt, {}};
}

}  // namespace brelo::ordering
