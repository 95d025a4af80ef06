#include "testing/loopback_http_server.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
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
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

constexpr const char* kBufferProperty = "brelo_buffer";
constexpr const char* kClosingProperty = "brelo_closing";

struct RequestHead {
    HttpRequest request;
    qsizetype bodyLength = 0;
    int errorStatus = 0;  // set when the head cannot be read
    QByteArray error;
};

bool isToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool isDigits(const QByteArray& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the request line and header lines of `head` (without the blank line after them).
RequestHead parseHead(const QByteArray& head) {
    RequestHead out;
    auto fail = [&out](int status, QByteArray why) {
        out.errorStatus = status;
        out.error = std::move(why);
        return out;
    };
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty() ||
        !requestLine[2].startsWith("HTTP/1.")) {
        return fail(400, "malformed request line");
    }
    out.request.method = requestLine[0];
    out.request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const auto colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon))) return fail(400, "malformed header line");
        out.request.headers.append(qMakePair(line.left(colon), line.mid(colon + 1).trimmed()));
    }
    if (!out.request.header("Transfer-Encoding").isEmpty()) return fail(411, "chunked bodies are not supported");
    QByteArray length;
    for (const auto& [key, value] : out.request.headers) {
        if (key.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
        if (!isDigits(value) || value.size() > 12 || (!length.isNull() && value != length)) {
            return fail(400, "bad Content-Length");
        }
        length = value;
    }
    out.bodyLength = length.isNull() ? 0 : length.toLongLong();
    return out;
}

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

void LoopbackHttpServer::setReadingPaused(bool paused) {
    _paused = paused;
    if (paused) return;
    // What arrived while paused waits in the sockets: read it as if it had just come.
    for (auto* socket : _server->findChildren<QTcpSocket*>()) {
        QMetaObject::invokeMethod(
            this, [this, s = QPointer<QTcpSocket>(socket)] { if (s) onReadable(s); }, Qt::QueuedConnection);
    }
}

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        ++_connections;
        // A small read buffer: while reading is paused the sender's window fills up.
        socket->setReadBufferSize(16 * 1024);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
    if (_paused) return;
    const QByteArray chunk = socket->readAll();
    _bytesReceived += chunk.size();
    // A connection being closed after a rejected request reads nothing more.
    if (socket->property(kClosingProperty).toBool()) return;
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + chunk;
    for (;;) {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0 && buffer.size() <= maxHeaderBytes) break;
        if (headerEnd < 0 || headerEnd > maxHeaderBytes) return reject(socket, 431, "request header too large");
        RequestHead head = parseHead(buffer.left(headerEnd));
        if (head.errorStatus != 0) return reject(socket, head.errorStatus, head.error);
        const qsizetype total = headerEnd + 4 + head.bodyLength;
        if (buffer.size() < total) break;
        HttpRequest& request = head.request;
        request.body = buffer.mid(headerEnd + 4, head.bodyLength);
        buffer.remove(0, total);

        _requests.push_back(request);
        const HttpResponse response = _handler(request);
        const bool close = !response.raw.isEmpty() ||
                           request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        if (response.hold) continue;
        if (response.delay.count() > 0 || response.drop) {
            // Deferred (a drop too): the socket must outlive this read loop.
            QTimer::singleShot(response.delay, this, [this, target = QPointer<QTcpSocket>(socket), response, close] {
                if (target) answer(target, response, close);
            });
            continue;
        }
        answer(socket, response, close);
        if (close) return;
    }
    socket->setProperty(kBufferProperty, buffer);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const HttpResponse& response, bool close) {
    if (response.drop) {
        socket->abort();
        return;
    }
    socket->write(response.raw.isEmpty() ? serialise(response) : response.raw);
    if (close) {
        socket->setProperty(kClosingProperty, true);
        socket->disconnectFromHost();
    }
}

void LoopbackHttpServer::reject(QTcpSocket* socket, int status, const QByteArray& why) {
    HttpResponse response = HttpResponse::text(status, why);
    response.headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    socket->write(serialise(response));
    socket->setProperty(kClosingProperty, true);
    socket->setProperty(kBufferProperty, QByteArray());
    socket->disconnectFromHost();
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
