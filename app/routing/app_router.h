#pragma once

// The till's router: the current location, the shell's branch stacks and the gates every
// navigation passes. Screens reach it as a QML object; code reaches it through the service
// registry.

#include "app/routing/route_guards.h"
#include "app/routing/route_table.h"
#include "app/utils/log_sink.h"
#include "brelo_analytics/analytics.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {

class PosScreenTracker;

// The cloud sync's state as the router follows it.
class CloudSyncStateSource {
public:
    virtual ~CloudSyncStateSource() = default;
    virtual CloudSyncGateState current() const = 0;
    // Calls `onState` for every new state until the returned token is dropped.
    virtual std::shared_ptr<void> subscribe(std::function<void()> onState) = 0;
};

// Re-runs the router's gates whenever the attached cloud sync emits a state; holds at most
// one subscription.
class RouterRefreshStream {
public:
    explicit RouterRefreshStream(std::function<void()> notify) : _notify(std::move(notify)) {}
    void attachCloudSyncBloc(CloudSyncStateSource& source);

private:
    std::function<void()> _notify;
    std::shared_ptr<void> _subscription;
};

class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The service registry makes the router.")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString screen READ screen NOTIFY locationChanged)
    // The QML type of the screen: its module and its name (empty without a route).
    Q_PROPERTY(QString screenModule READ screenModule NOTIFY locationChanged)
    Q_PROPERTY(QString screenType READ screenType NOTIFY locationChanged)
    Q_PROPERTY(int branch READ branch NOTIFY locationChanged)
    Q_PROPERTY(bool inShell READ inShell NOTIFY locationChanged)
    Q_PROPERTY(bool saleGate READ saleGate NOTIFY locationChanged)
    Q_PROPERTY(int pageKind READ pageKind NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
    // The root item that shows the routed screens, set by the root screen while it is shown;
    // code outside any screen parents its sheets and dialogs to it.
    Q_PROPERTY(QObject* rootNavigator READ rootNavigator WRITE setRootNavigator NOTIFY rootNavigatorChanged)
public:
    static constexpr int kRedirectLimit = 10;

    // Where the screen tracker sends the screen views (product analytics).
    using AnalyticsSource = std::function<std::shared_ptr<Analytics>()>;

    // Registers the screen tracker of product analytics as a route listener: every change of
    // location reports the screen it shows to `analytics`.
    explicit AppRouter(std::shared_ptr<LogSink> log, QObject* parent = nullptr, AnalyticsSource analytics = appAnalytics);

    // None while no root screen is shown (or after it was destroyed).
    QObject* rootNavigator() const { return _rootNavigator.data(); }
    void setRootNavigator(QObject* navigator);

    // Sources of the per-route gates; set by the subsystems that own them.
    RouteGuardSources& guardSources() { return _sources; }

    // Follows the cloud sync's states: each one re-runs the gates for the current location.
    void setCloudSyncBloc(std::shared_ptr<CloudSyncStateSource> cloudSync);

    QString location() const { return QString::fromStdString(currentLocation()); }
    QString screen() const;
    QString screenModule() const;
    QString screenType() const;
    int branch() const;
    bool inShell() const { return branch() >= 0; }
    bool saleGate() const;
    int pageKind() const;
    bool canPop() const;

    std::string currentLocation() const;
    // Every location shown so far, for tests and the route log.
    const std::vector<std::string>& history() const { return _history; }

    // Makes `location` the current one after the gates (switching branch or screen).
    QCoro::Task<void> go(std::string location);
    // Puts `location` on top of the current screen after the gates.
    QCoro::Task<void> push(std::string location);
    // Runs the gates again for the current location.
    QCoro::Task<void> refresh();

    Q_INVOKABLE void goTo(const QString& location);
    Q_INVOKABLE void pushLocation(const QString& location);
    Q_INVOKABLE void pop();
    // Switches the shell to a branch, showing the screen it was left on.
    Q_INVOKABLE void goBranch(int branch);

    // Called after every change of the current location.
    void addRouteListener(std::function<void(const std::string& location)> listener);

Q_SIGNALS:
    void locationChanged();
    void rootNavigatorChanged();
    // A navigation whose redirects did not settle or whose location has no route.
    void navigationFailed(const QString& location, const QString& reason);

private:
    enum class Mode { go, push, refresh, branch };
    QCoro::Task<void> navigate(std::string location, Mode mode);
    // The location the gates settle on, or none when they looped.
    QCoro::Task<std::optional<std::string>> resolve(std::string location);
    void show(const std::string& location, Mode mode);

    std::shared_ptr<LogSink> _log;
    RouteGuardSources _sources;
    std::shared_ptr<CloudSyncStateSource> _cloudSync;
    RouterRefreshStream _refresh;
    // The screens outside the shell have a stack of their own; each branch keeps its stack.
    std::vector<std::string> _outside{"/"};
    std::array<std::vector<std::string>, 3> _branches;
    int _activeBranch = -1;
    std::uint64_t _generation = 0;
    std::vector<std::string> _history;
    std::vector<std::function<void(const std::string&)>> _listeners;
    std::shared_ptr<PosScreenTracker> _screenTracker;
    QPointer<QObject> _rootNavigator;
};

}  // namespace brelo
