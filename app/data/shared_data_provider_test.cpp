#include "app/data/shared_data_provider.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <map>

namespace brelo {
namespace {

using testing::awaitTask;

// The catalogue's codes: each stored code with the variants it reaches.
class FakeCatalogue final : public CatalogueQueries {
public:
    QCoro::Task<std::vector<ProductVariantModel>> productVariantsBySku(std::string code, PriceScope scope) override {
        scopes.push_back(scope);
        std::vector<ProductVariantModel> found;
        for (const std::int64_t id : codes[code]) found.push_back({.id = id, .productId = id / 10, .code = code});
        co_return found;
    }
    QCoro::Task<std::vector<std::string>> skuCodesIgnoringLeadingZeros(std::string code) override {
        std::vector<std::string> found;
        const auto strip = [](const std::string& c) { return c.substr(std::min(c.find_first_not_of('0'), c.size())); };
        for (const auto& [stored, ids] : codes) {
            if (strip(stored) == strip(code)) found.push_back(stored);
        }
        co_return found;
    }
    QCoro::Task<std::vector<std::string>> skuCodesByNormalizedCode(std::string normalized) override {
        std::vector<std::string> found;
        for (const auto& [stored, ids] : codes) {
            if (normalizedCodeOf(stored) == normalized) found.push_back(stored);
        }
        co_return found;
    }
    QCoro::Task<std::vector<MenuItemModel>> menuItemsByIds(std::vector<std::int64_t> ids) override {
        ++menuQueries;
        std::vector<MenuItemModel> items;
        for (auto id : ids) items.push_back(MenuItemModel{.id = id});
        co_return items;
    }

    std::map<std::string, std::vector<std::int64_t>> codes;
    std::vector<PriceScope> scopes;
    int menuQueries = 0;
};

class SharedDataProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto role = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(DeviceRoleInputs{}, nullptr));
        awaitTask(role->init(DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));
        provider = std::make_shared<SharedDataProvider>(catalogue, role);
    }
    static std::vector<std::int64_t> ids(const std::vector<ProductVariantModel>& variants) {
        std::vector<std::int64_t> out;
        for (const auto& v : variants) out.push_back(v.id.value_or(-1));
        return out;
    }
    std::shared_ptr<FakeCatalogue> catalogue = std::make_shared<FakeCatalogue>();
    std::shared_ptr<SharedDataProvider> provider;
};

TEST_F(SharedDataProviderTest, ATypedCodeNotStoredReachesEveryStoredCodeOfItsNormalisedFormEachVariantOnce) {
    catalogue->codes = {{"0123", {11, 12}}, {"00123", {12, 13}}};
    const auto found = awaitTask(provider->productVariantsByNormalizedCode("000123", PricingCustomer{"5", std::nullopt}));
    // The codes come in the query's order ("00123", then "0123"); 12 stays at its first code.
    EXPECT_EQ(ids(found), (std::vector<std::int64_t>{12, 13, 11}));
    ASSERT_EQ(catalogue->scopes.size(), 2u);
    EXPECT_EQ(catalogue->scopes[0], (PriceScope{3, 7, PricingCustomer{"5", std::nullopt}}));
}

TEST_F(SharedDataProviderTest, ATypedCodeThatIsStoredUsesOnlyItself) {
    catalogue->codes = {{"0123", {11}}, {"00123", {13}}};
    EXPECT_EQ(ids(awaitTask(provider->productVariantsByNormalizedCode("00123", {}))), (std::vector<std::int64_t>{13}));
}

TEST_F(SharedDataProviderTest, CodesWithoutANormalisedFormFindNothing) {
    catalogue->codes = {{"12A", {1}}, {"123456789012345", {2}}};
    EXPECT_TRUE(awaitTask(provider->productVariantsByNormalizedCode("12A", {})).empty());
    EXPECT_TRUE(awaitTask(provider->productVariantsByNormalizedCode("000123456789012345", {})).empty());
    EXPECT_TRUE(catalogue->scopes.empty());
}

TEST(NormalizedCodeOfTest, LeadingZerosGoAndDigitsArePaddedTo14) {
    struct Case {
        const char* code;
        std::optional<std::string> normalized;
    };
    const Case cases[] = {
        {"00042", "00000000000042"},
        {"42", "00000000000042"},
        {"12345678901234", "12345678901234"},
        {"00012345678901234", "12345678901234"},
        {"123456789012345", std::nullopt},
        {"12A", std::nullopt},
        {"0012 3", std::nullopt},
        {"000", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizedCodeOf(c.code), c.normalized) << '"' << c.code << '"';
}

TEST_F(SharedDataProviderTest, AnAllZeroCodeFindsNothingByNormalisedCode) {
    catalogue->codes = {{"0", {1}}, {"000", {2}}};
    EXPECT_TRUE(awaitTask(provider->productVariantsByNormalizedCode("000", {})).empty());
    EXPECT_TRUE(catalogue->scopes.empty());
}

TEST_F(SharedDataProviderTest, IgnoringLeadingZerosAVariantOfTwoCodesComesOnceAtItsFirstCode) {
    catalogue->codes = {{"042", {21, 22}}, {"42", {22, 23}}};
    EXPECT_EQ(ids(awaitTask(provider->productVariantsBySKUIgnoringLeadingZeros("0042", {}))),
              (std::vector<std::int64_t>{21, 22, 23}));
    EXPECT_TRUE(awaitTask(provider->productVariantsBySKUIgnoringLeadingZeros("0000", {})).empty());
    EXPECT_TRUE(awaitTask(provider->productVariantsBySKUIgnoringLeadingZeros("4a2", {})).empty());
}

TEST_F(SharedDataProviderTest, NoMenuItemIdsAnswerWithoutAQuery) {
    EXPECT_TRUE(awaitTask(provider->findMenuItemsByIds({})).empty());
    EXPECT_EQ(catalogue->menuQueries, 0);
    EXPECT_EQ(awaitTask(provider->findMenuItemsByIds({4})).size(), 1u);
}

TEST(SharedDataProviderScope, APricedQueryOnATillWithoutALocationFails) {
    auto role = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(DeviceRoleInputs{}, nullptr));
    awaitTask(role->init(DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}})));
    SharedDataProvider provider(std::make_shared<FakeCatalogue>(), role);
    try {
        awaitTask(provider.productVariantsBySKU("1", {}));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), DeviceRoleState::kLocationMissing);
    }
}

}  // namespace
}  // namespace brelo
