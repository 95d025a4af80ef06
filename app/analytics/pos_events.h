#pragma once

// The till's product-analytics events and the rules that derive them.

#include "brelo_analytics/analytics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

enum class StaffSignInMethod { pin, ibutton, noPin, maintenance };
enum class StaffSignOutReason { manual, idle, afterSale, ibuttonRemoved, ibuttonSwitched, storageCleared };

// The wire value ("no_pin") and the text form ("StaffSignInMethod.noPin").
std::string valueOf(StaffSignInMethod method);
std::string valueOf(StaffSignOutReason reason);
std::string toString(StaffSignInMethod method);
std::string toString(StaffSignOutReason reason);

namespace pos_events {
AnalyticsEvent staffSignedIn(StaffSignInMethod method);
AnalyticsEvent staffSignedOut(StaffSignOutReason reason);
AnalyticsEvent orderOpened(bool hasTable);
AnalyticsEvent orderPaid(const std::string& method, std::int64_t paymentCount);
AnalyticsEvent orderRefunded(const std::string& method, std::int64_t refundCount);
AnalyticsEvent xReportRun(const std::string& printer);
AnalyticsEvent zReportRun(const std::string& printer);
AnalyticsEvent tillSessionClosed();
}  // namespace pos_events

// What the events need of a payment transaction: its type and its payment method's name.
struct AnalyticsTransaction {
    enum class Type { purchase, refund, other };
    Type type = Type::purchase;
    std::string paymentMethod;  // the method's name, such as "loyaltyPoints"
};

// "order_refunded" when any refund is among the transactions, else "order_paid".
AnalyticsEvent orderClosedEvent(const std::vector<AnalyticsTransaction>& transactions);
// "rch" for the RCH fiscal printer type ("rchPrintRt"), else "escpos".
std::string reportPrinterWord(const std::string& printerType);
// "loyaltyPoints" -> "loyalty_points".
std::string _snakeCase(const std::string& name);

}  // namespace brelo
