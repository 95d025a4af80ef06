#include "app/network/local_network_certificates.h"

#include <QtCore/QCryptographicHash>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslError>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace brelo {

bool isLocalNetworkHost(const std::string& host) {
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.size() >= 6 && lower.compare(lower.size() - 6, 6, ".local") == 0) return true;
    QString text = QString::fromStdString(lower);
    if (text.startsWith('[') && text.endsWith(']')) text = text.mid(1, text.size() - 2);
    QHostAddress address;
    if (!address.setAddress(text)) return false;
    if (address.isLoopback() || address.isLinkLocal()) return true;
    if (address.protocol() != QAbstractSocket::IPv4Protocol) return false;
    const quint32 v4 = address.toIPv4Address();
    const quint32 first = v4 >> 24;
    const quint32 second = (v4 >> 16) & 0xff;
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}

std::string sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

namespace {

std::string keyOf(const std::string& host, int port) {
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::string(CertificatePinStore::kKeyPrefix) + lower + ":" + std::to_string(port);
}

}  // namespace

std::optional<CertificatePin> CertificatePinStore::find(const std::string& host, int port) const {
    const auto stored = _preferences->getString(keyOf(host, port));
    if (!stored) return std::nullopt;
    const auto json = nlohmann::json::parse(*stored, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("sha256") || !json["sha256"].is_string()) {
        // An unreadable pin is kept as a pin nothing matches, never as "no pin".
        return CertificatePin{host, port, "", 0};
    }
    return CertificatePin{host, port, json["sha256"].get<std::string>(), json.value("recorded_at", std::int64_t{0})};
}

void CertificatePinStore::record(const std::string& host, int port, const std::string& sha256) {
    const nlohmann::json json = {{"host", host}, {"port", port}, {"sha256", sha256}, {"recorded_at", _clock.nowMicros()}};
    _preferences->setString(keyOf(host, port), json.dump());
}

void CertificatePinStore::clear(const std::string& host, int port) {
    _preferences->remove(keyOf(host, port));
}

bool CertificatePinStore::acceptSelfSignedCertOnLocalNetwork(const QByteArray& certificateDer, const std::string& host,
                                                             int port) {
    if (!isLocalNetworkHost(host) || certificateDer.isEmpty()) return false;
    const std::string fingerprint = sha256Hex(certificateDer);
    if (const auto pin = find(host, port)) return pin->sha256 == fingerprint;
    record(host, port, fingerprint);
    return true;
}

void CertificatePinStore::applyTo(QNetworkReply* reply) {
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this, reply](const QList<QSslError>& errors) {
        QByteArray der;
        for (const QSslError& error : errors) {
            if (!error.certificate().isNull()) {
                der = error.certificate().toDer();
                break;
            }
        }
        if (der.isEmpty()) {
            const auto chain = reply->sslConfiguration().peerCertificateChain();
            if (!chain.isEmpty()) der = chain.first().toDer();
        }
        const QUrl url = reply->url();
        if (acceptSelfSignedCertOnLocalNetwork(der, url.host().toStdString(), url.port(443))) reply->ignoreSslErrors();
    });
}

}  // namespace brelo
