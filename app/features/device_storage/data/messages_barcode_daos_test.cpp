#include "app/features/device_storage/data/barcode_configuration_queries.h"
#include "app/features/device_storage/data/production_messages_dao.h"
#include "app/database/daos/test_support/dao_test.h"

#include <gmock/gmock.h>

namespace brelo::db::daos {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using brelo::testing::wait;
using testing::id26;

using MessageIds = std::vector<std::string>;

ProductionMessagesCompanion message(const std::string& id, std::optional<std::int64_t> active,
                                    std::optional<std::int64_t> deletedAt = std::nullopt) {
    auto m = ProductionMessagesCompanion::insert(id);
    m.name = std::optional<std::string>("name " + id);
    m.isActive = active;
    m.isEditable = std::optional<std::int64_t>(1);
    m.deletedAt = deletedAt;
    return m;
}

class MessagesBarcodeTest : public testing::DaoTest {};

std::vector<std::string> idsOf(const std::vector<models::ProductionMessageModel>& models) {
    std::vector<std::string> ids;
    for (const auto& m : models) ids.push_back(m.id.value_or("?"));
    return ids;
}

TEST_F(MessagesBarcodeTest, ActiveMessagesAreExactlyOneAndNotDeleted) {
    seed(message("m1", 1), message("m0", 0), message("mnull", std::nullopt), message("m2", 2),
         message("mdel", 1, 5));
    const auto active = wait(database.read(&ProductionMessagesDao::getAllActive));
    EXPECT_THAT(idsOf(active), ElementsAre("m1"));
    EXPECT_EQ(active[0], (models::ProductionMessageModel{"m1", "name m1", std::nullopt, std::nullopt, 1, 1}));

    // By id, an inactive message is found, a deleted one is not.
    EXPECT_EQ(wait(database.read(&ProductionMessagesDao::getById, "m0"))->isActive, 0);
    EXPECT_EQ(wait(database.read(&ProductionMessagesDao::getById, "mdel")), std::nullopt);
    EXPECT_THAT(idsOf(wait(database.read(&ProductionMessagesDao::getByIds, MessageIds{"m0", "mdel", "nope", "m1"}))),
                UnorderedElementsAre("m0", "m1"));
    EXPECT_TRUE(wait(database.read(&ProductionMessagesDao::getByIds, MessageIds{})).empty());
    const auto map = wait(database.read(&ProductionMessagesDao::getByIdsAsMap, MessageIds{"m2", "nope"}));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.find("m2")->isActive, 2);
}

TEST_F(MessagesBarcodeTest, CentresOfMessagesSkipLinksWithAMissingId) {
    auto link = [](const std::string& id, std::optional<std::string> messageId, std::optional<std::string> centre) {
        auto l = ProductionMessageProductionCenterCompanion::insert(id);
        l.productionMessageId = std::move(messageId);
        l.productionCenterId = std::move(centre);
        return l;
    };
    seed(link("1", "m1", "c1"), link("2", "m1", "c2"), link("3", "m1", "c3"), link("4", "m1", std::nullopt),
         link("5", "m2", "c1"), link("6", std::nullopt, "c1"), link("7", "m3", std::nullopt));
    const auto map = wait(database.read(&ProductionMessageProductionCenterDao::getProductionCenterIdsByMessageIds,
                                        MessageIds{"m1", "m2", "m3"}));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_THAT(*map.find("m1"), UnorderedElementsAre("c1", "c2", "c3"));
    EXPECT_THAT(*map.find("m2"), ElementsAre("c1"));
    EXPECT_FALSE(map.contains("m3"));
    EXPECT_TRUE(
        wait(database.read(&ProductionMessageProductionCenterDao::getProductionCenterIdsByMessageIds, MessageIds{}))
            .empty());
    EXPECT_THAT(wait(database.read(&ProductionMessageProductionCenterDao::getMessageIdsByProductionCenterId, "c1")),
                UnorderedElementsAre("m1", "m2"));
    EXPECT_TRUE(
        wait(database.read(&ProductionMessageProductionCenterDao::getMessageIdsByProductionCenterId, "c9")).empty());
}

BarcodeConfigurationsCompanion barcode(const std::string& id, bool active = true,
                                       std::optional<std::int64_t> deletedAt = std::nullopt) {
    auto b = BarcodeConfigurationsCompanion::insert("Config " + id, "29");
    b.id = id;
    b.isActive = active;
    b.deletedAt = deletedAt;
    return b;
}

TEST_F(MessagesBarcodeTest, ConfigurationsOfATillConfigurationAreTheActiveLinkedOnes) {
    const std::string pos = id26("pos"), b1 = id26("b1"), b2 = id26("b2"), b3 = id26("b3"), b4 = id26("b4");
    seed(barcode(b1), barcode(b2, false), barcode(b3, true, 7), barcode(b4),
         PosConfigurationBarcodeConfigurationsCompanion::insert(pos, b1),
         PosConfigurationBarcodeConfigurationsCompanion::insert(pos, b2),
         PosConfigurationBarcodeConfigurationsCompanion::insert(pos, b3),
         PosConfigurationBarcodeConfigurationsCompanion::insert(pos, b1));
    std::vector<std::string> ids;
    const auto linked =
        wait(database.read(&BarcodeConfigurationQueries::getBarcodeConfigurationsByPosConfigurationId, pos));
    for (const auto& c : linked) ids.push_back(c.id);
    EXPECT_THAT(ids, ElementsAre(b1, b1));
    EXPECT_TRUE(
        wait(database.read(&BarcodeConfigurationQueries::getBarcodeConfigurationsByPosConfigurationId, id26("none")))
            .empty());
}

TEST_F(MessagesBarcodeTest, AConfigurationInsertedWithoutFlagOrIdIsActiveWithAUuid) {
    seed(BarcodeConfigurationsCompanion::insert("Deli", "29"));
    const auto rows = run([](Executor& ex) { return select<BarcodeConfigurationsTable>(ex); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isActive);
    EXPECT_EQ(rows[0].id.size(), 36u);
}

TEST_F(MessagesBarcodeTest, TargetsIncludeDeletedOnesAndReadTheTypeCaseInsensitively) {
    const std::string b1 = id26("b1");
    auto deleted = BarcodeConfigurationTargetsCompanion::insert(b1, ConfigurableTypeEnum::variant, "42");
    deleted.deletedAt = std::optional<std::int64_t>(3);
    seed(BarcodeConfigurationTargetsCompanion::insert(b1, ConfigurableTypeEnum::taxon, "7"), deleted,
         BarcodeConfigurationTargetsCompanion::insert(id26("b2"), ConfigurableTypeEnum::variant, "1"));
    // A code in another letter case: the typed API writes only the exact code.
    storeUnrepresentableValue("barcode_configuration_targets",
                              "UPDATE barcode_configuration_targets SET configurable_type = 'Taxon' WHERE configurable_id = '7'");
    const auto targets =
        wait(database.read(&BarcodeConfigurationQueries::getBarcodeConfigurationTargetsByBarcodeConfigurationId, b1));
    std::vector<std::string> seen;
    for (const auto& t : targets) seen.push_back(std::string(enumName(t.configurableType)) + ":" + t.configurableId);
    EXPECT_THAT(seen, UnorderedElementsAre("taxon:7", "variant:42"));

    // A code no type has: the typed API cannot write it.
    storeUnrepresentableValue("barcode_configuration_targets",
                              "UPDATE barcode_configuration_targets SET configurable_type = 'category' WHERE configurable_id = '7'");
    try {
        wait(database.read(&BarcodeConfigurationQueries::getBarcodeConfigurationTargetsByBarcodeConfigurationId, b1));
        FAIL() << "an unknown type was read";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr("Invalid configurable type: category"));
    }
}

}  // namespace
}  // namespace brelo::db::daos
