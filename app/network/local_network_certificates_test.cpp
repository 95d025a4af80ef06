#include "app/network/local_network_certificates.h"
#include "testing/fake_clock.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

namespace brelo {
namespace {

struct TestCertificate {
    QByteArray der;
    QByteArray certificatePem;
    QByteArray keyPem;
};

// A fresh self-signed certificate for `commonName`, made with OpenSSL.
TestCertificate makeCertificate(const char* commonName) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 30);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());

    TestCertificate out;
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    out.der = QByteArray(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    out.certificatePem = QByteArray(data, int(size));
    BIO_free(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    size = BIO_get_mem_data(bio, &data);
    out.keyPem = QByteArray(data, int(size));
    BIO_free(bio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return out;
}

struct HostCase {
    const char* host;
    bool local;
};

void PrintTo(const HostCase& c, std::ostream* out) {
    *out << c.host;
}

class LocalHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(LocalHostTest, IsLocalOnlyForTheVenueNetwork) {
    EXPECT_EQ(isLocalNetworkHost(GetParam().host), GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LocalHostTest,
                         ::testing::Values(HostCase{"till-2.LOCAL", true}, HostCase{"127.0.0.1", true},
                                           HostCase{"169.254.3.4", true}, HostCase{"10.1.2.3", true},
                                           HostCase{"172.16.0.1", true}, HostCase{"172.31.255.255", true},
                                           HostCase{"192.168.1.20", true}, HostCase{"::1", true}, HostCase{"fe80::1", true},
                                           HostCase{"172.32.0.1", false}, HostCase{"192.169.1.1", false},
                                           HostCase{"203.0.113.5", false}, HostCase{"fd00::1", false},
                                           HostCase{"localhost", false}, HostCase{"terminal.example.com", false}));

class CertificatePinTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    std::shared_ptr<MemoryKeyValueStore> preferences = std::make_shared<MemoryKeyValueStore>();
    CertificatePinStore pins{preferences, clock};
};

TEST_F(CertificatePinTest, TheFirstCertificateOfALocalDeviceIsTrustedAndPinned) {
    const auto first = makeCertificate("terminal");
    EXPECT_TRUE(pins.acceptSelfSignedCertOnLocalNetwork(first.der, "192.168.1.20", 8443));
    const auto pin = pins.find("192.168.1.20", 8443);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->sha256, sha256Hex(first.der));
    EXPECT_EQ(pin->sha256.size(), 64u);
    EXPECT_EQ(pin->recordedAtMicros, clock.nowMicros());
    EXPECT_TRUE(pins.acceptSelfSignedCertOnLocalNetwork(first.der, "192.168.1.20", 8443));
}

TEST_F(CertificatePinTest, AnotherCertificateForAPinnedHostAndPortIsRefused) {
    const auto first = makeCertificate("terminal");
    const auto second = makeCertificate("terminal");
    ASSERT_TRUE(pins.acceptSelfSignedCertOnLocalNetwork(first.der, "10.0.0.7", 443));
    EXPECT_FALSE(pins.acceptSelfSignedCertOnLocalNetwork(second.der, "10.0.0.7", 443));
    EXPECT_EQ(pins.find("10.0.0.7", 443)->sha256, sha256Hex(first.der));
    // Each port has its own pin; clearing one lets a replaced device be pinned anew.
    EXPECT_TRUE(pins.acceptSelfSignedCertOnLocalNetwork(second.der, "10.0.0.7", 8443));
    pins.clear("10.0.0.7", 443);
    EXPECT_TRUE(pins.acceptSelfSignedCertOnLocalNetwork(second.der, "10.0.0.7", 443));
}

TEST_F(CertificatePinTest, APublicHostIsRefusedAndNothingIsPinned) {
    const auto certificate = makeCertificate("example");
    EXPECT_FALSE(pins.acceptSelfSignedCertOnLocalNetwork(certificate.der, "203.0.113.5", 443));
    EXPECT_FALSE(pins.acceptSelfSignedCertOnLocalNetwork(certificate.der, "localhost", 443));
    EXPECT_FALSE(pins.find("203.0.113.5", 443));
}

TEST_F(CertificatePinTest, AnUnreadablePinMatchesNothing) {
    const std::string key = "local_network_cert_pin.10.0.0.9:443";
    ASSERT_EQ(key.rfind(CertificatePinStore::kKeyPrefix, 0), 0u);
    preferences->setString(key, "{torn");
    EXPECT_FALSE(pins.acceptSelfSignedCertOnLocalNetwork(makeCertificate("x").der, "10.0.0.9", 443));
}

// A TLS server on 127.0.0.1 presenting a self-signed certificate.
class SelfSignedServer : public QTcpServer {
public:
    explicit SelfSignedServer(TestCertificate certificate) : _certificate(std::move(certificate)) {
        listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return serverPort(); }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* tls = new QSslSocket(this);
        tls->setSocketDescriptor(descriptor);
        tls->setLocalCertificate(QSslCertificate(_certificate.certificatePem));
        tls->setPrivateKey(QSslKey(_certificate.keyPem, QSsl::Rsa));
        QObject::connect(tls, &QSslSocket::readyRead, tls, [tls] {
            if (tls->readAll().contains("\r\n\r\n")) {
                tls->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                tls->disconnectFromHost();
            }
        });
        tls->startServerEncryption();
    }

private:
    TestCertificate _certificate;
};

QNetworkReply::NetworkError fetch(CertificatePinStore& pins, quint16 port) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port))));
    pins.applyTo(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const auto error = reply->error();
    delete reply;
    return error;
}

TEST_F(CertificatePinTest, OverTlsTheFirstDeviceConnectsAndAReplacedOneIsRefused) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS support";
    const auto first = makeCertificate("127.0.0.1");
    SelfSignedServer original(first);
    EXPECT_EQ(fetch(pins, original.port()), QNetworkReply::NoError);
    ASSERT_TRUE(pins.find("127.0.0.1", original.port()));

    // Another device with another certificate on the same address and port.
    const auto second = makeCertificate("127.0.0.1");
    pins.clear("127.0.0.1", original.port());
    pins.record("127.0.0.1", original.port(), sha256Hex(second.der));
    EXPECT_EQ(fetch(pins, original.port()), QNetworkReply::SslHandshakeFailedError);
}

}  // namespace
}  // namespace brelo
