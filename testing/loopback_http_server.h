#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QUrl>

#include <nlohmann/json.hpp>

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

    static HttpResponse json(int status, const nlohmann::ordered_json& body);
    static HttpResponse text(int status, const QByteArray& body);
};

// An HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for fakes of outside peers. It records
// every request and answers through the handler, on the test's event loop.
class LoopbackHttpServer : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    QUrl baseUrl() const;

    void setHandler(Handler handler) { _handler = std::move(handler); }
    const std::vector<HttpRequest>& requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    static QByteArray serialise(const HttpResponse& response);

    QTcpServer* _server;
    Handler _handler;
    std::vector<HttpRequest> _requests;
};

}  // namespace brelo::testing
