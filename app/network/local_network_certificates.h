#pragma once

// Devices on the venue's own network (card terminals, cash machines) answer HTTPS with
// certificates no public authority signed. Such a host is let through only with the
// certificate first seen for it (trust on first use), pinned per host and port by the
// SHA-256 fingerprint of its DER bytes.

#include "app/utils/clock.h"
#include "app/utils/key_value_store.h"

#include <QtCore/QByteArray>

#include <memory>
#include <optional>
#include <string>

class QNetworkReply;

namespace brelo {

// A name ending in ".local"; a loopback or link-local address; an IPv4 address in 10/8,
// 172.16/12 or 192.168/16. Nothing else (not the name "localhost", not IPv6 unique-local).
bool isLocalNetworkHost(const std::string& host);

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(const QByteArray& bytes);

struct CertificatePin {
    std::string host;
    int port = 0;
    std::string sha256;
    std::int64_t recordedAtMicros = 0;
};

// The pins, one per host and port, kept in the preferences under
// "local_network_cert_pin.<host>:<port>".
class CertificatePinStore {
public:
    static constexpr const char* kKeyPrefix = "local_network_cert_pin.";

    CertificatePinStore(std::shared_ptr<KeyValueStore> preferences, Clock& clock)
        : _preferences(std::move(preferences)), _clock(clock) {}

    std::optional<CertificatePin> find(const std::string& host, int port) const;
    void record(const std::string& host, int port, const std::string& sha256);
    // Forgets the pin of a replaced device.
    void clear(const std::string& host, int port);

    // The decision for a certificate that failed the platform's verification: refuse a
    // host that is not local; accept a pinned host only with its pinned certificate; pin
    // and accept a local host seen for the first time.
    bool acceptSelfSignedCertOnLocalNetwork(const QByteArray& certificateDer, const std::string& host, int port);

    // Installs the decision on a reply: its certificate errors are ignored when accepted,
    // otherwise the reply fails as a refused certificate.
    void applyTo(QNetworkReply* reply);

private:
    std::shared_ptr<KeyValueStore> _preferences;
    Clock& _clock;
};

}  // namespace brelo
