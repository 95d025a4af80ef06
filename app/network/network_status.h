#pragma once

// Whether the till has a network at all (an interface of a usable kind is up), as a quick
// answer and as a stream of real transitions, and the state holder the screens watch.
// Neither probes the back office.

#include "app/platform/connectivity.h"
#include "app/utils/bloc.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace brelo {

class NetworkStatus {
public:
    virtual ~NetworkStatus() = default;
    // Throws when the platform check fails.
    virtual QCoro::Task<bool> isOnline() = 0;
    // Calls `listener` on each transition between online and offline.
    virtual int subscribeOnlineChanges(std::function<void(bool online)> listener) = 0;
    virtual void unsubscribeOnlineChanges(int id) = 0;
};

class ConnectivityNetworkStatus final : public NetworkStatus {
public:
    explicit ConnectivityNetworkStatus(std::shared_ptr<Connectivity> connectivity);
    ~ConnectivityNetworkStatus() override;
    QCoro::Task<bool> isOnline() override;
    int subscribeOnlineChanges(std::function<void(bool online)> listener) override;
    void unsubscribeOnlineChanges(int id) override;

private:
    struct Listener {
        std::function<void(bool)> callback;
        int connectivityId = 0;
        std::optional<ConnectionKinds> lastKinds;
        std::optional<bool> lastOnline;
    };
    std::shared_ptr<Connectivity> _connectivity;
    std::map<int, std::shared_ptr<Listener>> _listeners;
    int _nextId = 0;
};

struct OnOnline {
    bool operator==(const OnOnline&) const = default;
};
struct OnOffline {
    bool operator==(const OnOffline&) const = default;
};
using InternetConnectivityEvent = std::variant<OnOnline, OnOffline>;

struct InternetConnectivityState {
    enum class Kind { initial, online, offline };
    Kind kind = Kind::initial;

    static InternetConnectivityState initial() { return {Kind::initial}; }
    static InternetConnectivityState online() { return {Kind::online}; }
    static InternetConnectivityState offline() { return {Kind::offline}; }
    // Only the offline state; initial is not offline.
    bool isOffline() const { return kind == Kind::offline; }
    bool operator==(const InternetConnectivityState&) const = default;
    std::string toString() const;
};

class InternetConnectivityBloc : public Bloc<InternetConnectivityEvent, InternetConnectivityState> {
public:
    explicit InternetConnectivityBloc(std::shared_ptr<Connectivity> connectivity);
    ~InternetConnectivityBloc() override;

private:
    std::shared_ptr<Connectivity> _connectivity;
    int _subscription = 0;
    std::optional<ConnectionKinds> _lastKinds;
};

}  // namespace brelo
