#include "testing/fake_back_office.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <stdexcept>

namespace brelo::testing {

namespace {

QByteArray serialise(const HttpResponse& response) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    bool hasLength = false;
    for (const auto& [key, value] : response.headers) {
        out += key + ": " + value + "\r\n";
        hasLength = hasLength || key.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength) out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n" + response.body;
    return out;
}

}  // namespace

FakeReply FakeReply::raw(int status, QByteArray contentType, QByteArray body) {
    HttpResponse response;
    response.status = status;
    if (!contentType.isEmpty()) response.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    response.body = std::move(body);
    return {response};
}

FakeBackOffice::FakeBackOffice(QObject* parent) : QObject(parent), _server(new QTcpServer(this)) {
    if (!_server->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("The fake back office cannot listen: " + _server->errorString().toStdString());
    }
    connect(_server, &QTcpServer::newConnection, this, &FakeBackOffice::onConnection);
}

FakeBackOffice::~FakeBackOffice() = default;

quint16 FakeBackOffice::port() const {
    return _server->serverPort();
}

QUrl FakeBackOffice::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void FakeBackOffice::script(const QByteArray& method, const QByteArray& path, std::vector<FakeReply> replies) {
    auto& queue = _scripts[method + ' ' + path];
    queue.clear();
    for (auto& reply : replies) queue.push_back(std::move(reply));
}

void FakeBackOffice::setReadingPaused(bool paused) {
    _paused = paused;
    if (!paused) {
        for (auto* socket : _server->findChildren<QTcpSocket*>()) {
            QMetaObject::invokeMethod(this, [this, s = QPointer<QTcpSocket>(socket)] { if (s) onReadable(s); }, Qt::QueuedConnection);
        }
    }
}

std::vector<RecordedRequest> FakeBackOffice::requestsTo(const QByteArray& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : _requests) {
        if (request.path() == path) found.push_back(request);
    }
    return found;
}

void FakeBackOffice::onConnection() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        socket->setParent(_server);
        // A small read buffer: while reading is paused the sender's window fills up.
        socket->setReadBufferSize(16 * 1024);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.erase(socket);
            socket->deleteLater();
        });
    }
}

void FakeBackOffice::onReadable(QTcpSocket* socket) {
    if (_paused) return;
    const QByteArray chunk = socket->readAll();
    QByteArray& buffer = _buffers[socket];
    buffer += chunk;
    _bytesReceived += chunk.size();
    for (;;) {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        RecordedRequest request;
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.append(qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()));
        }
        if (request.target.startsWith("http://")) {
            const QUrl url(QString::fromLatin1(request.target));
            request.host = url.host().toLatin1();
            request.target = url.path(QUrl::FullyEncoded).toLatin1();
            if (url.hasQuery()) request.target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        } else {
            request.host = request.header("Host");
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        const qsizetype total = headerEnd + 4 + length;
        if (buffer.size() < total) return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, total);
        _requests.push_back(request);
        answer(socket, request);
    }
}

void FakeBackOffice::answer(QTcpSocket* socket, const RecordedRequest& request) {
    auto it = _scripts.find(request.method + ' ' + request.path());
    FakeReply reply{HttpResponse::text(404, "not scripted")};
    if (it != _scripts.end() && !it->second.empty()) {
        reply = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
    }
    QPointer<QTcpSocket> target(socket);
    auto send = [target, reply] {
        if (!target) return;
        if (reply.drop) {
            target->abort();
            return;
        }
        target->write(serialise(reply.response));
    };
    if (reply.delay.count() > 0 || reply.drop) {
        // Dropping a connection is deferred: the socket must outlive the read loop.
        QTimer::singleShot(reply.delay, this, send);
    } else {
        send();
    }
}

}  // namespace brelo::testing
