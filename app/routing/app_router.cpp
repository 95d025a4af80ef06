#include "app/routing/app_router.h"

#include "app/analytics/till_analytics.h"

#include "app/utils/spawn.h"

namespace brelo {

void RouterRefreshStream::attachCloudSyncBloc(CloudSyncStateSource& source) {
    _subscription.reset();
    _subscription = source.subscribe([notify = _notify] { notify(); });
}

AppRouter::AppRouter(std::shared_ptr<LogSink> log, QObject* parent, AnalyticsSource analytics)
    : QObject(parent), _log(std::move(log)), _refresh([this] { spawn(refresh(), "router refresh"); }) {
    // No initial location of its own: the router starts at "/", the initial-sync screen.
    _history.push_back("/");
    _screenTracker = std::make_shared<PosScreenTracker>(
        [this] { return currentLocation(); },
        [analytics = std::move(analytics)](const std::string& screenName) {
            if (auto target = analytics ? analytics() : nullptr) spawn(target->screen(screenName), "screen view");
        });
    addRouteListener([tracker = _screenTracker](const std::string&) { tracker->_onRouteChanged(); });
}

void AppRouter::setRootNavigator(QObject* navigator) {
    if (_rootNavigator == navigator) return;
    _rootNavigator = navigator;
    Q_EMIT rootNavigatorChanged();
}

void AppRouter::setCloudSyncBloc(std::shared_ptr<CloudSyncStateSource> cloudSync) {
    _cloudSync = std::move(cloudSync);
    if (_cloudSync) _refresh.attachCloudSyncBloc(*_cloudSync);
}

std::string AppRouter::currentLocation() const {
    if (_activeBranch < 0) return _outside.back();
    const auto& stack = _branches[static_cast<std::size_t>(_activeBranch)];
    return stack.empty() ? branchInitialLocation(static_cast<ShellBranch>(_activeBranch)) : stack.back();
}

QString AppRouter::screen() const {
    const RouteDefinition* route = findRoute(currentLocation());
    return route ? QString::fromStdString(route->screen) : QString();
}

QString AppRouter::screenModule() const {
    const RouteDefinition* route = findRoute(currentLocation());
    return route ? QString::fromStdString(route->qmlType.module) : QString();
}

QString AppRouter::screenType() const {
    const RouteDefinition* route = findRoute(currentLocation());
    return route ? QString::fromStdString(route->qmlType.name) : QString();
}

int AppRouter::branch() const {
    return _activeBranch;
}

bool AppRouter::saleGate() const {
    const RouteDefinition* route = findRoute(currentLocation());
    return route && route->saleGate;
}

int AppRouter::pageKind() const {
    const RouteDefinition* route = findRoute(currentLocation());
    return route ? static_cast<int>(route->page) : 0;
}

bool AppRouter::canPop() const {
    if (_activeBranch < 0) return _outside.size() > 1;
    return _branches[static_cast<std::size_t>(_activeBranch)].size() > 1;
}

QCoro::Task<void> AppRouter::go(std::string location) {
    co_await navigate(std::move(location), Mode::go);
}

QCoro::Task<void> AppRouter::push(std::string location) {
    co_await navigate(std::move(location), Mode::push);
}

QCoro::Task<void> AppRouter::refresh() {
    co_await navigate(currentLocation(), Mode::refresh);
}

void AppRouter::goTo(const QString& location) {
    spawn(go(location.toStdString()), "navigation");
}

void AppRouter::pushLocation(const QString& location) {
    spawn(push(location.toStdString()), "navigation");
}

void AppRouter::pop() {
    auto& stack = _activeBranch < 0 ? _outside : _branches[static_cast<std::size_t>(_activeBranch)];
    if (stack.size() <= 1) return;
    ++_generation;
    stack.pop_back();
    const std::string location = currentLocation();
    _history.push_back(location);
    Q_EMIT locationChanged();
    for (const auto& listener : _listeners) listener(location);
}

void AppRouter::goBranch(int branch) {
    if (branch < 0 || branch > 2) return;
    const auto& stack = _branches[static_cast<std::size_t>(branch)];
    const std::string target = stack.empty() ? branchInitialLocation(static_cast<ShellBranch>(branch)) : stack.back();
    spawn(navigate(target, Mode::branch), "navigation");
}

void AppRouter::addRouteListener(std::function<void(const std::string&)> listener) {
    _listeners.push_back(std::move(listener));
}

QCoro::Task<std::optional<std::string>> AppRouter::resolve(std::string location) {
    for (int step = 0; step < kRedirectLimit; ++step) {
        _log->log(LogLevel::verbose, "Router :: redirect check for " + location);
        std::optional<CloudSyncGateState> state;
        if (_cloudSync) state = _cloudSync->current();
        if (auto redirect = globalRedirect(state, location)) {
            location = *redirect;
            continue;
        }
        // The bootstrap gate lets "/" through without any further gate.
        if (state && state->needsBootstrapRecovery) co_return location;
        RouteGuards guards(_sources);
        std::optional<std::string> redirect = co_await guards.routeGate(location);
        if (!redirect) co_return location;
        location = *redirect;
    }
    co_return std::nullopt;
}

QCoro::Task<void> AppRouter::navigate(std::string location, Mode mode) {
    const std::uint64_t generation = ++_generation;
    const std::string requested = location;
    std::optional<std::string> target = co_await resolve(std::move(location));
    // A newer navigation started while the gates ran: it wins.
    if (generation != _generation) co_return;
    if (!target) {
        _log->log(LogLevel::error, "Router :: too many redirects for " + requested);
        Q_EMIT navigationFailed(QString::fromStdString(requested), QStringLiteral("redirect loop"));
        co_return;
    }
    if (!findRoute(*target)) {
        _log->log(LogLevel::error, "Router :: no route for " + *target);
        Q_EMIT navigationFailed(QString::fromStdString(*target), QStringLiteral("no route"));
        co_return;
    }
    if (mode == Mode::refresh && *target == currentLocation()) co_return;
    // A redirect makes the result a location of its own, gone to rather than pushed.
    show(*target, *target == requested ? mode : Mode::go);
}

void AppRouter::show(const std::string& location, Mode mode) {
    const RouteDefinition* route = findRoute(location);
    const int branch = static_cast<int>(route->branch);
    if (mode == Mode::branch && branch >= 0) {
        // Back to a branch: it shows the screen it was left on, its stack kept.
        auto& stack = _branches[static_cast<std::size_t>(branch)];
        _activeBranch = branch;
        if (stack.empty() || stack.back() != location) stack = {location};
    } else if (mode == Mode::push) {
        auto& stack = _activeBranch < 0 ? _outside : _branches[static_cast<std::size_t>(_activeBranch)];
        stack.push_back(location);
    } else if (branch < 0) {
        _activeBranch = -1;
        _outside = {location};
    } else {
        _activeBranch = branch;
        _branches[static_cast<std::size_t>(branch)] = {location};
    }
    _history.push_back(location);
    _log->log(LogLevel::info, "Route :: " + location);
    Q_EMIT locationChanged();
    for (const auto& listener : _listeners) listener(location);
}

}  // namespace brelo
