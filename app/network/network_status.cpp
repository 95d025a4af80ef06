#include "app/network/network_status.h"

namespace brelo {

ConnectivityNetworkStatus::ConnectivityNetworkStatus(std::shared_ptr<Connectivity> connectivity)
    : _connectivity(std::move(connectivity)) {}

ConnectivityNetworkStatus::~ConnectivityNetworkStatus() {
    for (const auto& [id, listener] : _listeners) _connectivity->unsubscribe(listener->connectivityId);
}

QCoro::Task<bool> ConnectivityNetworkStatus::isOnline() {
    const ConnectionKinds kinds = co_await _connectivity->check();
    co_return hasNetwork(kinds);
}

int ConnectivityNetworkStatus::subscribeOnlineChanges(std::function<void(bool online)> listener) {
    const int id = ++_nextId;
    auto entry = std::make_shared<Listener>();
    entry->callback = std::move(listener);
    std::weak_ptr<Listener> weak = entry;
    entry->connectivityId = _connectivity->subscribe([weak](const ConnectionKinds& kinds) {
        auto self = weak.lock();
        if (!self) return;
        if (self->lastKinds == kinds) return;  // the same set reported again
        self->lastKinds = kinds;
        const bool online = hasNetwork(kinds);
        if (self->lastOnline == online) return;  // no transition
        self->lastOnline = online;
        self->callback(online);
    });
    _listeners.emplace(id, std::move(entry));
    return id;
}

void ConnectivityNetworkStatus::unsubscribeOnlineChanges(int id) {
    auto it = _listeners.find(id);
    if (it == _listeners.end()) return;
    _connectivity->unsubscribe(it->second->connectivityId);
    _listeners.erase(it);
}

std::string InternetConnectivityState::toString() const {
    switch (kind) {
    case Kind::initial: return "InternetConnectivityState.initial()";
    case Kind::online: return "InternetConnectivityState.online()";
    case Kind::offline: return "InternetConnectivityState.offline()";
    }
    return {};
}

InternetConnectivityBloc::InternetConnectivityBloc(std::shared_ptr<Connectivity> connectivity)
    : Bloc(InternetConnectivityState::initial()), _connectivity(std::move(connectivity)) {
    on<OnOnline>([](const OnOnline&, Emitter& emit) -> QCoro::Task<void> {
        emit(InternetConnectivityState::online());
        co_return;
    }, RunMode::Sequential);
    on<OnOffline>([](const OnOffline&, Emitter& emit) -> QCoro::Task<void> {
        emit(InternetConnectivityState::offline());
        co_return;
    }, RunMode::Sequential);
    _subscription = _connectivity->subscribe([this](const ConnectionKinds& kinds) {
        if (isClosed() || _lastKinds == kinds) return;
        _lastKinds = kinds;
        if (hasNetwork(kinds)) {
            add(OnOnline{});
        } else {
            add(OnOffline{});
        }
    });
}

InternetConnectivityBloc::~InternetConnectivityBloc() {
    _connectivity->unsubscribe(_subscription);
}

}  // namespace brelo
