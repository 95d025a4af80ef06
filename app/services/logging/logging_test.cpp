#include "app/services/logging/app_bloc_observer.h"
#include "app/services/logging/brelo_log_observer.h"
#include "app/services/logging/logger.h"

#include "app/services/error_reporting/sentry_helper.h"
#include "testing/fake_clock.h"
#include "testing/fake_sentry_server.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace brelo {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class RecordingObserver : public LogObserver {
public:
    void onLog(const LogRecord& record) override { records.push_back(record); }
    std::vector<LogRecord> records;
};

TEST(LoggerTest, DisabledLoggerDropsEverything) {
    auto observer = std::make_shared<RecordingObserver>();
    std::vector<std::string> console;
    testing::FakeClock clock;
    Logger logger({false, true, true, 1000, {}}, observer, clock, [&](const std::string& l) { console.push_back(l); });
    logger.error("boom");
    EXPECT_TRUE(observer->records.empty());
    EXPECT_TRUE(console.empty());
    EXPECT_TRUE(logger.history().empty());
}

TEST(LoggerTest, HistoryIsBoundedAndConsoleFollowsItsSwitch) {
    auto observer = std::make_shared<RecordingObserver>();
    std::vector<std::string> console;
    testing::FakeClock clock;
    Logger logger({true, true, true, 3, LogModule::consolePens()}, observer, clock,
                  [&](const std::string& l) { console.push_back(l); });
    for (int i = 0; i < 5; ++i) logger.info("m" + std::to_string(i));
    logger.logKind(log_kinds::syncMaster, LogLevel::debug, "published");
    ASSERT_EQ(logger.history().size(), 3u);
    EXPECT_EQ(logger.history().front().message, "m3");
    EXPECT_EQ(observer->records.size(), 6u);
    EXPECT_EQ(console[0], "[info] | 00:00:00.000 | m0");
    EXPECT_EQ(console.back(), "\x1b[38;5;200m[Master Sync] | 00:00:00.000 | published\x1b[0m");

    Logger quiet({true, false, false, 1000, {}}, observer, clock, [&](const std::string& l) { console.push_back(l); });
    const auto printed = console.size();
    quiet.warning("w");
    EXPECT_EQ(console.size(), printed);
    EXPECT_TRUE(quiet.history().empty());
    EXPECT_EQ(observer->records.back().message, "w") << "the observer still sees records";
}

struct ThresholdCase {
    std::string label;
    std::optional<LoggingConfigModel> config;
    std::vector<std::optional<LogLevel>> forwarded;
    std::vector<std::optional<LogLevel>> kept;
};
void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.label; }

class LogThresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(LogThresholds, ForwardsOnlyRecordsAtLeastAsSevereAsTheThreshold) {
    for (const auto& level : GetParam().forwarded) {
        EXPECT_TRUE(BreloLogObserver::_shouldSendToSentry(GetParam().config, level))
            << (level ? toString(*level) : "none");
    }
    for (const auto& level : GetParam().kept) {
        EXPECT_FALSE(BreloLogObserver::_shouldSendToSentry(GetParam().config, level))
            << (level ? toString(*level) : "none");
    }
}

using L = LogLevel;
INSTANTIATE_TEST_SUITE_P(
    Observer, LogThresholds,
    ::testing::Values(
        ThresholdCase{"no_settings", std::nullopt, {L::critical, L::error}, {L::warning, L::info, L::debug, L::verbose, std::nullopt}},
        ThresholdCase{"disabled", LoggingConfigModel::fromJson({{"enabled", false}, {"level", "verbose"}}), {}, {L::critical, L::error}},
        ThresholdCase{"debug", LoggingConfigModel::fromJson({{"enabled", true}, {"level", "debug"}}),
                      {L::critical, L::error, L::warning, L::info, L::debug}, {L::verbose, std::nullopt}},
        ThresholdCase{"unknown_level", LoggingConfigModel::fromJson({{"level", "loud"}}), {L::critical, L::error}, {L::warning}},
        ThresholdCase{"verbose", LoggingConfigModel::fromJson({{"level", "verbose"}}), {L::verbose, std::nullopt}, {}},
        ThresholdCase{"critical", LoggingConfigModel::fromJson({{"level", "critical"}}), {L::critical}, {L::error}}),
    [](const auto& info) { return info.param.label; });

class LogForwardingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SentryClient::Options options;
        options.dsn = server.dsn();
        client = std::make_unique<SentryClient>(options, clock);
        SentryHelper::install(client.get(), {}, &clock);
    }
    void TearDown() override { SentryHelper::uninstall(); }

    std::vector<json> forwarded(std::shared_ptr<BreloLogObserver> observer, const std::vector<LogRecord>& records,
                                bool enabled = true) {
        Logger logger({enabled, false, false, 1000, {}}, observer, clock);
        for (const auto& record : records) logger.log(record);
        QCoreApplication::processEvents();
        client->flush();
        if (client->pendingEnvelopes() > 0) {
            EXPECT_TRUE(server.waitForEnvelopes(1));
        }
        return server.logs();
    }

    static std::shared_ptr<BreloLogObserver> observerWith(std::optional<LoggingConfigModel> config,
                                                          LogRedaction redaction = LogRedaction::passThrough()) {
        return std::make_shared<BreloLogObserver>(
            [config]() -> QCoro::Task<std::optional<LoggingConfigModel>> { co_return config; }, redaction);
    }

    testing::FakeSentryServer server;
    testing::FakeClock clock;
    std::unique_ptr<SentryClient> client;
};

LogRecord httpFailureWithoutResponse() {
    LogRecord record;
    record.key = "http-error";
    record.title = "HTTP Error";
    record.level = LogLevel::error;
    record.http = HttpLogData{HttpRecordType::failure,
                              {"POST", "https://t.brelo.example/api/pos/v1/login?token=abc", json{{"pin", "1234"}}},
                              std::nullopt,
                              "connectionTimeout",
                              "timed out"};
    return record;
}

TEST_F(LogForwardingTest, HttpFailureWithoutResponseGoesThroughTheRedactionSeam) {
    LogRedaction redaction = LogRedaction::passThrough();
    redaction.sanitizeUrl = [](const std::string& url) { return url.substr(0, url.find('?')) + "?token=[REDACTED]"; };
    redaction.redactBody = [](const json& body) {
        json copy = body;
        if (copy.is_object() && copy.contains("pin")) copy["pin"] = "[REDACTED]";
        return copy;
    };
    const auto logs = forwarded(observerWith(std::nullopt, redaction), {httpFailureWithoutResponse()});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
    EXPECT_EQ(logs[0]["body"], "HTTP Error: POST /api/pos/v1/login");
    json http = json::object();
    for (auto it = logs[0]["attributes"].begin(); it != logs[0]["attributes"].end(); ++it) {
        if (it.key().rfind("http.", 0) == 0) http[it.key()] = it.value()["value"];
    }
    EXPECT_EQ(http.dump(), R"({"http.method":"POST","http.url":"https://t.brelo.example/api/pos/v1/login?token=[REDACTED]",)"
                           R"("http.request.body":"{\"pin\":\"[REDACTED]\"}","http.error_type":"connectionTimeout",)"
                           R"("http.error_message":"timed out"})");
    EXPECT_EQ(logs[0]["attributes"]["brelo_device"]["value"], "unknown");
}

TEST_F(LogForwardingTest, ResponseAndDatabaseRecords) {
    LogRecord response;
    response.key = "http-response";
    response.title = "HTTP Response";
    response.level = LogLevel::critical;
    response.http = HttpLogData{HttpRecordType::response, {"GET", "https://x.example/a/b?q=1", nullptr},
                                HttpLogResponse{503, json{{"message", "down"}}}, "", std::nullopt};
    LogRecord db;
    db.key = "database";
    db.title = "Database";
    db.level = LogLevel::debug;
    db.database = DatabaseLogData{"SELECT", "SELECT * FROM users WHERE pin_hash = ?", json::array({"h"}), 2500us};
    LogRecord dbWithoutOperation = db;
    dbWithoutOperation.database->operation.reset();
    dbWithoutOperation.message = "opened";

    LogRedaction redaction = LogRedaction::passThrough();
    redaction.redactStatementArgs = [](const std::string&, const json& args) {
        return json(args.size(), "[REDACTED]");
    };
    const auto logs = forwarded(observerWith(LoggingConfigModel::fromJson({{"level", "debug"}}), redaction),
                                {response, db, dbWithoutOperation});
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0]["body"], "HTTP Response: GET /a/b → 503");
    EXPECT_EQ(logs[0]["level"], "fatal");
    EXPECT_EQ(logs[0]["attributes"]["http.status_code"], json::parse(R"({"value": 503, "type": "integer"})"));
    EXPECT_EQ(logs[0]["attributes"]["http.request.body"]["value"], "");
    EXPECT_EQ(logs[0]["attributes"]["http.response.body"]["value"], R"({"message":"down"})");
    EXPECT_EQ(logs[1]["body"], "Database: SELECT (2ms)");
    EXPECT_EQ(logs[1]["level"], "debug");
    EXPECT_EQ(logs[1]["attributes"]["db.system"]["value"], "sqlite");
    EXPECT_EQ(logs[1]["attributes"]["db.args"]["value"], R"(["[REDACTED]"])");
    EXPECT_EQ(logs[1]["attributes"]["db.duration_ms"]["value"], 2);
    EXPECT_EQ(logs[2]["body"], "Database: opened");
    EXPECT_FALSE(logs[2]["attributes"].contains("db.system"));
}

TEST_F(LogForwardingTest, NothingWhenTheLoggerIsOffOrTheSettingsFail) {
    EXPECT_TRUE(forwarded(observerWith(std::nullopt), {httpFailureWithoutResponse()}, false).empty());
    auto failing = std::make_shared<BreloLogObserver>([]() -> QCoro::Task<std::optional<LoggingConfigModel>> {
        throw std::runtime_error("configuration not loaded");
        co_return std::nullopt;
    });
    LogRecord warning;
    warning.key = "warning";
    warning.title = "warning";
    warning.level = LogLevel::warning;
    LogRecord error = warning;
    error.level = LogLevel::error;
    error.message = "failed";
    const auto logs = forwarded(failing, {warning, error});
    ASSERT_EQ(logs.size(), 1u) << "a failed settings read means the error threshold";
    EXPECT_EQ(logs[0]["body"], "warning: failed");
}

// --- AppBlocObserver -------------------------------------------------------------------

struct ValidationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct VisibleError : std::runtime_error {
    VisibleError(std::string message, std::optional<std::string> title, bool toast)
        : std::runtime_error(message), info{std::move(message), std::move(title), toast} {}
    UserVisibleErrorInfo info;
};
struct HttpFailure : std::runtime_error {
    HttpFailure(std::optional<std::string> decoded) : std::runtime_error("HTTP failure"), decoded(std::move(decoded)) {}
    std::optional<std::string> decoded;
};
struct Blacklisted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ErrorCase {
    std::string label;
    std::function<std::exception_ptr()> make;
    std::optional<std::pair<std::string, std::string>> toast;  // title, message
    bool reported;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class AppBlocObserverMatrix : public ::testing::TestWithParam<ErrorCase> {};

template <typename E>
const E* as(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return &e;
    } catch (...) {
        return nullptr;
    }
}

TEST_P(AppBlocObserverMatrix, ToastReportAndLog) {
    std::vector<std::pair<std::string, std::string>> toasts;
    std::vector<std::string> reports;
    AppBlocObserver::Hooks hooks;
    hooks.showErrorToast = [&](const std::string& t, const std::string& m) { toasts.emplace_back(t, m); };
    hooks.reportException = [&](const std::string& type, const std::string& m) { reports.push_back(type + ": " + m); };
    hooks.isToastBlacklisted = [](std::exception_ptr e) { return as<Blacklisted>(e) != nullptr; };
    hooks.isValidation = [](std::exception_ptr e) { return as<ValidationError>(e) != nullptr; };
    hooks.asUserVisible = [](std::exception_ptr e) -> std::optional<UserVisibleErrorInfo> {
        if (const auto* visible = as<VisibleError>(e)) return visible->info;
        if (const auto* validation = as<ValidationError>(e)) return UserVisibleErrorInfo{validation->what(), "Check the form", true};
        return std::nullopt;
    };
    hooks.httpFailureMessage = [](std::exception_ptr e) -> std::optional<std::string> {
        if (const auto* http = as<HttpFailure>(e)) return http->decoded.value_or("");
        return std::nullopt;
    };
    auto observer = std::make_shared<RecordingObserver>();
    auto logger = std::make_shared<Logger>(LoggerSettings{true, false, true, 1000, {}}, observer);
    AppBlocObserver blocObserver(logger, hooks);

    blocObserver.onError("OrderBloc", GetParam().make());

    if (GetParam().toast) {
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0], *GetParam().toast);
    } else {
        EXPECT_TRUE(toasts.empty());
    }
    EXPECT_EQ(reports.size(), GetParam().reported ? 1u : 0u);
    ASSERT_EQ(logger->history().size(), 1u);
    EXPECT_EQ(logger->history()[0].level, LogLevel::error);
    EXPECT_EQ(logger->history()[0].message, "OrderBloc");
    EXPECT_TRUE(logger->history()[0].error.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, AppBlocObserverMatrix,
    ::testing::Values(
        ErrorCase{"plain_text", [] { return std::make_exception_ptr(std::string("Table is locked")); },
                  std::make_pair(std::string("An error occurred!"), std::string("Table is locked")), true},
        ErrorCase{"std_exception", [] { return std::make_exception_ptr(std::runtime_error("disk full")); },
                  std::make_pair(std::string("An error occurred!"), std::string("disk full")), true},
        ErrorCase{"http_with_message", [] { return std::make_exception_ptr(HttpFailure("Shift already closed")); },
                  std::make_pair(std::string("An error occurred!"), std::string("Shift already closed")), true},
        ErrorCase{"http_without_message", [] { return std::make_exception_ptr(HttpFailure(std::nullopt)); },
                  std::make_pair(std::string("An error occurred!"), std::string("")), true},
        ErrorCase{"visible_with_title", [] { return std::make_exception_ptr(VisibleError("No drawer", "Cash", true)); },
                  std::make_pair(std::string("Cash"), std::string("No drawer")), true},
        ErrorCase{"visible_without_title", [] { return std::make_exception_ptr(VisibleError("No drawer", std::nullopt, true)); },
                  std::make_pair(std::string("An error occurred!"), std::string("No drawer")), true},
        ErrorCase{"visible_silent", [] { return std::make_exception_ptr(VisibleError("quiet", std::nullopt, false)); },
                  std::nullopt, true},
        ErrorCase{"validation", [] { return std::make_exception_ptr(ValidationError("Name required")); },
                  std::make_pair(std::string("Check the form"), std::string("Name required")), false},
        ErrorCase{"blacklisted", [] { return std::make_exception_ptr(Blacklisted("cancelled")); }, std::nullopt, true}),
    [](const auto& info) { return info.param.label; });

TEST(AppBlocObserverTest, FormatErrorToastHasItsPrefix) {
    std::vector<std::string> messages;
    AppBlocObserver::Hooks hooks;
    hooks.showErrorToast = [&](const std::string&, const std::string& m) { messages.push_back(m); };
    hooks.reportException = [](const std::string&, const std::string&) {};
    AppBlocObserver observer(nullptr, hooks);
    try {
        [[maybe_unused]] const auto parsed = json::parse("{oops");
    } catch (...) {
        observer.onError("X", std::current_exception());
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("JSON Parsing Error: [json.exception.parse_error", 0), 0u) << messages[0];
}

TEST(AppBlocObserverTest, EventsAreRoutedByHolderKindAndNotLogged) {
    std::vector<std::string> routed;
    AppBlocObserver::Hooks hooks;
    hooks.routes[BlocKind::order] = [&](const std::any& e) -> QCoro::Task<void> {
        routed.push_back("order:" + std::any_cast<std::string>(e));
        co_return;
    };
    hooks.routes[BlocKind::slaveClient] = [&](const std::any& e) -> QCoro::Task<void> {
        routed.push_back("slave:" + std::any_cast<std::string>(e));
        co_return;
    };
    auto logger = std::make_shared<Logger>(LoggerSettings{true, false, true, 1000, {}}, nullptr);
    AppBlocObserver observer(logger, hooks);
    observer.onEvent(BlocKind::order, std::string("AddItem"));
    observer.onEvent(BlocKind::slaveClient, std::string("Connect"));
    observer.onEvent(BlocKind::tableManagement, std::string("Move"));  // no route yet
    observer.onEvent(BlocKind::other, std::string("Anything"));
    EXPECT_EQ(routed, (std::vector<std::string>{"order:AddItem", "slave:Connect"}));
    EXPECT_TRUE(logger->history().empty());
    EXPECT_TRUE(logger->kinds().contains("bloc-event"));
}

}  // namespace
}  // namespace brelo
