#include "app/analytics/pos_events.h"

#include <set>

namespace brelo {

std::string valueOf(StaffSignInMethod method) {
    switch (method) {
    case StaffSignInMethod::pin: return "pin";
    case StaffSignInMethod::ibutton: return "ibutton";
    case StaffSignInMethod::noPin: return "no_pin";
    case StaffSignInMethod::maintenance: return "maintenance";
    }
    return "pin";
}

std::string valueOf(StaffSignOutReason reason) {
    switch (reason) {
    case StaffSignOutReason::manual: return "manual";
    case StaffSignOutReason::idle: return "idle";
    case StaffSignOutReason::afterSale: return "after_sale";
    case StaffSignOutReason::ibuttonRemoved: return "ibutton_removed";
    case StaffSignOutReason::ibuttonSwitched: return "ibutton_switched";
    case StaffSignOutReason::storageCleared: return "storage_cleared";
    }
    return "manual";
}

std::string toString(StaffSignInMethod method) {
    static const char* names[] = {"pin", "ibutton", "noPin", "maintenance"};
    return std::string("StaffSignInMethod.") + names[static_cast<int>(method)];
}

std::string toString(StaffSignOutReason reason) {
    static const char* names[] = {"manual", "idle", "afterSale", "ibuttonRemoved", "ibuttonSwitched", "storageCleared"};
    return std::string("StaffSignOutReason.") + names[static_cast<int>(reason)];
}

namespace pos_events {
AnalyticsEvent staffSignedIn(StaffSignInMethod method) { return {"staff_signed_in", {{"method", valueOf(method)}}}; }
AnalyticsEvent staffSignedOut(StaffSignOutReason reason) { return {"staff_signed_out", {{"reason", valueOf(reason)}}}; }
AnalyticsEvent orderOpened(bool hasTable) { return {"order_opened", {{"has_table", hasTable}}}; }
AnalyticsEvent orderPaid(const std::string& method, std::int64_t paymentCount) {
    return {"order_paid", {{"method", method}, {"payment_count", paymentCount}}};
}
AnalyticsEvent orderRefunded(const std::string& method, std::int64_t refundCount) {
    return {"order_refunded", {{"method", method}, {"refund_count", refundCount}}};
}
AnalyticsEvent xReportRun(const std::string& printer) { return {"x_report_run", {{"printer", printer}}}; }
AnalyticsEvent zReportRun(const std::string& printer) { return {"z_report_run", {{"printer", printer}}}; }
AnalyticsEvent tillSessionClosed() { return {"till_session_closed", AnalyticsProperties::object()}; }
}  // namespace pos_events

std::string _snakeCase(const std::string& name) {
    std::string out;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out.push_back('_');
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {
std::string methodOf(const std::vector<const AnalyticsTransaction*>& transactions) {
    std::set<std::string> methods;
    for (const auto* transaction : transactions) methods.insert(transaction->paymentMethod);
    if (methods.empty()) return "none";
    if (methods.size() > 1) return "mixed";
    return _snakeCase(*methods.begin());
}
}  // namespace

AnalyticsEvent orderClosedEvent(const std::vector<AnalyticsTransaction>& transactions) {
    std::vector<const AnalyticsTransaction*> refunds;
    std::vector<const AnalyticsTransaction*> purchases;
    for (const auto& transaction : transactions) {
        if (transaction.type == AnalyticsTransaction::Type::refund) refunds.push_back(&transaction);
        if (transaction.type == AnalyticsTransaction::Type::purchase) purchases.push_back(&transaction);
    }
    if (!refunds.empty()) return pos_events::orderRefunded(methodOf(refunds), static_cast<std::int64_t>(refunds.size()));
    return pos_events::orderPaid(methodOf(purchases), static_cast<std::int64_t>(purchases.size()));
}

std::string reportPrinterWord(const std::string& printerType) { return printerType == "rchPrintRt" ? "rch" : "escpos"; }

}  // namespace brelo
