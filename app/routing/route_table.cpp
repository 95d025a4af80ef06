#include "app/routing/route_table.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <stdexcept>

namespace brelo {

namespace {

RouteDefinition shop(std::string path, std::string screen, PageKind page = PageKind::noTransition, bool saleGate = false,
                     bool pushed = false) {
    return RouteDefinition{std::move(path), "", std::move(screen), page, ShellBranch::shop, saleGate, pushed};
}

}  // namespace

const std::vector<RouteDefinition>& appRoutes() {
    static const std::vector<RouteDefinition> routes = {
        shop("/pos/pay", "PosPayScreen", PageKind::slideFromBelow, false, true),
        shop("/pos/invoice", "InvoiceScreen", PageKind::slideFromBelow, false, true),
        shop("/pos/register", "RegisterScreen", PageKind::noTransition, true),
        shop("/pos/service", "TableManagementScreen", PageKind::noTransition, true),
        shop("/pos/reservations", "ReservationsScreen"),
        shop("/pos/deliveries", "DeliveryOrdersScreen"),
        shop("/pos/timetracking", "TimeTrackingScreen"),
        shop("/pos/customers", "CustomersScreen"),
        shop("/pos/pickup-board", "PickupBoardScreen"),
        shop("/pos/companies", "CompaniesScreen"),
        shop("/pos/invoices", "InvoicesScreen"),
        shop("/pos/orders", "RecentOrdersScreen"),
        shop("/pos/price-checker", "PriceCheckerScreen"),
        shop("/pos/analytics", "AnalyticsScreen"),
        shop("/pos/till-session", "TillSessionScreen"),
        shop(kLogViewerPath, "LogViewerScreen", PageKind::slideFromRight, false, true),
        RouteDefinition{"/pos/settings", "", "SettingsScreen", PageKind::noTransition, ShellBranch::settings},
        RouteDefinition{"/pos/login", "", "LoginScreen", PageKind::noTransition, ShellBranch::login},
        RouteDefinition{"/", "pos-initial-sync", "InitialSyncScreen"},
        RouteDefinition{"/offline-blocked", "pos-offline-blocked", "OfflineHardBlockScreen"},
        RouteDefinition{"/init-app", "pos-app-init", "InitAppScreen", PageKind::noTransition, ShellBranch::none, false,
                        false, QmlTypeName{"Brelo.App", "InitAppScreen"}},
        RouteDefinition{"/kiosk/pickup-board", "pickup-board-kiosk", "PickupBoardKioskScreen"},
    };
    return routes;
}

std::string_view locationPath(std::string_view location) {
    const auto cut = location.find_first_of("?#");
    return cut == std::string_view::npos ? location : location.substr(0, cut);
}

const RouteDefinition* findRoute(std::string_view location) {
    const std::string_view path = locationPath(location);
    for (const auto& route : appRoutes()) {
        if (route.path == path) return &route;
    }
    return nullptr;
}

std::string branchInitialLocation(ShellBranch branch) {
    switch (branch) {
    case ShellBranch::shop:
        return "/pos/register";
    case ShellBranch::settings:
        return "/pos/settings";
    case ShellBranch::login:
        return "/pos/login";
    case ShellBranch::none:
        break;
    }
    return "/";
}

std::string InvoiceScreenRouteData::location() const {
    const auto encode = [](const std::string& value) {
        return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
    };
    std::string location = "/pos/invoice?order-id=" + encode(orderId);
    if (invoiceId) location += "&invoice-id=" + encode(*invoiceId);
    return location;
}

InvoiceScreenRouteData InvoiceScreenRouteData::fromLocation(std::string_view location) {
    const QUrl url(QString::fromUtf8(location.data(), static_cast<qsizetype>(location.size())));
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("order-id"))) {
        throw std::invalid_argument("The invoice location has no \"order-id\"");
    }
    InvoiceScreenRouteData data;
    data.orderId = query.queryItemValue(QStringLiteral("order-id"), QUrl::FullyDecoded).toStdString();
    if (query.hasQueryItem(QStringLiteral("invoice-id"))) {
        data.invoiceId = query.queryItemValue(QStringLiteral("invoice-id"), QUrl::FullyDecoded).toStdString();
    }
    return data;
}

}  // namespace brelo
