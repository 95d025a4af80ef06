#include "testing/loopback_http_server.h"

#include "testing/process_events_until.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpSocket>
#include <qcoro/qcoronetworkreply.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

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

// What a plain socket got back for the bytes it sent: the answer, and whether the server
// closed the connection.
struct RawExchange {
    QByteArray answer;
    bool closedByServer = false;
};

// Sends `bytes` on a new connection; with `hangUp` the client closes its side right after.
// Waits until the server closes the connection or `wait` passed.
RawExchange exchangeRaw(const LoopbackHttpServer& server, const QByteArray& bytes, bool hangUp,
                        std::chrono::milliseconds wait = std::chrono::milliseconds(500)) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    EXPECT_TRUE(socket.waitForConnected(5000));
    RawExchange out;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { out.answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { out.closedByServer = !hangUp; });
    socket.write(bytes);
    socket.flush();
    if (hangUp) {
        socket.disconnectFromHost();
        processEventsFor(std::chrono::milliseconds(100));
    } else {
        processEventsUntil([&] { return out.closedByServer; }, wait);
    }
    socket.disconnect();  // closing it on the way out is not the server's doing
    return out;
}

struct MalformedCase {
    const char* name;
    QByteArray bytes;
    bool hangUp;              // the client closes its side after sending
    QByteArray statusLine;    // the server's answer; empty: none (the connection just ends)
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class LoopbackHttpServerMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(LoopbackHttpServerMalformedTest, IsRefusedOrDroppedAndTheNextRequestIsServed) {
    const MalformedCase& c = GetParam();
    LoopbackHttpServer server;
    int handled = 0;
    server.setHandler([&](const HttpRequest&) {
        ++handled;
        return HttpResponse::json(200, {{"ok", true}});
    });

    const RawExchange bad = exchangeRaw(server, c.bytes, c.hangUp);
    if (c.statusLine.isEmpty()) {
        EXPECT_TRUE(bad.answer.isEmpty()) << bad.answer.toStdString();
    } else {
        EXPECT_TRUE(bad.answer.startsWith(c.statusLine + "\r\n")) << bad.answer.toStdString();
        EXPECT_TRUE(bad.closedByServer);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(server.requests().empty());

    QNetworkAccessManager network;
    const Reply next = send(network, "POST", server.baseUrl().resolved(QUrl("/next")), R"({"n":1})");
    EXPECT_EQ(next.status, 200);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path(), "/next");
    EXPECT_EQ(server.requests()[0].body, R"({"n":1})");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackHttpServerMalformedTest,
    ::testing::Values(
        MalformedCase{"torn header: the connection ends inside the head",
                      "POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le", true, {}},
        MalformedCase{"torn header: a header line without a colon",
                      "GET /x HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", false, "HTTP/1.1 400 Bad Request"},
        MalformedCase{"torn request line", "GET /x\r\nHost: 127.0.0.1\r\n\r\n", false, "HTTP/1.1 400 Bad Request"},
        MalformedCase{"not HTTP at all", "\x16\x03\x01\x02\x01\r\n\r\n", false, "HTTP/1.1 400 Bad Request"},
        MalformedCase{"Content-Length not a number",
                      "POST /x HTTP/1.1\r\nContent-Length: ten\r\n\r\n0123456789", false, "HTTP/1.1 400 Bad Request"},
        MalformedCase{"negative Content-Length", "POST /x HTTP/1.1\r\nContent-Length: -5\r\n\r\n", false,
                      "HTTP/1.1 400 Bad Request"},
        MalformedCase{"two different Content-Lengths",
                      "POST /x HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false,
                      "HTTP/1.1 400 Bad Request"},
        MalformedCase{"a chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
                      false, "HTTP/1.1 411 Length Required"},
        MalformedCase{"a head that never ends", "GET /x HTTP/1.1\r\nX-Pad: " + QByteArray(70 * 1024, 'a'), false,
                      "HTTP/1.1 431 Request Header Fields Too Large"},
        MalformedCase{"a body cut short", "POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", true, {}}));

TEST(LoopbackHttpServerTest, AKeptAliveConnectionReadsPipelinedRequestsAndAnswersInOrder) {
    LoopbackHttpServer server;
    server.setHandler([](const HttpRequest& request) { return HttpResponse::text(200, request.body); });
    const RawExchange out = exchangeRaw(server,
                                        "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nonePOST /b HTTP/1.1\r\n"
                                        "content-length: 3\r\nConnection: close\r\n\r\ntwo",
                                        false);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].path(), "/b");
    EXPECT_LT(out.answer.indexOf("\r\n\r\none"), out.answer.indexOf("\r\n\r\ntwo"));
    EXPECT_TRUE(out.closedByServer);  // the second asked to close
}

TEST(LoopbackHttpServerTest, ADelayedAnswerLetsTheNextConnectionThroughAndADropEndsItsOwn) {
    using namespace std::chrono_literals;
    LoopbackHttpServer server;
    server.setHandler([](const HttpRequest& request) {
        HttpResponse response = HttpResponse::text(200, request.path());
        if (request.path() == "/slow") response.delay = 300ms;
        if (request.path() == "/drop") response.drop = true;
        if (request.path() == "/hold") response.hold = true;
        return response;
    });
    QNetworkAccessManager network;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> slow(network.get(QNetworkRequest(server.baseUrl().resolved(QUrl("/slow")))));
    const Reply fast = send(network, "GET", server.baseUrl().resolved(QUrl("/fast")));
    EXPECT_EQ(fast.body, "/fast");
    EXPECT_FALSE(slow->isFinished());
    ASSERT_TRUE(processEventsUntil([&] { return slow->isFinished(); }));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(slow->readAll(), "/slow");

    const Reply dropped = send(network, "GET", server.baseUrl().resolved(QUrl("/drop")));
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
    const RawExchange held = exchangeRaw(server, "GET /hold HTTP/1.1\r\n\r\n", false, 300ms);
    EXPECT_TRUE(held.answer.isEmpty());
    EXPECT_FALSE(held.closedByServer) << held.answer.toStdString();
    EXPECT_EQ(server.requests().back().path(), "/hold");
}

TEST(LoopbackHttpServerTest, PausedReadingHoldsRequestsBackUntilResumed) {
    LoopbackHttpServer server;
    server.setHandler([](const HttpRequest&) { return HttpResponse::text(200, "late"); });
    server.setReadingPaused(true);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("POST /x HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody");
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(server.bytesReceived(), 0);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.connections(), 1);

    server.setReadingPaused(false);
    ASSERT_TRUE(processEventsUntil([&] { return answer.endsWith("late"); })) << answer.toStdString();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "body");
    EXPECT_GT(server.bytesReceived(), 4);
}

}  // namespace
}  // namespace brelo::testing
