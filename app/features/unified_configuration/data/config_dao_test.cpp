#include "app/features/unified_configuration/data/config_dao.h"

#include "app/database/database.h"
#include "app/database/table.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>

namespace brelo::unified_config {
namespace {

using brelo::testing::awaitTask;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Fails the insert of any config item whose key is "boom", as a database error would.
class FailingItemInsert final : public db::Interceptor {
public:
    std::int64_t runInsert(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        if (sql.find("config_items") != std::string::npos) {
            for (const auto& arg : args) {
                if (std::holds_alternative<std::string>(arg) && std::get<std::string>(arg) == "boom") {
                    throw db::SqliteException(1, "disk I/O error");
                }
            }
        }
        return next.runInsert(sql, args);
    }
};

class ConfigDaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::DatabaseOptions options;
        options.path = dir.stdPath("config.db");
        options.interceptors = {std::make_shared<FailingItemInsert>()};
        options.onOpen = [](db::Connection&) {};
        database = std::make_shared<db::Database>(std::move(options));
        auto create = database->write([](db::Executor& ex) {
            ex.runCustom(std::string(db::ConfigNamespacesTable::info().createStatement));
            ex.runCustom(std::string(db::ConfigItemsTable::info().createStatement));
        });
        awaitTask(std::move(create));
    }

    void upsert(const std::string& ns, const Json& object) {
        ConfigItemMap items;
        for (const auto& item : object.items()) items.emplace_back(item.key(), ConfigItemValue{item.value().dump()});
        awaitTask(database->write(&ConfigDao::upsertNamespace, std::move(items), ns, now.load()));
    }
    std::vector<db::ConfigNamespace> namespaces() {
        auto job = database->read([](db::Executor& ex) { return db::select<db::ConfigNamespacesTable>(ex, {}, {}, "\"id\""); });
        return awaitTask(std::move(job));
    }
    std::vector<db::ConfigItem> items(const std::string& ns) {
        return awaitTask(database->read(&ConfigDao::itemsOf, ns));
    }
    Json storedMap() {
        auto job = database->read([](db::Executor& ex) { return ConfigDao::readNamespaceMap(ex); });
        return awaitTask(std::move(job));
    }

    brelo::testing::TempDir dir;
    std::shared_ptr<db::Database> database;
    std::atomic<std::int64_t> now = 1'700'000'000'000'000;
};

TEST_F(ConfigDaoTest, StoresEachKeyAsCompactJsonAndReadsTheDecodedValuesBack) {
    upsert("pos", {{"layouts", {{"b", 1}, {"a", {1, 2}}}}, {"note", "x \"quoted\""}, {"nothing", nullptr}, {"ratio", 1.5}});
    const auto stored = items("pos");
    ASSERT_EQ(stored.size(), 4u);
    std::map<std::string, std::string> texts;
    for (const auto& item : stored) texts[item.key] = item.valueJson;
    EXPECT_EQ(texts["layouts"], R"({"b":1,"a":[1,2]})");
    EXPECT_EQ(texts["note"], R"("x \"quoted\"")");
    EXPECT_EQ(texts["nothing"], "null");

    const Json map = storedMap();
    EXPECT_EQ(map["pos"]["layouts"], (Json{{"b", 1}, {"a", {1, 2}}}));
    EXPECT_EQ(map["pos"]["note"], "x \"quoted\"");
    EXPECT_TRUE(map["pos"].contains("nothing"));
    EXPECT_TRUE(map["pos"]["nothing"].is_null());
    EXPECT_TRUE(map["pos"]["ratio"].is_number_float());
}

TEST_F(ConfigDaoTest, ReUpsertDeletesMissingKeysKeepsCreationTimesAndTouchesEveryRow) {
    upsert("sumup", {{"api_key", "k1"}, {"timeout", 30}, {"old", true}});
    const std::int64_t itemCreated = awaitTask(database->read(&ConfigDao::itemOf, "sumup", "timeout"))->createdAt;
    const std::int64_t namespaceCreated = namespaces().at(0).createdAt;
    now += 5'000'000;
    upsert("sumup", {{"timeout", 30}, {"api_key", "k2"}, {"new", 1}});

    const auto stored = items("sumup");
    std::map<std::string, db::ConfigItem> byKey;
    for (const auto& item : stored) byKey.emplace(item.key, item);
    EXPECT_EQ(byKey.size(), 3u);
    EXPECT_FALSE(byKey.count("old"));
    EXPECT_EQ(byKey.at("api_key").valueJson, "\"k2\"");
    EXPECT_EQ(byKey.at("timeout").createdAt, itemCreated);
    EXPECT_EQ(byKey.at("timeout").updatedAt, now.load());  // rewritten even though unchanged

    const auto rows = namespaces();
    ASSERT_EQ(rows.size(), 1u);  // one row per name
    EXPECT_EQ(rows[0].createdAt, namespaceCreated);
    EXPECT_EQ(rows[0].updatedAt, now.load());
}

TEST_F(ConfigDaoTest, AnEmptyNamespaceKeepsItsRowLosesItsItemsAndLoadsAsAnEmptyObject) {
    upsert("orders", {{"sales_channel", {{"generic_menu_item_id", 7}}}});
    upsert("orders", Json::object());
    EXPECT_EQ(namespaces().size(), 1u);
    EXPECT_TRUE(items("orders").empty());
    const Json map = storedMap();
    ASSERT_TRUE(map.contains("orders"));
    EXPECT_EQ(map["orders"], Json::object());
    const auto result = awaitTask(database->read(&ConfigDao::readConfiguration));
    EXPECT_TRUE(result.failures.empty());
    ASSERT_TRUE(result.model.orders);
}

TEST_F(ConfigDaoTest, TheSameKeyInTwoNamespacesIsTwoRows) {
    upsert("voucher", {{"default_expiry_months", 12}});
    upsert("gift_receipt", {{"default_expiry_months", 24}});
    EXPECT_EQ(awaitTask(database->read(&ConfigDao::itemOf, "voucher", "default_expiry_months"))->valueJson, "12");
    EXPECT_EQ(awaitTask(database->read(&ConfigDao::itemOf, "gift_receipt", "default_expiry_months"))->valueJson, "24");
}

TEST_F(ConfigDaoTest, DeleteNamespacesNotInRemovesOnlyUnnamedNamespacesWithTheirItems) {
    upsert("pos", {{"a", 1}});
    upsert("sumup", {{"b", 2}});
    upsert("fiscal", {{"c", 3}});

    // An empty set names nothing but deletes nothing.
    awaitTask(database->write(&ConfigDao::deleteNamespacesNotIn, std::set<std::string>{}));
    EXPECT_EQ(namespaces().size(), 3u);
    awaitTask(database->write(&ConfigDao::deleteNamespacesNotIn,
                              std::set<std::string>{"pos", "sumup", "fiscal", "extra"}));
    EXPECT_EQ(namespaces().size(), 3u);

    awaitTask(database->write(&ConfigDao::deleteNamespacesNotIn, std::set<std::string>{"pos"}));
    const auto rows = namespaces();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "pos");
    auto orphans = database->read([](db::Executor& ex) { return db::select<db::ConfigItemsTable>(ex).size(); });
    EXPECT_EQ(awaitTask(std::move(orphans)), 1u);
}

TEST_F(ConfigDaoTest, AFailedUpsertRollsTheWholeNamespaceBack) {
    upsert("pos", {{"a", 1}, {"b", 2}});
    EXPECT_THROW(upsert("pos", {{"a", 9}, {"boom", 1}}), db::SqliteException);
    const Json map = storedMap();
    EXPECT_EQ(map["pos"], (Json{{"a", 1}, {"b", 2}}));
    EXPECT_THROW(upsert("sumup", {{"boom", 1}}), db::SqliteException);
    EXPECT_FALSE(storedMap().contains("sumup"));  // not even the namespace row stays
}

TEST_F(ConfigDaoTest, ANamespaceThatFailsToReadIsLeftOutAndListedAlone) {
    upsert("tenant", {{"branding", {{"application_name", "Brelo"}}}});
    upsert("fiscal", {{"jurisdiction", 5}});
    upsert("sumup", {{"timeout", 12}});
    const auto result = awaitTask(database->read(&ConfigDao::readConfiguration));
    EXPECT_TRUE(result.hasFailures());
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].namespaceName, "fiscal");
    EXPECT_THAT(result.failures[0].error, HasSubstr("jurisdiction"));
    EXPECT_FALSE(result.model.fiscal);
    ASSERT_TRUE(result.model.tenant);
    ASSERT_TRUE(result.model.sumup);
    EXPECT_EQ(result.model.sumup->timeout, 12);
}

TEST_F(ConfigDaoTest, AStoredValueThatIsNotJsonFailsTheWholeReadWithoutShowingTheValue) {
    upsert("sumup", {{"timeout", 12}});
    awaitTask(database->write(&ConfigDao::insertItem, "sumup", "api_key", "{secret-key-123"));
    try {
        awaitTask(database->read(&ConfigDao::readConfiguration));
        FAIL() << "the read did not fail";
    } catch (const ConfigStoreFormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("api_key"));
        EXPECT_THAT(e.what(), HasSubstr("sumup"));
        EXPECT_THAT(e.what(), Not(HasSubstr("secret-key-123")));
    }
}

TEST_F(ConfigDaoTest, SingleRowOperationsOnAnUnknownNamespace) {
    EXPECT_EQ(awaitTask(database->write(&ConfigDao::updateItem, "nope", "k", "1", now.load())), 0);
    EXPECT_EQ(awaitTask(database->write(&ConfigDao::removeItem, "nope", "k")), 0);
    EXPECT_FALSE(awaitTask(database->read(&ConfigDao::findNamespace, "nope")));
    EXPECT_TRUE(awaitTask(database->read(&ConfigDao::itemsOf, "nope")).empty());
    EXPECT_FALSE(awaitTask(database->read(&ConfigDao::itemOf, "nope", "k")));
    EXPECT_TRUE(namespaces().empty());

    awaitTask(database->write(&ConfigDao::insertItem, "nope", "k", "1"));  // creates the namespace first
    ASSERT_TRUE(awaitTask(database->read(&ConfigDao::findNamespace, "nope")));
    now += 1;
    EXPECT_EQ(awaitTask(database->write(&ConfigDao::updateItem, "nope", "k", "2", now.load())), 1);
    const auto item = awaitTask(database->read(&ConfigDao::itemOf, "nope", "k"));
    EXPECT_EQ(item->valueJson, "2");
    EXPECT_EQ(item->updatedAt, now.load());
    EXPECT_EQ(awaitTask(database->write(&ConfigDao::removeItem, "nope", "k")), 1);
    EXPECT_TRUE(items("nope").empty());
}

TEST_F(ConfigDaoTest, AnEmptyStoreReadsAsAnEmptyDocument) {
    const auto result = awaitTask(database->read(&ConfigDao::readConfiguration));
    EXPECT_FALSE(result.hasFailures());
    EXPECT_EQ(result.model, UnifiedConfigurationModel{});
}

}  // namespace
}  // namespace brelo::unified_config
