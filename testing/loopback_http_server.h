#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace brelo::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray& name) const;
    QByteArray path() const;
    nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(body.toStdString()); }
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When set, these bytes are sent as they are instead of a well-formed response (for
    // torn or malformed replies), and the connection is closed after them.
    QByteArray raw;
    // The answer leaves after this wait; meanwhile the connection goes on reading and
    // answering the requests behind this one.
    std::chrono::milliseconds delay{0};
    // The connection is closed (after `delay`) without an answer.
    bool drop = false;
    // No answer ever; the connection stays open (for time-outs).
    bool hold = false;

    static HttpResponse json(int status, const nlohmann::ordered_json& body);
    static HttpResponse text(int status, const QByteArray& body);
};

// An HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for fakes of outside peers. It records
// every request and answers through the handler, on the test's event loop.
//
// A request it cannot read (a malformed request line or header line, a bad Content-Length, a
// chunked body, a header over 64 KiB) is answered with a 4xx status and its connection is
// closed; a request whose connection closes before it is complete is dropped unrecorded.
// Either way the server goes on serving other connections.
class LoopbackHttpServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    static constexpr qsizetype maxHeaderBytes = 64 * 1024;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    QUrl baseUrl() const;

    void setHandler(Handler handler) { _handler = std::move(handler); }
    const std::vector<HttpRequest>& requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

    // While paused, nothing is read from new or open connections: with the small read
    // buffer of each connection the sender's window fills up and an upload stalls.
    void setReadingPaused(bool paused);
    // Bytes received so far on every connection (counted as they are read).
    qint64 bytesReceived() const { return _bytesReceived; }
    // Connections accepted so far.
    int connections() const { return _connections; }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpResponse& response, bool close);
    static void reject(QTcpSocket* socket, int status, const QByteArray& why);
    static QByteArray serialise(const HttpResponse& response);

    QTcpServer* _server;
    Handler _handler;
    std::vector<HttpRequest> _requests;
    bool _paused = false;
    qint64 _bytesReceived = 0;
    int _connections = 0;
};

}  // namespace brelo::testing
