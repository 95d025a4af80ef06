#pragma once

#include "app/database/generated/enums.h"

#include <optional>
#include <string>
#include <string_view>

// The parsers and getters that belong to the enumerations themselves.

namespace brelo::db {

// Upper-cased, then the first code that equals it; `unknown` otherwise.
SalesChannelEnum salesChannelFromRaw(std::string_view text);
// Null or empty gives none; otherwise upper-cased and matched against the codes.
std::optional<OrderStatusEnum> orderStatusFromRaw(const std::optional<std::string>& text);
std::optional<PaymentStatusEnum> paymentStatusFromRaw(const std::optional<std::string>& text);
// Exact lookup among the payment codes; `cash` otherwise.
PaymentMethodEnum stringToPaymentType(std::string_view text);
// Exact; `unknown` otherwise.
NavigationTabType navigationTabTypeFromJson(std::string_view text);
ToolbarActionType toolbarActionTypeFromString(std::string_view text);
// Exact; `primary` otherwise.
ToolbarActionZone toolbarActionZoneFromString(std::string_view text);
std::optional<TaxonomySlugEnum> taxonomySlugFromString(std::string_view text);
// `usb` when the lower-cased text is "usb"; `network` otherwise (null included).
PrinterConnectionTypeEnum printerConnectionTypeFromString(const std::optional<std::string>& text);
// Null gives `listed`; otherwise lower-cased and matched.
std::optional<BxgyPoolEnum> bxgyPoolFromString(const std::optional<std::string>& text);
// Null gives `unit`; otherwise lower-cased and matched.
std::optional<BxgyCountByEnum> bxgyCountByFromString(const std::optional<std::string>& text);
// Exact, case-sensitive.
std::optional<BxgyRewardTypeEnum> bxgyRewardTypeFromString(std::string_view text);
// "EUR" exactly; anything else throws std::invalid_argument("Invalid json value: <value>").
CurrencyEnum currencyFromJson(std::string_view text);
// Members by their device-configuration JSON codes, unknown codes reading as `unknown`.
CheckoutActionEnum checkoutActionFromJson(std::string_view text);
RefundPayoutMethodEnum refundPayoutMethodFromJson(std::string_view text);
CustomerFieldEnum customerFieldFromJson(std::string_view text);

// The display label: "ONLINE STORE" for `onlineStore`, "Unknown" for `unknown`, else the code.
std::string salesChannelLabel(SalesChannelEnum channel);
// "in" or "out".
std::string_view cashMovementDirection(CashMovementTypeEnum type);

}  // namespace brelo::db
