#include "app/network/api_client.h"
#include "app/network/http_failure_x.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/temp_dir.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtNetwork/QSslSocket>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::FakeBackOffice;
using testing::FakeReply;
using ::testing::HasSubstr;
using ::testing::Not;

class FixedTenant final : public TenantSource {
public:
    std::optional<std::string> tenantHost() const override { return host; }
    std::optional<std::string> host;
};

class FixedUser final : public ActingUserSource {
public:
    std::optional<std::string> selectedUserId() const override { return id; }
    std::optional<std::string> id;
};

class ApiClientTest : public ::testing::Test {
protected:
    ApiClientSettings settings(std::chrono::milliseconds receive = 5000ms) {
        ApiClientSettings s;
        s.scheme = "http://";
        s.domain = "brelo.test";
        s.receiveTimeout = receive;
        s.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.port());
        return s;
    }
    std::unique_ptr<ApiClient> makeClient(ApiClientSettings s) {
        auto client = std::make_unique<ApiClient>(std::move(s), log, reports);
        client->setTenantSource(tenant);
        client->setActingUserSource(user);
        return client;
    }
    std::string allLog() const {
        std::string text;
        for (const auto& entry : log->entries()) text += entry.message + "\n";
        return text;
    }
    template <typename T>
    HttpFailureException failureOf(QCoro::Task<T> task) {
        try {
            awaitTask(std::move(task));
        } catch (const HttpFailureException& e) {
            return e;
        }
        ADD_FAILURE() << "the request did not fail";
        return HttpFailureException(HttpFailure{});
    }

    FakeBackOffice server;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::shared_ptr<MemoryErrorReportSink> reports = std::make_shared<MemoryErrorReportSink>();
    std::shared_ptr<FixedTenant> tenant = std::make_shared<FixedTenant>();
    std::shared_ptr<FixedUser> user = std::make_shared<FixedUser>();
};

TEST_F(ApiClientTest, GoesToTheLandlordUntilTheDeviceHasATenantThenToTheTenant) {
    server.reply("GET", "/api/pos/v1/users", FakeReply::json(200, {{"items", nlohmann::ordered_json::array()}}));
    auto client = makeClient(settings());
    EXPECT_EQ(client->effectiveBaseUrl(), QUrl("http://landlord.brelo.test"));
    EXPECT_FALSE(client->tenantBaseUrl());

    const auto first = awaitTask(client->get("/api/pos/v1/users"));
    EXPECT_EQ(first, (nlohmann::ordered_json{{"items", nlohmann::ordered_json::array()}}));
    tenant->host = "acme.brelo.example";
    awaitTask(client->get("/api/pos/v1/users"));

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].host, "landlord.brelo.test");
    EXPECT_EQ(server.requests()[1].host, "acme.brelo.test");
    EXPECT_EQ(client->effectiveBaseUrl(), QUrl("http://acme.brelo.test"));
}

TEST_F(ApiClientTest, TheCallersStaffHeaderWinsOverTheSignedInMember) {
    server.reply("POST", "/api/pos/v1/x", FakeReply::json(200, {{"ok", true}}));
    auto client = makeClient(settings());
    user->id = "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10";  // staff ids are UUIDs
    RequestOptions own;
    own.headers = {{"X-BRELO-USER", "7"}};
    awaitTask(client->post("/api/pos/v1/x", {{"a", 1}}, own));
    awaitTask(client->post("/api/pos/v1/x", {{"a", 1}}));
    user->id.reset();
    awaitTask(client->post("/api/pos/v1/x", {{"a", 1}}));

    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[0].header("X-BRELO-USER"), "7");
    EXPECT_EQ(server.requests()[1].header("X-BRELO-USER"), "3f0c2a54-8d1e-4b7a-9c61-2e5d7f4a9b10");
    EXPECT_TRUE(server.requests()[2].header("X-BRELO-USER").isEmpty());
    EXPECT_EQ(server.requests()[1].header("Content-Type"), "application/json");
    EXPECT_EQ(server.requests()[1].json(), (nlohmann::ordered_json{{"a", 1}}));
}

TEST_F(ApiClientTest, AcceptHeaderPerVerb) {
    server.reply("GET", "/api/pos/v1/r", FakeReply::json(200, nullptr));
    server.reply("PUT", "/api/pos/v1/r", FakeReply::json(200, nullptr));
    server.reply("DELETE", "/api/pos/v1/r", FakeReply::raw(204, {}, {}));
    auto client = makeClient(settings());
    RequestOptions text;
    text.headers = {{"accept", "text/plain"}};
    awaitTask(client->get("/api/pos/v1/r", {}, text));
    awaitTask(client->get("/api/pos/v1/r"));
    awaitTask(client->put("/api/pos/v1/r", {{"b", 2}}));
    const auto deleted = awaitTask(client->del("/api/pos/v1/r"));

    ASSERT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(server.requests()[0].header("Accept"), "text/plain");
    EXPECT_EQ(server.requests()[1].header("Accept"), "application/json");
    EXPECT_EQ(server.requests()[2].header("Accept"), "application/json");
    EXPECT_NE(server.requests()[3].header("Accept"), "application/json");
    EXPECT_TRUE(deleted.is_null());
}

TEST_F(ApiClientTest, QueryParametersAreEncoded) {
    server.reply("GET", "/api/pos/v1/search", FakeReply::json(200, nlohmann::ordered_json::array()));
    auto client = makeClient(settings());
    awaitTask(client->get("/api/pos/v1/search", {{"q", "a b&c"}, {"page", "2"}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/api/pos/v1/search?q=a%20b%26c&page=2");
}

TEST_F(ApiClientTest, SecretsOfBodiesAreNotLoggedAndASensitiveResponseIsNotLoggedAtAll) {
    server.reply("POST", "/api/pos/v1/auth", FakeReply::json(200, {{"access_token", "tok-42"}, {"name", "Ann"}}));
    server.reply("POST", "/api/pos/v1/realtime/token", FakeReply::json(200, {{"key_request", "kr-99-secret"}}));
    auto client = makeClient(settings());
    awaitTask(client->post("/api/pos/v1/auth", {{"pin", "4711"}, {"user", "ann"}}));
    RequestOptions sensitive;
    sensitive.sensitiveResponse = true;
    awaitTask(client->post("/api/pos/v1/realtime/token", nullptr, sensitive));

    const std::string text = allLog();
    EXPECT_THAT(text, Not(HasSubstr("4711")));
    EXPECT_THAT(text, Not(HasSubstr("tok-42")));
    EXPECT_THAT(text, HasSubstr("Ann"));
    EXPECT_THAT(text, HasSubstr("[REDACTED]"));
    EXPECT_THAT(text, Not(HasSubstr("kr-99-secret")));
    EXPECT_THAT(text, HasSubstr("/api/pos/v1/realtime/token"));
}

TEST_F(ApiClientTest, AStatus422CarriesItsStatusAndTheBodysMessage) {
    FakeReply refused = FakeReply::json(422, {{"message", "Order is closed"}, {"token", "t-secret"}});
    refused.response.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc123")));
    server.reply("POST", "/api/pos/v1/orders", refused);
    auto client = makeClient(settings());
    const auto e = failureOf(client->post("/api/pos/v1/orders", {{"id", "x"}}));
    EXPECT_EQ(e.kind(), HttpFailureKind::badResponse);
    EXPECT_EQ(e.errorResult().statusCode, 422);
    EXPECT_EQ(e.errorResult().message, "Order is closed");
    EXPECT_EQ(e.failure().response->body["message"], "Order is closed");
    ASSERT_EQ(reports->reports.size(), 1u);
    EXPECT_THAT(reports->reports[0].tags, ::testing::Contains(std::pair<std::string, std::string>("http.status_code", "422")));
    EXPECT_EQ(reports->reports[0].contexts["HTTP Response"]["status_code"], 422);
    // The failure entry carries the body and headers, their secrets redacted.
    const std::string text = allLog();
    EXPECT_THAT(text, HasSubstr("Order is closed"));
    EXPECT_THAT(text, HasSubstr("Set-Cookie: [REDACTED]"));
    EXPECT_THAT(text, Not(HasSubstr("abc123")));
    EXPECT_THAT(text, Not(HasSubstr("t-secret")));
    EXPECT_THAT(reports->reports[0].contexts.dump(), Not(HasSubstr("abc123")));
}

struct MalformedCase {
    const char* name;
    int status;
    HttpFailureKind kind;
    std::optional<int> statusCode;
    const char* message;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedBodyTest : public ApiClientTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedBodyTest, GivesAClearApiException) {
    const auto& c = GetParam();
    server.reply("GET", "/api/pos/v1/broken", FakeReply::raw(c.status, "application/json", "{\"items\": [1, 2"));
    auto client = makeClient(settings());
    const auto e = failureOf(client->get("/api/pos/v1/broken"));
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_EQ(e.errorResult().statusCode, c.statusCode);
    EXPECT_EQ(e.errorResult().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, MalformedBodyTest,
    ::testing::Values(MalformedCase{"ok_status", 200, HttpFailureKind::unknown, std::nullopt, "Unable to process data at this time."},
                      MalformedCase{"server_error", 500, HttpFailureKind::badResponse, 500, "Something went wrong, try again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiClientTest, CancelReceiveTimeoutAndSendTimeoutAreThreeDistinctFailures) {
    server.reply("GET", "/api/pos/v1/slow", FakeReply::json(200, {{"late", true}}).after(1500ms));
    auto client = makeClient(settings(300ms));

    // Cancelled while waiting for the answer.
    RequestOptions cancellable;
    CancelToken token;
    cancellable.cancelToken = token;
    QTimer::singleShot(100ms, [token]() mutable { token.cancel(); });
    const auto cancelled = failureOf(client->get("/api/pos/v1/slow", {}, cancellable));
    EXPECT_EQ(cancelled.kind(), HttpFailureKind::cancel);
    EXPECT_EQ(cancelled.errorResult().message, "Request to server was cancelled.");
    EXPECT_TRUE(reports->breadcrumbs.empty());
    EXPECT_TRUE(reports->reports.empty());

    // No answer within the receive time-out.
    const auto received = failureOf(client->get("/api/pos/v1/slow"));
    EXPECT_EQ(received.kind(), HttpFailureKind::receiveTimeout);
    EXPECT_TRUE(HttpFailureX::isOffline(received.failure()));
    ASSERT_EQ(reports->breadcrumbs.size(), 1u);
    EXPECT_EQ(reports->breadcrumbs[0].data["timeout_type"], "receiveTimeout");
    EXPECT_EQ(reports->breadcrumbs[0].category, "http");
    EXPECT_TRUE(reports->reports.empty());

    // The server stops reading: the body cannot be sent in time.
    server.setReadingPaused(true);
    ApiClientSettings quick = settings(300ms);
    quick.uploadTimeout = 300ms;
    auto uploader = makeClient(quick);
    ApiFormData form;
    form.files.push_back(ApiFormFile{"file", "snapshot.db", "application/x-sqlite3", QByteArray(24 * 1024 * 1024, 's'), {}});
    const auto sent = failureOf(uploader->postFormData(form));
    EXPECT_EQ(sent.kind(), HttpFailureKind::sendTimeout);
    EXPECT_EQ(sent.errorResult().message, "Please check your internet connection.");
    EXPECT_EQ(reports->breadcrumbs.size(), 1u);
    ASSERT_EQ(reports->reports.size(), 1u);
    EXPECT_EQ(reports->reports[0].contexts["HTTP Request"]["error_type"], "sendTimeout");
}

TEST_F(ApiClientTest, AConnectionThatNeverCompletesItsHandshakeIsAConnectTimeout) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS support";
    ApiClientSettings s = settings();
    s.proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    s.scheme = "https://";
    s.domain = QStringLiteral("127.0.0.1:%1").arg(server.port()).toStdString();
    s.connectTimeout = 300ms;
    auto client = makeClient(s);
    const auto e = failureOf(client->get(s.scheme + "127.0.0.1:" + std::to_string(server.port()) + "/api/pos/v1/users"));
    EXPECT_EQ(e.kind(), HttpFailureKind::connectionTimeout);
    ASSERT_EQ(reports->breadcrumbs.size(), 1u);
    EXPECT_EQ(reports->breadcrumbs[0].data["timeout_type"], "connectionTimeout");
}

TEST_F(ApiClientTest, ADroppedConnectionIsAConnectionError) {
    FakeReply drop;
    drop.drop = true;
    server.reply("GET", "/api/pos/v1/drop", drop);
    auto client = makeClient(settings());
    const auto e = failureOf(client->get("/api/pos/v1/drop"));
    EXPECT_EQ(e.kind(), HttpFailureKind::connectionError);
    EXPECT_EQ(e.errorResult().message, "Problem with network connection");
}

TEST_F(ApiClientTest, TheSnapshotUploadReportsItsProgressAndSendsEveryPart) {
    testing::TempDir dir;
    QFile file(dir.filePath("snapshot.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3 * 1024 * 1024, 'd'));
    file.close();
    server.reply("POST", "/api/pos/v1/sync/snapshot", FakeReply::json(201, {{"id", 9}}));
    auto client = makeClient(settings());

    ApiFormData form;
    form.fields = {{"reason", "support"}};
    form.files.push_back(ApiFormFile{"file", "snapshot.db", "application/x-sqlite3", {}, file.fileName()});
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    const auto answer = awaitTask(client->postFormData(form, [&](std::int64_t sent, std::int64_t total) {
        progress.emplace_back(sent, total);
    }));

    EXPECT_EQ(answer, (nlohmann::ordered_json{{"id", 9}}));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back().first, progress.back().second);
    EXPECT_GT(progress.back().second, 3 * 1024 * 1024);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_THAT(request.header("Content-Type").toStdString(), HasSubstr("multipart/form-data"));
    EXPECT_THAT(request.body.left(400).toStdString(), HasSubstr("name=\"reason\""));
    EXPECT_THAT(request.body.toStdString(), HasSubstr("filename=\"snapshot.db\""));
    EXPECT_THAT(allLog(), HasSubstr("snapshot.db"));
}

TEST_F(ApiClientTest, ExternalBytesComeWholeAndAnEmptyBodyIsEmpty) {
    server.reply("GET", "/media/logo.png", FakeReply::raw(200, "image/png", QByteArray("\x89PNG\r\n\x1a\n", 8)));
    server.reply("GET", "/media/empty", FakeReply::raw(200, "image/png", {}));
    auto client = makeClient(settings());
    const QUrl base = server.baseUrl();
    EXPECT_EQ(awaitTask(client->fetchExternalBytes(base.resolved(QUrl("/media/logo.png")))), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(awaitTask(client->fetchExternalBytes(base.resolved(QUrl("/media/empty")))).isEmpty());
    EXPECT_TRUE(reports->reports.empty());
}

TEST_F(ApiClientTest, AnExternalDownloadThatNeverAnswersTimesOutAndIsNotReported) {
    server.reply("GET", "/media/hang", FakeReply::raw(200, "image/png", "x").after(3000ms));
    auto client = makeClient(settings(300ms));
    const auto e = failureOf(client->fetchExternalBytes(server.baseUrl().resolved(QUrl("/media/hang"))));
    EXPECT_EQ(e.kind(), HttpFailureKind::receiveTimeout);
    EXPECT_TRUE(reports->breadcrumbs.empty());
    EXPECT_TRUE(reports->reports.empty());
    EXPECT_THAT(allLog(), HasSubstr("/media/hang"));
}

}  // namespace
}  // namespace brelo
