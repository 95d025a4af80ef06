// The catalogue, price, VAT, checkout-field and payment-link repositories as the service
// registry hands them out, over a real database file with the outbox capture on.

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/catalogue/test_support/catalogue_seed.h"
#include "app/features/ordering/data/repositories/price_options_repository_imp.h"
#include "app/features/ordering/data/repositories/product_repository_imp.h"
#include "app/features/ordering/data/repositories/transaction_orderable_repository_imp.h"
#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/orderable_checkout_fields_repository.h"
#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/repositories/vat_repository.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/pricing_storage/data/price_index_dao_contract.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"
#include "app/utils/ulid.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>

namespace brelo {
namespace ordering {

namespace {

using brelo::testing::wait;
using db::daos::testing::id26;
using pricing_storage::VariantPriceOption;

std::shared_ptr<DeviceRoleState> readyDeviceRole(nlohmann::ordered_json record) {
    auto role = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(DeviceRoleInputs{}, nullptr));
    brelo::testing::awaitTask(role->init(DeviceRecord::fromJson(record)));
    return role;
}

class OrderingRepositoriesTest : public catalogue::testing::CatalogueDaoTest {
protected:
    void SetUp() override {
        registry.registerInstance<AppDatabase>(testDatabase.shared());
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
        registry.registerInstance<DeviceRoleState>(deviceRole);
        registry.registerInstance<MeasurementUnitCacheState>(testing::unitCache({{"kg", "kg", 1000.0}}));
        pricing_storage::registerServices(context);
        registerServices(context);
    }

    std::shared_ptr<DeviceRoleState> deviceRole =
        readyDeviceRole({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}});
    ServiceRegistry registry;
    RegistrationContext context{registry};
};

TEST_F(OrderingRepositoriesTest, EachEntryIsOneSharedInstanceOverTheRegisteredServices) {
    auto products = registry.get<ProductRepository>();
    ASSERT_TRUE(products);
    EXPECT_EQ(products, registry.get<ProductRepository>());
    EXPECT_EQ(registry.get<PriceOptionsRepository>(), registry.get<PriceOptionsRepository>());
    EXPECT_EQ(registry.get<PriceListLimitsRepository>(), registry.get<PriceListLimitsRepository>());
    EXPECT_EQ(registry.get<VatRepository>(), registry.get<VatRepository>());
    EXPECT_EQ(registry.get<TransactionOrderableRepository>(), registry.get<TransactionOrderableRepository>());
    EXPECT_EQ(registry.get<OrderableCheckoutFieldsRepository>(), registry.get<OrderableCheckoutFieldsRepository>());
    EXPECT_EQ(registry.get<MeasurementUnitResolver>(), registry.get<MeasurementUnitResolver>());
    EXPECT_FALSE(registry.get<HeldPermissionsState>()->has("pos.parked_sale.retrieve")) << "nobody has signed in";
    EXPECT_EQ(registry.get<OrderableQuantityScale>()->forUnitIdentifier("kg"), 1000) << "the registered unit cache";

    // Variant 11 is priced per kilogram (unit 2) of the weight type whose base unit is the gram.
    seed(db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 1, std::nullopt,
                                                   std::optional<std::int64_t>(1)),
         db::MeasurementUnitsCompanion::insert("Gram", 1, 1, std::optional<std::string>("g")),
         db::MeasurementUnitsCompanion::insert("Kilogram", 1, 2, std::optional<std::string>("kg"),
                                               std::optional<std::string>("kg"), true, 5, std::optional<double>(1000.0)));
    product(1, "Cheese");
    vat(1, "A");
    auto cheese = variantRow(11, 1);
    cheese.pricingUnitId = std::optional<std::int64_t>(2);
    seed(cheese);
    const auto unit = wait(registry.get<MeasurementUnitResolver>()->forVariant(11));
    EXPECT_TRUE(unit.isSoldByMeasure);
    EXPECT_EQ(unit.conversionFactor, 1000);
    EXPECT_EQ(unit.precision, 3) << "precision 5 is capped at the three decimals factor 1000 resolves";
    EXPECT_EQ(unit.baseUnitIdentifier, "g");

    ASSERT_TRUE(wait(registry.get<VatRepository>()->getVat(1)));
    EXPECT_EQ(wait(registry.get<VatRepository>()->getVat(1))->code, "A");
    EXPECT_FALSE(wait(registry.get<VatRepository>()->getVat(9)));
    const auto limits = registry.get<PriceListLimitsRepository>();
    EXPECT_TRUE(run([&](db::Executor& executor) { return limits->limitsForVariantsIn(executor, {}); }).empty());
}

TEST_F(OrderingRepositoriesTest, ProductFactsComeFromTheCatalogueTables) {
    vat(1, "A");
    seed(db::ProductClassesCompanion::insert(5, std::nullopt, std::optional<std::string>("Phones"),
                                             std::optional<std::int64_t>(24)),
         db::ProductClassesCompanion::insert(6, std::nullopt, std::optional<std::string>("Cables")));
    product(1, "Bread");
    product(2, "Phone", std::nullopt, 5);
    product(3, "Cable", std::nullopt, 6);
    variant(11, 1);
    auto misc = variantRow(12, 1, 0);
    misc.pricingType = db::PricingTypeEnum::misc;
    auto deletedMisc = variantRow(13, 1, 0);
    deletedMisc.pricingType = db::PricingTypeEnum::misc;
    deletedMisc.deletedAt = std::optional<std::int64_t>(catalogue::testing::kLongAgoMicros);
    seed(misc, deletedMisc);
    variant(21, 2);
    variant(31, 3);
    sku(1, db::SkuTypeEnum::ean, "001234", 11, "00000000001234");
    sku(2, db::SkuTypeEnum::customWeight, "2100000", 11, "00000002100000");

    auto products = registry.get<ProductRepository>();
    EXPECT_TRUE(wait(products->isMiscTypeProductVariant(3, 12)));
    EXPECT_FALSE(wait(products->isMiscTypeProductVariant(3, 11))) << "a static variant";
    EXPECT_FALSE(wait(products->isMiscTypeProductVariant(3, 13))) << "a deleted variant";
    EXPECT_FALSE(wait(products->isMiscTypeProductVariant(3, 99))) << "no row answers false";

    EXPECT_TRUE(wait(products->checkForWarranty(21)));
    EXPECT_FALSE(wait(products->checkForWarranty(31))) << "a class without a warranty period";
    EXPECT_FALSE(wait(products->checkForWarranty(11))) << "a product without a class";

    EXPECT_EQ(wait(products->skuTypeOf("001234")), db::SkuTypeEnum::ean);
    EXPECT_EQ(wait(products->skuTypeOf("1234")), std::nullopt) << "exactly the stored code";
    EXPECT_TRUE(wait(products->isSkuCodeOnVariant("001234", 11)));
    EXPECT_TRUE(wait(products->isSkuCodeOnVariant("1234", 11))) << "through the normalised code";
    EXPECT_FALSE(wait(products->isSkuCodeOnVariant("001234", 21)));
    EXPECT_EQ(wait(products->labelTypeByNormalizedSku("00000002100000")), db::SkuTypeEnum::customWeight);
    EXPECT_EQ(wait(products->labelTypeByNormalizedSku("00000000001234")), std::nullopt) << "not a label code";

    const auto bread = wait(products->getProductVariant({}, 3, 11));
    ASSERT_TRUE(bread);
    EXPECT_EQ(bread->id, 11);
    EXPECT_EQ(bread->unitPrice, 450);
    EXPECT_FALSE(wait(products->getProductVariant({}, 3, 13)));
    const auto withFlags = wait(products->getProductVariantWithFlags({}, 3, 21));
    ASSERT_TRUE(withFlags);
    EXPECT_TRUE(withFlags->hasWarranty);
}

TEST_F(OrderingRepositoriesTest, SearchNeedsTheTillsLocation) {
    ProductRepositoryImp products(testDatabase.shared(), readyDeviceRole({{"id", 7}, {"store", {{"name", "S"}}}}));
    try {
        wait(products.search("bread", {}));
        ADD_FAILURE() << "searched without a location";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), DeviceRoleState::kLocationMissing);
    }
}

// Options by price index id, and who asked for which till.
class FixedPriceIndex final : public pricing_storage::PriceIndexDaoContract {
public:
    QCoro::Task<std::vector<VariantPriceOption>> priceOptionsFor(catalogue::PricingCustomer, std::int64_t locationId,
                                                                 std::int64_t posDeviceId, std::int64_t,
                                                                 db::PriceableTypeEnum) override {
        askedLocations.push_back(locationId);
        askedDevices.push_back(posDeviceId);
        co_return std::vector<VariantPriceOption>(options);  // a copy: QCoro moves from a returned lvalue
    }
    std::vector<VariantPriceOption> options;
    std::vector<std::int64_t> askedLocations;
    std::vector<std::int64_t> askedDevices;
};

class HeldSet final : public HeldPermissionsState {
public:
    explicit HeldSet(std::set<std::string> held) : _held(std::move(held)) {}
    bool has(const std::string& key) const override {
        asked.push_back(key);
        return _held.count(key) > 0;
    }
    mutable std::vector<std::string> asked;

private:
    std::set<std::string> _held;
};

VariantPriceOption priceOption(std::int64_t id, bool restricted, std::optional<std::string> permission) {
    VariantPriceOption option;
    option.priceIndexId = id;
    option.price = 100 * id;
    option.isRestricted = restricted;
    option.permissionName = std::move(permission);
    return option;
}

TEST_F(OrderingRepositoriesTest, OptionsForKeepsRestrictedOptionsOnlyForAHeldTrimmedPermission) {
    auto index = std::make_shared<FixedPriceIndex>();
    index->options = {
        priceOption(1, false, std::nullopt),           priceOption(2, true, std::nullopt),
        priceOption(3, true, " \t "),                  priceOption(4, true, "  pos.price.staff\t"),
        priceOption(5, false, "pos.price.manager"),    priceOption(6, true, "pos.price.manager"),
        priceOption(7, true, ""),
    };
    auto held = std::make_shared<HeldSet>(std::set<std::string>{"pos.price.staff", "pos.price.manager "});
    PriceOptionsRepositoryImp repository(index, held, deviceRole);

    const auto options = wait(repository.optionsFor({}, 3, 11, db::PriceableTypeEnum::variant));
    std::vector<std::int64_t> ids;
    for (const auto& option : options) ids.push_back(option.priceIndexId.value_or(-1));
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 4, 5})) << "unrestricted ones always, in the order read";
    EXPECT_EQ(held->asked, (std::vector<std::string>{"pos.price.staff", "pos.price.manager"}))
        << "trimmed names only; blank ones are never asked";
    EXPECT_EQ(index->askedDevices, (std::vector<std::int64_t>{7})) << "this till without a given device";
    EXPECT_EQ(index->askedLocations, (std::vector<std::int64_t>{3}));

    wait(repository.optionsFor({}, 3, 11, db::PriceableTypeEnum::variant, 12));
    EXPECT_EQ(index->askedDevices.back(), 12);

    PriceOptionsRepositoryImp nobodySignedIn(index, registry.get<HeldPermissionsState>(), deviceRole);
    EXPECT_EQ(wait(nobodySignedIn.optionsFor({}, 3, 11, db::PriceableTypeEnum::variant)).size(), 2u)
        << "the registered held permissions open no restricted option";
}

TEST_F(OrderingRepositoriesTest, PaymentLinksAreWrittenWithNewIdsAndReadWhileLive) {
    auto links = registry.get<TransactionOrderableRepository>();
    const std::int64_t createdAt = clock.nowMicros();
    EXPECT_EQ(wait(links->addTransactionOrderable("L1", "T1", 1.5)), 1);
    EXPECT_EQ(wait(links->addTransactionOrderable("L1", "T2", 2.0)), 1);
    auto gone = db::TransactionOrderablesCompanion::insert(id26("GONE"), "L2", "T1", 1.0);
    gone.deletedAt = std::optional<std::int64_t>(createdAt);
    seed(gone);
    ASSERT_EQ(outbox("transaction_orderables").size(), 3u);

    const auto first = wait(links->getTransactionOrderableByOrderableAndTransactionId("L1", "T1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id.size(), 26u);
    EXPECT_TRUE(isValidUlid(first->id));
    EXPECT_EQ(first->id.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << "lower case";
    EXPECT_EQ(first->quantity, 1.5);
    EXPECT_EQ(first->createdAt, createdAt);
    EXPECT_EQ(first->updatedAt, createdAt);
    EXPECT_FALSE(wait(links->getTransactionOrderableByOrderableAndTransactionId("L2", "T1"))) << "deleted";

    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(wait(links->updateTransactionOrderableQuantity(first->id, 0.5)), 1);
    EXPECT_EQ(wait(links->updateTransactionOrderableQuantity("unknown", 0.5)), 0);
    const auto updated = wait(links->getTransactionOrderableByOrderableAndTransactionId("L1", "T1"));
    EXPECT_EQ(updated->quantity, 0.5);
    EXPECT_EQ(updated->createdAt, createdAt);
    EXPECT_EQ(updated->updatedAt, clock.nowMicros());
    const auto captured = outbox("transaction_orderables");
    ASSERT_GE(captured.size(), 4u);
    EXPECT_EQ(std::get<0>(captured[3]), "update");
    EXPECT_EQ(std::get<1>(captured[3]), first->id) << "the update reaches the outbox";

    EXPECT_EQ(wait(links->getTransactionOrderablesByTransactionId("T1")).size(), 1u);
    EXPECT_EQ(wait(links->getTransactionOrderablesByOrderableId("L1")).size(), 2u);
    EXPECT_TRUE(wait(links->getTransactionOrderablesByOrderableId("L2")).empty());
    EXPECT_EQ(wait(links->getPaidOrderableIds({"L1", "L2", "L3", "L1"})), (std::set<std::string>{"L1"}))
        << "a line paid twice once; deleted and unknown lines not at all";
}

class PaymentLinkSelectCounter final : public db::Interceptor {
public:
    db::Rows runSelect(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        ++selects;
        return next.runSelect(sql, args);
    }
    std::atomic<int> selects = 0;
};

TEST(PaymentLinksEmptyTest, NoLineIdsAnswerEmptyWithoutAQuery) {
    auto counter = std::make_shared<PaymentLinkSelectCounter>();
    brelo::testing::TestDatabaseOptions options;
    options.statementLog = counter;
    brelo::testing::TestDatabase testDatabase(options);
    TransactionOrderableRepositoryImp links(testDatabase.shared(), std::make_shared<brelo::testing::FakeClock>());
    const int before = counter->selects;
    EXPECT_TRUE(wait(links.getPaidOrderableIds({})).empty());
    EXPECT_EQ(counter->selects, before);
    EXPECT_TRUE(wait(links.getPaidOrderableIds({"L1"})).empty());
    EXPECT_EQ(counter->selects, before + 1) << "the counter sees the reads it should";
}

TEST_F(OrderingRepositoriesTest, CheckoutFieldUpdatesNeedAFieldIdAndAValue) {
    seed(db::CheckoutFieldsCompanion::insert(5, std::optional<std::string>("IMEI")),
         db::OrderableCheckoutFieldsCompanion::insert(id26("V1"), std::optional<std::string>("L1"),
                                                      std::optional<std::int64_t>(5), std::optional<std::string>("old")));
    auto fields = registry.get<OrderableCheckoutFieldsRepository>();
    const auto before = outbox("orderables_checkout_fields").size();
    EXPECT_THROW(wait(fields->updateOrderableCheckoutFields(std::nullopt, "new", "L1")), std::invalid_argument);
    EXPECT_THROW(wait(fields->updateOrderableCheckoutFields(5, std::nullopt, "L1")), std::invalid_argument);
    EXPECT_EQ(outbox("orderables_checkout_fields").size(), before) << "nothing written";
    auto stored = wait(fields->getOrderableCheckoutField("L1"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value.value, "old");

    EXPECT_EQ(wait(fields->updateOrderableCheckoutFields(5, "new", "L1")), 1);
    EXPECT_EQ(wait(fields->updateOrderableCheckoutFields(6, "new", "L1")), 0) << "no value row of that field";
    stored = wait(fields->getOrderableCheckoutField("L1"));
    EXPECT_EQ(stored[0].value.value, "new");
    EXPECT_EQ(stored[0].field.name, "IMEI");
}

}  // namespace
}  // namespace ordering
}  // namespace brelo
