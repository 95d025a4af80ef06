#include "app/features/unified_configuration/data/config_repository_impl.h"

#include "app/features/unified_configuration/test_support/config_test_stack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

using namespace std::chrono_literals;
using brelo::testing::awaitTask;
using brelo::testing::FakeReply;
using ::testing::HasSubstr;

class ConfigRepositoryTest : public ::testing::Test {
protected:
    // Runs both downloads side by side and waits for each outcome.
    std::pair<std::exception_ptr, std::exception_ptr> twoConcurrentSyncs() {
        std::exception_ptr first, second;
        int done = 0;
        auto run = [&](std::exception_ptr& into) -> QCoro::Task<void> {
            try {
                co_await stack.repository->syncAll();
            } catch (...) {
                into = std::current_exception();
            }
            ++done;
        };
        auto a = run(first);
        auto b = run(second);
        QDeadlineTimer deadline(10000);
        while (done < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(done, 2);
        return {first, second};
    }

    testing::ConfigTestStack stack;
};

TEST_F(ConfigRepositoryTest, ConcurrentCallersShareOneDownloadAndALaterCallStartsANewOne) {
    stack.server.reply("GET", kDeviceConfigPath,
                       FakeReply::json(200, Json{{"data", {{"pos", {{"ui", {{"theme", "dark"}}}}}}}}).after(150ms));
    const auto [first, second] = twoConcurrentSyncs();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(stack.downloads(), 1u);
    EXPECT_EQ(stack.stored()["pos"]["ui"], (Json{{"theme", "dark"}}));

    awaitTask(stack.repository->syncAll());
    EXPECT_EQ(stack.downloads(), 2u);
}

TEST_F(ConfigRepositoryTest, EveryJoinedCallerGetsTheSameFailureAndTheNextCallRetries) {
    stack.server.script("GET", kDeviceConfigPath,
                        {FakeReply::json(500, Json{{"message", "Server Error"}}).after(100ms),
                         FakeReply::json(200, Json{{"data", {{"sumup", {{"timeout", 20}}}}}})});
    const auto [first, second] = twoConcurrentSyncs();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first, second);  // the very same error
    EXPECT_THROW(std::rethrow_exception(first), HttpFailureException);
    EXPECT_EQ(stack.downloads(), 1u);

    awaitTask(stack.repository->syncAll());
    EXPECT_EQ(stack.downloads(), 2u);
    EXPECT_EQ(stack.stored()["sumup"]["timeout"], 20);
}

TEST_F(ConfigRepositoryTest, TheStoreMirrorsEachDownloadKeyByKey) {
    stack.scriptDocument({{"pos", {{"ui", {{"theme", "dark"}, {"keyboard", {{"is_visible", true}}}}}, {"old", 1}}},
                          {"sumup", {{"api_key", "k"}, {"cloud_reader_id", nullptr}}}});
    awaitTask(stack.repository->syncAll());
    auto items = awaitTask(stack.database->read(&ConfigDao::itemOf, "pos", "ui"));
    ASSERT_TRUE(items);
    EXPECT_EQ(items->valueJson, R"({"theme":"dark","keyboard":{"is_visible":true}})");
    EXPECT_EQ(awaitTask(stack.database->read(&ConfigDao::itemOf, "sumup", "cloud_reader_id"))->valueJson, "null");

    stack.scriptDocument({{"pos", {{"ui", {{"theme", "light"}}}}}});
    awaitTask(stack.repository->syncAll());
    EXPECT_EQ(stack.stored(), (Json{{"pos", {{"ui", {{"theme", "light"}}}}}}));
}

TEST_F(ConfigRepositoryTest, NothingChangesForAnEmptyDocumentOrBeforeTheTillIsSetUp) {
    stack.scriptDocument({{"pos", {{"a", 1}}}});
    awaitTask(stack.repository->syncAll());
    const Json before = stack.stored();

    stack.scriptDocument(Json::object());
    awaitTask(stack.repository->syncAll());
    EXPECT_EQ(stack.stored(), before);
    EXPECT_EQ(stack.downloads(), 2u);

    stack.setUp = false;
    stack.scriptDocument({{"other", {{"b", 2}}}});
    awaitTask(stack.repository->syncAll());
    EXPECT_EQ(stack.downloads(), 2u);  // nothing was fetched
    EXPECT_EQ(stack.stored(), before);
}

TEST_F(ConfigRepositoryTest, ANamespaceThatIsNotAnObjectStopsTheDownloadThereAndDeletesNothing) {
    stack.scriptDocument({{"pos", {{"a", 1}}}, {"stale", {{"x", 1}}}});
    awaitTask(stack.repository->syncAll());

    stack.scriptDocument({{"pos", {{"a", 2}}}, {"sumup", {{"timeout", 5}}}, {"fiscal", Json::array({1})},
                          {"tenant", {{"t", 1}}}});
    try {
        awaitTask(stack.repository->syncAll());
        FAIL() << "the download did not fail";
    } catch (const ConfigTypeError& e) {
        EXPECT_THAT(e.what(), HasSubstr("fiscal"));
    }
    const Json stored = stack.stored();
    EXPECT_EQ(stored["pos"]["a"], 2);
    EXPECT_EQ(stored["sumup"]["timeout"], 5);
    EXPECT_FALSE(stored.contains("tenant"));
    EXPECT_TRUE(stored.contains("stale"));  // the delete step never ran
}

struct MalformedReply {
    const char* name;
    QByteArray contentType;
    QByteArray body;
};
void PrintTo(const MalformedReply& r, std::ostream* os) { *os << r.name; }

class MalformedDocument : public ConfigRepositoryTest, public ::testing::WithParamInterface<MalformedReply> {};

TEST_P(MalformedDocument, FailsWithAClearErrorAndLeavesTheStoreAlone) {
    stack.scriptDocument({{"pos", {{"a", 1}}}});
    awaitTask(stack.repository->syncAll());
    const Json before = stack.stored();

    stack.server.reply("GET", kDeviceConfigPath, FakeReply::raw(200, GetParam().contentType, GetParam().body));
    try {
        awaitTask(stack.repository->syncAll());
        FAIL() << "the download did not fail";
    } catch (const std::exception& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_EQ(stack.stored(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MalformedDocument,
    ::testing::Values(MalformedReply{"TornJson", "application/json", R"({"data": {"pos": {"a": )"},
                      MalformedReply{"PlainText", "text/plain", "maintenance"},
                      MalformedReply{"DataIsAList", "application/json", R"({"data": [1, 2]})"},
                      MalformedReply{"NoData", "application/json", R"({"items": {}})"},
                      MalformedReply{"TopLevelList", "application/json", R"([{"data": {}}])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigRepositoryTest, SingleKeyWritesSendExactlyTheKeyAndValueAndTouchNothingLocally) {
    stack.server.reply("PUT", kDeviceConfigPath, FakeReply::json(200, Json{{"ok", true}}));
    stack.server.reply("DELETE", kDeviceConfigPath, FakeReply::json(200, Json{{"ok", true}}));
    awaitTask(stack.repository->updateConfig("pos.ui.theme", "dark"));
    awaitTask(stack.repository->deleteConfig("sumup.cloud_reader_id"));

    const auto requests = stack.server.requestsTo(kDeviceConfigPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, R"({"key":"pos.ui.theme","value":"dark"})");
    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_EQ(requests[1].body, R"({"key":"sumup.cloud_reader_id"})");
    EXPECT_EQ(stack.stored(), Json::object());
}

TEST_F(ConfigRepositoryTest, AFailedWriteReachesTheCaller) {
    stack.server.reply("PUT", kDeviceConfigPath, FakeReply::json(422, Json{{"message", "Unknown key"}}));
    EXPECT_THROW(awaitTask(stack.repository->updateConfig("pos.nope", 1)), HttpFailureException);
}

}  // namespace
}  // namespace brelo::unified_config
