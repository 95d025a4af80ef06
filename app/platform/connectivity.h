#pragma once

// The operating system's view of the network: which kinds of connection are up, and a
// report whenever that set changes.

#include "app/utils/clock.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brelo {

enum class ConnectionKind { mobile, wifi, ethernet, vpn, bluetooth, other, none };
using ConnectionKinds = std::set<ConnectionKind>;

// Whether a set of connection kinds counts as having a network: mobile, wifi or ethernet.
bool hasNetwork(const ConnectionKinds& kinds);

class Connectivity {
public:
    virtual ~Connectivity() = default;
    // The current set; throws when the platform cannot tell.
    virtual QCoro::Task<ConnectionKinds> check() = 0;
    // Calls `listener` with every change report; returns an id for unsubscribe().
    virtual int subscribe(std::function<void(const ConnectionKinds&)> listener) = 0;
    virtual void unsubscribe(int id) = 0;
};

// Reads the machine's network interfaces (up, running, with an address other than loopback
// and link-local) and polls them every few seconds for changes.
class InterfaceConnectivity final : public Connectivity {
public:
    explicit InterfaceConnectivity(Clock& clock, std::chrono::milliseconds pollInterval = std::chrono::seconds(5));
    QCoro::Task<ConnectionKinds> check() override;
    int subscribe(std::function<void(const ConnectionKinds&)> listener) override;
    void unsubscribe(int id) override;

    static ConnectionKinds currentKinds();

private:
    void poll();

    Clock& _clock;
    std::chrono::milliseconds _interval;
    std::unique_ptr<TimerHandle> _timer;
    std::map<int, std::function<void(const ConnectionKinds&)>> _listeners;
    int _nextId = 0;
};

// A connectivity whose reports a test sends by hand.
class ManualConnectivity final : public Connectivity {
public:
    QCoro::Task<ConnectionKinds> check() override;
    int subscribe(std::function<void(const ConnectionKinds&)> listener) override;
    void unsubscribe(int id) override { _listeners.erase(id); }
    // Sets the current set and reports it to every listener.
    void report(ConnectionKinds kinds);
    void setFailing(bool failing) { _failing = failing; }

private:
    ConnectionKinds _current{ConnectionKind::none};
    bool _failing = false;
    std::map<int, std::function<void(const ConnectionKinds&)>> _listeners;
    int _nextId = 0;
};

// This machine's IPv4 interface addresses, loopback and link-local ones left out.
std::vector<std::string> machineIPv4Addresses();

}  // namespace brelo
