#include "app/data/app_caches.h"
#include "testing/await_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace brelo {
namespace {

using testing::awaitTask;

template <typename T>
class Watchers {
public:
    int watch(std::function<void(std::vector<T>)> onData, std::function<void(std::exception_ptr)> onError) {
        const int id = ++_next;
        _watchers[id] = {std::move(onData), std::move(onError)};
        return id;
    }
    void unwatch(int id) { _watchers.erase(id); }
    void emit(std::vector<T> rows) {
        for (auto& [id, w] : std::map(_watchers)) w.first(rows);
    }
    void fail(const std::string& text) {
        for (auto& [id, w] : std::map(_watchers)) w.second(std::make_exception_ptr(std::runtime_error(text)));
    }
    std::size_t watchers() const { return _watchers.size(); }

private:
    int _next = 0;
    std::map<int, std::pair<std::function<void(std::vector<T>)>, std::function<void(std::exception_ptr)>>> _watchers;
};

class FakeVats final : public VatDataProvider, public Watchers<VatModel> {
public:
    int watch(std::function<void(std::vector<VatModel>)> d, std::function<void(std::exception_ptr)> e) override {
        return Watchers<VatModel>::watch(std::move(d), std::move(e));
    }
    void unwatch(int id) override { Watchers<VatModel>::unwatch(id); }
    QCoro::Task<std::vector<VatModel>> getAll() override { co_return std::vector<VatModel>(rows); }
    std::vector<VatModel> rows;
};

VatModel cachedVat(std::int64_t id, const char* code, std::int64_t percent, const char* name) {
    return {.id = id, .code = code, .name = name, .unit = VatModel::kPercentageUnit, .value = percent};
}

TEST(VatCacheStateTest, AMissingRateIsLoggedOncePerDisappearance) {
    auto vats = std::make_shared<FakeVats>();
    vats->rows = {cachedVat(1, "A", 18, "Standard"), cachedVat(2, "B", 5, "Reduced"), cachedVat(3, "MT_TIP_E", 0, "Tips")};
    auto log = std::make_shared<MemoryLogSink>();
    VatCacheState cache(vats, log);
    EXPECT_TRUE(cache.getByIds({1, 99}).empty());  // before the first load misses are silent
    EXPECT_TRUE(log->entries().empty());

    awaitTask(cache.init());
    const auto found = cache.getByIds({1, 99, 2});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, 1);
    EXPECT_EQ(found[1].id, 2);
    cache.getByIds({99});
    const std::string line = "VatCacheState :: vat_id 99 is not on this device; its lines are left out of the VAT "
                             "breakdown until the rate syncs.";
    EXPECT_EQ(log->count(line), 1);
    EXPECT_EQ(cache.getByCode()->id, 3);

    vats->emit({cachedVat(1, "A", 18, "Standard"), cachedVat(99, "Z", 7, "New")});
    EXPECT_EQ(cache.getById(99)->code, "Z");
    EXPECT_FALSE(cache.getById(2));
    vats->emit({cachedVat(1, "A", 18, "Standard")});
    cache.getByIds({99});
    EXPECT_EQ(log->count(line), 2);

    vats->fail("disk I/O error");
    EXPECT_TRUE(log->contains("VatCacheState :: watching the vats table failed"));
    EXPECT_EQ(vats->watchers(), 1u);
}

TEST(VatCacheStateTest, TheLaterOfTwoRatesWithOneCodeWins) {
    auto vats = std::make_shared<FakeVats>();
    vats->rows = {cachedVat(1, "MT_TIP_E", 0, "Old"), cachedVat(2, "MT_TIP_E", 0, "New")};
    VatCacheState cache(vats, nullptr);
    awaitTask(cache.init());
    EXPECT_EQ(cache.getByCode()->id, 2);
    EXPECT_EQ(cache.allVats().size(), 2u);
}

class FakeUnits final : public MeasurementUnitDataProvider, public Watchers<MeasurementUnit> {
public:
    int watch(std::function<void(std::vector<MeasurementUnit>)> d, std::function<void(std::exception_ptr)> e) override {
        return Watchers<MeasurementUnit>::watch(std::move(d), std::move(e));
    }
    void unwatch(int id) override { Watchers<MeasurementUnit>::unwatch(id); }
    QCoro::Task<std::vector<MeasurementUnit>> getAllUnits() override { co_return std::vector<MeasurementUnit>(units); }
    QCoro::Task<std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>>> getAllUnitTypes() override {
        if (typesFail) throw std::runtime_error("types unreadable");
        co_return std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>>(types);
    }
    std::vector<MeasurementUnit> units;
    std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>> types{{1, MeasurementUnitTypeEnum::item},
                                                                        {2, MeasurementUnitTypeEnum::weight}};
    bool typesFail = false;
};

MeasurementUnit unit(std::int64_t id, const char* identifier, std::optional<std::string> symbol,
                     std::optional<double> factor, std::int64_t type) {
    return {.id = id,
            .name = identifier ? identifier : "unnamed",
            .unitIdentifier = identifier ? std::optional<std::string>(identifier) : std::nullopt,
            .unitSymbol = std::move(symbol),
            .conversionFactor = factor,
            .measurementUnitTypeId = type};
}

class MeasurementUnitCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        units->units = {unit(1, "items", std::nullopt, 1.0, 1),    unit(2, "kg", "kg", 1000.0, 2),
                        unit(3, "g", std::nullopt, 999.9999999995, 2), unit(4, "half", "½", 2.5, 2),
                        unit(5, "zero", "0", 0.0, 2),             unit(6, "neg", "-", -4.0, 2),
                        unit(7, "none", "n", std::nullopt, 2),    unit(8, "inf", "i", std::numeric_limits<double>::infinity(), 2),
                        unit(9, nullptr, "x", 1.0, 2)};
        cache = std::make_shared<MeasurementUnitCacheState>(units);
        awaitTask(cache->init());
    }
    std::shared_ptr<FakeUnits> units = std::make_shared<FakeUnits>();
    std::shared_ptr<MeasurementUnitCacheState> cache;
};

TEST_F(MeasurementUnitCacheTest, ConversionFactorsAreWholeNumbersOrNothing) {
    EXPECT_EQ(cache->conversionFactorFor("kg"), 1000);
    EXPECT_EQ(cache->conversionFactorFor("g"), 1000);
    EXPECT_FALSE(cache->conversionFactorFor("half"));
    EXPECT_FALSE(cache->conversionFactorFor("zero"));
    EXPECT_FALSE(cache->conversionFactorFor("neg"));
    EXPECT_FALSE(cache->conversionFactorFor("none"));
    EXPECT_FALSE(cache->conversionFactorFor("inf"));
    EXPECT_FALSE(cache->conversionFactorFor("missing"));
}

TEST_F(MeasurementUnitCacheTest, SymbolsAndPerUnitTexts) {
    EXPECT_EQ(cache->symbolFor("kg"), "kg");
    EXPECT_EQ(cache->symbolFor("g"), "g");
    EXPECT_EQ(cache->symbolFor("box"), "box");
    EXPECT_FALSE(cache->pricedPerSymbolFor(1));
    EXPECT_EQ(cache->pricedPerSymbolFor(2), "kg");
    EXPECT_EQ(cache->pricedPerSymbolFor(3), "g");
    EXPECT_FALSE(cache->pricedPerSymbolFor(42));
    EXPECT_EQ(cache->unitTypeFor("kg"), MeasurementUnitTypeEnum::weight);
    EXPECT_FALSE(cache->getByIdentifier(std::nullopt));
    EXPECT_EQ(cache->getById(9)->unitSymbol, "x");
}

TEST_F(MeasurementUnitCacheTest, AFailingTypeReadKeepsThePreviousTypesAndTheTableIsFollowed) {
    units->typesFail = true;
    awaitTask(cache->load());
    EXPECT_EQ(cache->unitTypeFor("kg"), MeasurementUnitTypeEnum::weight);
    units->emit({unit(20, "l", "l", 1000.0, 3)});
    EXPECT_EQ(cache->symbolFor("l"), "l");
    EXPECT_FALSE(cache->getByIdentifier("kg"));
}

PaymentMethodModel cash(std::int64_t id, std::optional<bool> enabled = true) {
    return {id, "CASH", enabled, "Cash " + std::to_string(id)};
}

TEST(LocationPaymentMethodsCacheTest, TheQuickCashMethodRule) {
    std::vector<PaymentMethodModel> methods;
    std::optional<std::int64_t> preferred;
    LocationPaymentMethodsCache cache({[&](std::int64_t) -> QCoro::Task<std::vector<PaymentMethodModel>> {
                                           co_return std::vector<PaymentMethodModel>(methods);
                                       },
                                       [&]() -> QCoro::Task<std::optional<std::int64_t>> { co_return preferred; }});
    methods = {cash(1), cash(2), {3, "CARD", true, "Card"}};
    awaitTask(cache.refresh(10));
    EXPECT_EQ(cache.methods().size(), 3u);
    EXPECT_FALSE(cache.quickCashMethod());
    preferred = 2;
    awaitTask(cache.refresh(10));
    EXPECT_EQ(cache.quickCashMethod()->id, 2);
    methods = {cash(1), {3, "CARD", true, "Card"}};
    preferred = 9;
    awaitTask(cache.refresh(10));
    EXPECT_EQ(cache.quickCashMethod()->id, 1);
    methods = {cash(1, false)};
    awaitTask(cache.refresh(10));
    EXPECT_FALSE(cache.quickCashMethod());
    awaitTask(cache.refresh(std::nullopt));
    EXPECT_TRUE(cache.methods().empty());
}

TEST(LocationPaymentMethodsCacheTest, AFailedLoadKeepsWhatWasThere) {
    bool fail = false;
    LocationPaymentMethodsCache cache({[&](std::int64_t) -> QCoro::Task<std::vector<PaymentMethodModel>> {
                                           if (fail) throw std::runtime_error("db");
                                           co_return std::vector<PaymentMethodModel>{cash(1)};
                                       },
                                       {}});
    awaitTask(cache.refresh(1));
    fail = true;
    EXPECT_THROW(awaitTask(cache.refresh(1)), std::runtime_error);
    EXPECT_EQ(cache.methods().size(), 1u);
    EXPECT_EQ(cache.quickCashMethod()->id, 1);
}

TEST(PrintRouteCacheStateTest, RoutesOfTheConfigurationOrNone) {
    bool fail = false;
    std::vector<std::string> asked;
    PrintRouteCacheState cache([&](std::string id) -> QCoro::Task<std::vector<PrintRouteDTO>> {
        asked.push_back(id);
        if (fail) throw std::runtime_error("db");
        co_return std::vector<PrintRouteDTO>{PrintRouteDTO{"r1", "Kitchen", "category", 1, true, std::nullopt, nullptr, {4}}};
    });
    awaitTask(cache.refresh("cfg-1"));
    EXPECT_EQ(cache.routes().size(), 1u);
    fail = true;
    EXPECT_THROW(awaitTask(cache.refresh("cfg-1")), std::runtime_error);
    EXPECT_EQ(cache.routes().size(), 1u);
    awaitTask(cache.refresh(""));
    EXPECT_TRUE(cache.routes().empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"cfg-1", "cfg-1"}));
}

}  // namespace
}  // namespace brelo
