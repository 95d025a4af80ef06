#pragma once

// The till's routes: every screen reached by a location, with its page kind and, inside the
// signed-in shell, the branch whose stack it belongs to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brelo {

enum class PageKind {
    noTransition,    // replaces the previous screen at once
    slideFromBelow,  // offset (0, 1), 300 ms ease-out-cubic both ways
    slideFromRight,  // offset (1, 0)
};

// The shell's branches; `none` for the routes outside the shell.
enum class ShellBranch { none = -1, shop = 0, settings = 1, login = 2 };

// A QML type by its module and name: the screen a route shows is instantiated by it.
struct QmlTypeName {
    std::string module;
    std::string name;
    bool operator==(const QmlTypeName&) const = default;
};

// The stand-in of a screen not built yet; it shows the route's screen name.
inline const QmlTypeName kPlaceholderScreenType{"Brelo.App", "RoutePlaceholder"};

struct RouteDefinition {
    std::string path;
    std::string name;    // only the four top-level routes outside the shell have one
    std::string screen;  // the screen shown
    PageKind page = PageKind::noTransition;
    ShellBranch branch = ShellBranch::none;
    bool saleGate = false;  // wrapped in the till-session sale gate
    // Opened on top of the current screen (push) rather than gone to.
    bool pushed = false;
    // The QML type of the screen.
    QmlTypeName qmlType = kPlaceholderScreenType;
};

inline constexpr const char* kLogViewerPath = "/debug/logs";

// The 22 routes, in table order: the shell's branches (shop: 16, settings: 1, login: 1), then
// the initial-sync, offline-block, start-up and kiosk screens.
const std::vector<RouteDefinition>& appRoutes();

// The path of a location (without its query).
std::string_view locationPath(std::string_view location);

// The route of a location's path, or null.
const RouteDefinition* findRoute(std::string_view location);

// The initial location of a shell branch.
std::string branchInitialLocation(ShellBranch branch);

// The invoice editor's route data.
struct InvoiceScreenRouteData {
    std::string orderId;
    std::optional<std::string> invoiceId;

    // "/pos/invoice?order-id=…[&invoice-id=…]", values query-encoded.
    std::string location() const;
    // Throws std::invalid_argument when the location has no "order-id".
    static InvoiceScreenRouteData fromLocation(std::string_view location);
};

}  // namespace brelo
