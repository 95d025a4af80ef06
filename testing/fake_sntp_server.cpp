#include "testing/fake_sntp_server.h"

#include "app/services/time_service.h"

#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>

#include <stdexcept>

namespace brelo::testing {

namespace {

std::int64_t readMicros(const QByteArray& bytes, int position) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + position;
    const std::uint64_t seconds = (std::uint64_t(p[0]) << 24) | (std::uint64_t(p[1]) << 16) | (std::uint64_t(p[2]) << 8) | p[3];
    const std::uint64_t fraction = (std::uint64_t(p[4]) << 24) | (std::uint64_t(p[5]) << 16) | (std::uint64_t(p[6]) << 8) | p[7];
    // Rounded to the nearest microsecond, so a written time reads back exactly.
    return (std::int64_t(seconds) - ntp::kSecondsFrom1900To1970) * 1000000 +
           std::int64_t((fraction * 1000000 + (1ULL << 31)) >> 32);
}

}  // namespace

FakeSntpServer::FakeSntpServer(QObject* parent) : QObject(parent), _socket(new QUdpSocket(this)) {
    if (!_socket->bind(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("The fake SNTP server cannot bind: " + _socket->errorString().toStdString());
    }
    connect(_socket, &QUdpSocket::readyRead, this, &FakeSntpServer::onReadable);
}

FakeSntpServer::~FakeSntpServer() = default;

quint16 FakeSntpServer::port() const {
    return _socket->localPort();
}

void FakeSntpServer::onReadable() {
    while (_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket->receiveDatagram();
        const QByteArray request = datagram.data();
        _requests.push_back(request);
        if (request.size() < 48) continue;
        const std::int64_t t1 = readMicros(request, 40);
        for (const auto& shape : _replies) {
            QByteArray reply(48, '\0');
            reply[0] = char((shape.leap << 6) | (4 << 3) | shape.mode);
            reply[1] = char(shape.stratum);
            reply.replace(24, 8, request.mid(40, 8));
            if (shape.wrongOriginate) reply[31] = char(reply[31] ^ 0x5a);
            ntp::writeTimestamp(reply, 32, t1 + shape.receiveAfterRequest.count());
            ntp::writeTimestamp(reply, 40, t1 + shape.transmitAfterRequest.count());
            _socket->writeDatagram(reply.left(shape.length), datagram.senderAddress(), datagram.senderPort());
        }
    }
}

}  // namespace brelo::testing
