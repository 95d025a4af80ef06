#include "app/features/ordering/domain/lifecycle/order_lifecycle.h"

namespace brelo::ordering {

namespace {
constexpr std::string_view kOrderRefPrefix = "QZOR:";

bool isOrderRefCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
}  // namespace

std::string Barcode::orderRefCode(std::string_view orderId) {
    std::string code(kOrderRefPrefix);
    code.append(orderId);
    return code;
}

std::optional<std::string> Barcode::orderRefId(std::string_view code) {
    if (!code.starts_with(kOrderRefPrefix)) return std::nullopt;
    const std::string_view id = code.substr(kOrderRefPrefix.size());
    if (id.size() < 26 || id.size() > 36) return std::nullopt;
    for (char c : id) {
        if (!isOrderRefCharacter(c)) return std::nullopt;
    }
    return std::string(id);
}

bool isHeldOrder(const OrderModel& order) {
    const bool otherChannel = order.salesChannel && *order.salesChannel != db::SalesChannelEnum::pos;
    return order.tableId.has_value() || order.deliveryTypeId.has_value() || otherChannel || order.invoiceId.has_value();
}

ParkedSaleDeniedException::ParkedSaleDeniedException(std::string message)
    : UserVisibleException("ParkedSaleDeniedException", std::move(message), std::string("Permission needed"), true) {}

const ParkedSaleDeniedException& ParkedSaleDeniedException::retrieve() {
    static const ParkedSaleDeniedException instance(
        "You don't have permission to open parked sales. Ask a manager to open it.");
    return instance;
}

const ParkedSaleDeniedException& ParkedSaleDeniedException::remove() {
    static const ParkedSaleDeniedException instance(
        "You don't have permission to delete parked sales. Ask a manager to delete it.");
    return instance;
}

}  // namespace brelo::ordering
