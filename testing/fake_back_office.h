#pragma once

// A fake of the back office: HTTP/1.1 on 127.0.0.1 (an ephemeral port) that records every
// request and answers from scripted replies. A reply may be delayed, the connection may be
// dropped without an answer, and reading may be paused so that an upload stalls.
//
// It also serves as a plain-HTTP proxy: a request whose target is an absolute address
// ("http://acme.brelo.test/api/...") is answered as if sent to that host, and the host is
// recorded, so a client configured with this server as its proxy reaches it under any name.

#include "testing/loopback_http_server.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <chrono>
#include <deque>
#include <map>
#include <vector>

namespace brelo::testing {

struct FakeReply {
    HttpResponse response;
    std::chrono::milliseconds delay{0};
    bool drop = false;  // close the connection without answering

    static FakeReply json(int status, const nlohmann::ordered_json& body) { return {HttpResponse::json(status, body)}; }
    static FakeReply raw(int status, QByteArray contentType, QByteArray body);
    FakeReply after(std::chrono::milliseconds wait) && {
        delay = wait;
        return std::move(*this);
    }
};

struct RecordedRequest : HttpRequest {
    QByteArray host;  // from the absolute target or the Host header
};

// Stands on LoopbackHttpServer: the scripted replies are its handler.
class FakeBackOffice : public QObject {
public:
    explicit FakeBackOffice(QObject* parent = nullptr);
    ~FakeBackOffice() override;

    quint16 port() const { return _http.port(); }
    QUrl baseUrl() const { return _http.baseUrl(); }

    // Replies for "METHOD /path" are taken in order; the last one repeats. Unscripted
    // requests get 404.
    void script(const QByteArray& method, const QByteArray& path, std::vector<FakeReply> replies);
    void reply(const QByteArray& method, const QByteArray& path, FakeReply reply) { script(method, path, {std::move(reply)}); }

    // While paused, nothing is read from new or open connections.
    void setReadingPaused(bool paused) { _http.setReadingPaused(paused); }

    const std::vector<RecordedRequest>& requests() const { return _requests; }
    // The requests whose path is `path`.
    std::vector<RecordedRequest> requestsTo(const QByteArray& path) const;
    // Bytes received so far (counted while they arrive).
    qint64 bytesReceived() const { return _http.bytesReceived(); }

    LoopbackHttpServer& http() { return _http; }

private:
    HttpResponse answer(const HttpRequest& request);

    LoopbackHttpServer _http;
    std::map<QByteArray, std::deque<FakeReply>> _scripts;
    std::vector<RecordedRequest> _requests;
};

}  // namespace brelo::testing
