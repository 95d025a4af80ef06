#include "testing/loopback_http_server.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <stdexcept>

namespace brelo::testing {

namespace {

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

constexpr const char* kBufferProperty = "brelo_buffer";

}  // namespace

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

QByteArray HttpRequest::path() const {
    const auto query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

HttpResponse HttpResponse::json(int status, const nlohmann::ordered_json& body) {
    HttpResponse response;
    response.status = status;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    response.body = QByteArray::fromStdString(body.dump());
    return response;
}

HttpResponse HttpResponse::text(int status, const QByteArray& body) {
    HttpResponse response;
    response.status = status;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    response.body = body;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), _server(new QTcpServer(this)) {
    if (!_server->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("The loopback HTTP server cannot listen: " + _server->errorString().toStdString());
    }
    _handler = [](const HttpRequest&) { return HttpResponse::text(404, "no handler"); };
    connect(_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const {
    return _server->serverPort();
}

QUrl LoopbackHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    for (;;) {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) break;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        HttpRequest request;
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.append(qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()));
        }
        if (!request.header("Transfer-Encoding").isEmpty()) {
            socket->write(serialise(HttpResponse::text(411, "chunked bodies are not supported")));
            socket->disconnectFromHost();
            return;
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        const qsizetype total = headerEnd + 4 + length;
        if (buffer.size() < total) break;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, total);

        _requests.push_back(request);
        const HttpResponse response = _handler(request);
        if (!response.raw.isEmpty()) {
            socket->write(response.raw);
            socket->disconnectFromHost();
            return;
        }
        socket->write(serialise(response));
        if (request.header("Connection").compare("close", Qt::CaseInsensitive) == 0) {
            socket->disconnectFromHost();
            return;
        }
    }
    socket->setProperty(kBufferProperty, buffer);
}

QByteArray LoopbackHttpServer::serialise(const HttpResponse& response) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasLength = false;
    for (const auto& [key, value] : response.headers) {
        out += key + ": " + value + "\r\n";
        hasLength = hasLength || key.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength) out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n" + response.body;
    return out;
}

}  // namespace brelo::testing
