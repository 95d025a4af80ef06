#include "testing/loopback_http_server.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

#include <gtest/gtest.h>

namespace brelo::testing {
namespace {

struct Reply {
    int status;
    QByteArray body;
    QNetworkReply::NetworkError error;
};

Reply send(QNetworkAccessManager& network, const QByteArray& verb, const QUrl& url, const QByteArray& body = {}) {
    return QCoro::waitFor([&]() -> QCoro::Task<Reply> {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        request.setRawHeader("X-BRELO-USER", "42");
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
        co_await reply.get();
        co_return Reply{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                        reply->error()};
    }());
}

TEST(LoopbackHttpServerTest, ListensOnLoopbackOnly) {
    LoopbackHttpServer server;
    EXPECT_EQ(server.baseUrl().host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(server.port(), 0);
}

TEST(LoopbackHttpServerTest, RecordsRequestsAndAnswersThroughTheHandler) {
    LoopbackHttpServer server;
    server.setHandler([](const HttpRequest& request) {
        if (request.path() == "/api/pos/v1/ping") return HttpResponse::json(200, {{"ok", true}});
        return HttpResponse::json(422, {{"message", "The name is required."}});
    });
    QNetworkAccessManager network;
    const Reply ok = send(network, "GET", server.baseUrl().resolved(QUrl("/api/pos/v1/ping?x=1")));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, QByteArray(R"({"ok":true})"));
    // Second request on the same kept-alive connection, with a body.
    const Reply refused = send(network, "POST", server.baseUrl().resolved(QUrl("/api/pos/v1/orders")),
                               R"({"b":1,"a":2})");
    EXPECT_EQ(refused.status, 422);

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/api/pos/v1/ping?x=1");
    EXPECT_EQ(server.requests()[0].header("x-brelo-user"), "42");
    EXPECT_EQ(server.requests()[1].method, "POST");
    EXPECT_EQ(server.requests()[1].json().dump(), R"({"b":1,"a":2})");
}

TEST(LoopbackHttpServerTest, RawRepliesSimulateATornResponse) {
    LoopbackHttpServer server;
    server.setHandler([](const HttpRequest&) {
        HttpResponse torn;
        torn.raw = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"id\":";
        return torn;
    });
    QNetworkAccessManager network;
    const Reply reply = send(network, "GET", server.baseUrl().resolved(QUrl("/x")));
    EXPECT_NE(reply.error, QNetworkReply::NoError);
}

}  // namespace
}  // namespace brelo::testing
