#include "app/platform/connectivity.h"

#include <QtNetwork/QNetworkInterface>

#include <stdexcept>

namespace brelo {

bool hasNetwork(const ConnectionKinds& kinds) {
    return kinds.count(ConnectionKind::mobile) || kinds.count(ConnectionKind::wifi) || kinds.count(ConnectionKind::ethernet);
}

namespace {

bool usableAddress(const QHostAddress& address) {
    return !address.isLoopback() && !address.isLinkLocal() && !address.isNull();
}

ConnectionKind kindOf(const QNetworkInterface& interface) {
    switch (interface.type()) {
    case QNetworkInterface::Ethernet: return ConnectionKind::ethernet;
    case QNetworkInterface::Wifi: return ConnectionKind::wifi;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ppp: return ConnectionKind::mobile;
    case QNetworkInterface::Virtual: return ConnectionKind::vpn;
    case QNetworkInterface::Ieee802154:
    case QNetworkInterface::SixLoWPAN: return ConnectionKind::bluetooth;
    default: return ConnectionKind::other;
    }
}

}  // namespace

ConnectionKinds InterfaceConnectivity::currentKinds() {
    ConnectionKinds kinds;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (usableAddress(entry.ip())) {
                kinds.insert(kindOf(interface));
                break;
            }
        }
    }
    if (kinds.empty()) kinds.insert(ConnectionKind::none);
    return kinds;
}

InterfaceConnectivity::InterfaceConnectivity(Clock& clock, std::chrono::milliseconds pollInterval)
    : _clock(clock), _interval(pollInterval) {}

QCoro::Task<ConnectionKinds> InterfaceConnectivity::check() {
    co_return currentKinds();
}

int InterfaceConnectivity::subscribe(std::function<void(const ConnectionKinds&)> listener) {
    const int id = ++_nextId;
    _listeners.emplace(id, std::move(listener));
    if (!_timer) _timer = _clock.startPeriodic(_interval, [this] { poll(); });
    return id;
}

void InterfaceConnectivity::unsubscribe(int id) {
    _listeners.erase(id);
    if (_listeners.empty()) _timer.reset();
}

void InterfaceConnectivity::poll() {
    const ConnectionKinds kinds = currentKinds();
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener(kinds);
}

QCoro::Task<ConnectionKinds> ManualConnectivity::check() {
    if (_failing) throw std::runtime_error("The connectivity check failed");
    co_return ConnectionKinds(_current);
}

int ManualConnectivity::subscribe(std::function<void(const ConnectionKinds&)> listener) {
    const int id = ++_nextId;
    _listeners.emplace(id, std::move(listener));
    return id;
}

void ManualConnectivity::report(ConnectionKinds kinds) {
    _current = kinds;
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener(kinds);
}

std::vector<std::string> machineIPv4Addresses() {
    std::vector<std::string> addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || !usableAddress(address)) continue;
        addresses.push_back(address.toString().toStdString());
    }
    return addresses;
}

}  // namespace brelo
