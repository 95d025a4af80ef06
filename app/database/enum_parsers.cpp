#include "app/database/enum_parsers.h"

#include <stdexcept>

namespace brelo::db {

SalesChannelEnum salesChannelFromRaw(std::string_view text) {
    return matchEnum<SalesChannelEnum>(text, CodeMatch::Upper).value_or(SalesChannelEnum::unknown);
}

std::optional<OrderStatusEnum> orderStatusFromRaw(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return matchEnum<OrderStatusEnum>(*text, CodeMatch::Upper);
}

std::optional<PaymentStatusEnum> paymentStatusFromRaw(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return matchEnum<PaymentStatusEnum>(*text, CodeMatch::Upper);
}

PaymentMethodEnum stringToPaymentType(std::string_view text) {
    return matchEnum<PaymentMethodEnum>(text, CodeMatch::Exact).value_or(PaymentMethodEnum::cash);
}

NavigationTabType navigationTabTypeFromJson(std::string_view text) {
    return matchEnum<NavigationTabType>(text, CodeMatch::Exact).value_or(NavigationTabType::unknown);
}

ToolbarActionType toolbarActionTypeFromString(std::string_view text) {
    return matchEnum<ToolbarActionType>(text, CodeMatch::Exact).value_or(ToolbarActionType::unknown);
}

ToolbarActionZone toolbarActionZoneFromString(std::string_view text) {
    return matchEnum<ToolbarActionZone>(text, CodeMatch::Exact).value_or(ToolbarActionZone::primary);
}

std::optional<TaxonomySlugEnum> taxonomySlugFromString(std::string_view text) {
    return matchEnum<TaxonomySlugEnum>(text, CodeMatch::Exact);
}

PrinterConnectionTypeEnum printerConnectionTypeFromString(const std::optional<std::string>& text) {
    return text && lowerAscii(*text) == "usb" ? PrinterConnectionTypeEnum::usb : PrinterConnectionTypeEnum::network;
}

std::optional<BxgyPoolEnum> bxgyPoolFromString(const std::optional<std::string>& text) {
    if (!text) return BxgyPoolEnum::listed;
    return matchEnum<BxgyPoolEnum>(*text, CodeMatch::Lower);
}

std::optional<BxgyCountByEnum> bxgyCountByFromString(const std::optional<std::string>& text) {
    if (!text) return BxgyCountByEnum::unit;
    return matchEnum<BxgyCountByEnum>(*text, CodeMatch::Lower);
}

std::optional<BxgyRewardTypeEnum> bxgyRewardTypeFromString(std::string_view text) {
    return matchEnum<BxgyRewardTypeEnum>(text, CodeMatch::Exact);
}

CurrencyEnum currencyFromJson(std::string_view text) {
    if (text == "EUR") return CurrencyEnum::euro;
    throw std::invalid_argument("Invalid json value: " + std::string(text));
}

CheckoutActionEnum checkoutActionFromJson(std::string_view text) {
    return matchEnum<CheckoutActionEnum>(text, CodeMatch::Exact).value_or(CheckoutActionEnum::unknown);
}

RefundPayoutMethodEnum refundPayoutMethodFromJson(std::string_view text) {
    return matchEnum<RefundPayoutMethodEnum>(text, CodeMatch::Exact).value_or(RefundPayoutMethodEnum::unknown);
}

CustomerFieldEnum customerFieldFromJson(std::string_view text) {
    return matchEnum<CustomerFieldEnum>(text, CodeMatch::Exact).value_or(CustomerFieldEnum::unknown);
}

std::string salesChannelLabel(SalesChannelEnum channel) {
    switch (channel) {
    case SalesChannelEnum::onlineStore: return "ONLINE STORE";
    case SalesChannelEnum::unknown: return "Unknown";
    default: return std::string(enumCode(channel));
    }
}

std::string_view cashMovementDirection(CashMovementTypeEnum type) {
    switch (type) {
    case CashMovementTypeEnum::cashRefund:
    case CashMovementTypeEnum::payOut:
    case CashMovementTypeEnum::deposit: return "out";
    default: return "in";
    }
}

}  // namespace brelo::db
