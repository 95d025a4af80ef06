// Adding menu items, tips and refund fees to a sale, as the service registry hands out the use
// cases, over a real database file with a small catalogue.

#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_device.h"
#include "app/database/generated/tables_menus.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_refund_fee_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/features/ordering/domain/line_additions/addon_serving.h"
#include "app/features/ordering/domain/line_additions/check_if_void_reason_required.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/menu_item_repository.h"
#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/utils/log_sink.h"
#include "app/features/ordering/test_support/unstored_sale.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"
#include "testing/write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace brelo::ordering {
namespace {

using brelo::testing::wait;
using db::OrderableTypeEnum;

constexpr std::int64_t kBurger = 21;      // 900, full rate
constexpr std::int64_t kSoupByKg = 22;    // 500 a kilogram, with a fee of 40 a kilogram
constexpr std::int64_t kMiscItem = 23;    // typed at the till
constexpr std::int64_t kForeignVat = 24;  // a rate that is not a Malta rate
constexpr std::int64_t kFee7 = 7;         // 250 at the full rate
constexpr std::int64_t kFee9 = 9;         // 100 without a rate

std::vector<VatModel> lineAdditionRates() {
    auto rates = testing::maltaRates();
    rates.push_back(VatModel{.id = 6, .code = "MT_TIP_E", .name = "Tip", .unit = VatModel::kPercentageUnit, .value = 0});
    rates.push_back(VatModel{.id = 9, .code = "US_10", .name = "Foreign", .unit = VatModel::kPercentageUnit, .value = 10});
    return rates;
}

class FixedChipOptions final : public PriceOptionsRepository {
public:
    explicit FixedChipOptions(std::vector<pricing_storage::VariantPriceOption> options) : _options(std::move(options)) {}
    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(catalogue::PricingCustomer, std::int64_t,
                                                                            std::int64_t, db::PriceableTypeEnum,
                                                                            std::optional<std::int64_t>) override {
        ++asked;
        co_return std::vector<pricing_storage::VariantPriceOption>(_options);
    }
    int asked = 0;

private:
    std::vector<pricing_storage::VariantPriceOption> _options;
};

pricing_storage::VariantPriceOption chipOption(std::optional<std::string> listId, std::int64_t price) {
    pricing_storage::VariantPriceOption option;
    option.priceListId = std::move(listId);
    option.price = price;
    return option;
}

class LineAdditionsRegistryTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<VatCacheState>(testing::vatCacheOf(lineAdditionRates()));
        registry.registerInstance<LogSink>(log);
        pricing_storage::registerServices(context);
        registerTill(DeviceRole::standalone, 7);
        order_storage::registerServices(context);
        lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
        seedCatalogue();
    }

    void seedCatalogue() {
        auto item = [](std::int64_t id, const char* name, std::int64_t price, std::optional<std::int64_t> vatId) {
            auto row = db::MenuItemsCompanion::insert(id);
            row.name = std::optional<std::string>(name);
            row.price = std::optional<std::int64_t>(price);
            row.vatId = vatId;
            return row;
        };
        auto soup = item(kSoupByKg, "Soup", 500, 1);
        soup.pricingUnitId = std::optional<std::int64_t>(5);
        auto misc = item(kMiscItem, "Open food", 0, 1);
        misc.pricingType = std::optional<db::PricingTypeEnum>(db::PricingTypeEnum::misc);
        seed(item(kBurger, "Burger", 900, 1), soup, misc, item(kForeignVat, "Import", 300, 9));
        seed(db::MeasurementUnitTypesCompanion::insert(db::MeasurementUnitTypeEnum::weight, 1, {},
                                                       std::optional<std::int64_t>(9)));
        seed(db::MeasurementUnitsCompanion::insert("Kilogram", 1, 5, std::optional<std::string>("kg"),
                                                   std::optional<std::string>("kg"), true, 3,
                                                   std::optional<double>(1000.0)),
             db::MeasurementUnitsCompanion::insert("Gram", 1, 9, std::optional<std::string>("g"),
                                                   std::optional<std::string>("g"), true, 0,
                                                   std::optional<double>(1.0)));
        fee(31, 40, 1, kSoupByKg);
        fee(kFee7, 250, 1, std::nullopt);
        fee(kFee9, 100, std::nullopt, std::nullopt);
        addon("cheese", "Cheese", 50, false, std::nullopt, std::nullopt, true);
        addon("triple", "Large", 0, false, std::nullopt, 3, false);
        addon("double", "Medium", 0, false, std::nullopt, 2, false);
        addon("ice", "Ice", 20, true, 3, std::nullopt, false, false);
        addon("shots", "Shot", 30, true, 3, std::nullopt, false, true);
        db::ProductionMessagesCompanion message;
        message.id = "m1";
        message.name = std::optional<std::string>("Rare");
        message.messageText = std::optional<std::string>("Cook rare");
        message.isActive = std::optional<std::int64_t>(1);
        seed(message);
    }
    void fee(std::int64_t id, std::optional<std::int64_t> amount, std::optional<std::int64_t> vatRateId,
             std::optional<std::int64_t> menuItemId) {
        db::FeesCompanion row;
        row.id = id;
        row.amount = amount;
        row.vatRateId = vatRateId;
        seed(row);
        if (!menuItemId) return;
        db::FeeablesCompanion link;
        link.id = id * 10;
        link.feeId = std::optional<std::int64_t>(id);
        link.modelId = menuItemId;
        link.modelType = std::optional<std::string>("restaurant_menu_item");
        seed(link);
    }
    void addon(const std::string& id, const std::string& name, std::int64_t price, bool editable,
               std::optional<std::int64_t> maxQuantity, std::optional<std::int64_t> serving, bool scaled,
               bool defaultedToItemQuantity = true) {
        db::AddonGroupItemsCompanion row;
        row.id = id;
        row.name = std::optional<std::string>(name);
        row.price = std::optional<std::int64_t>(price);
        row.vatId = std::optional<std::int64_t>(2);
        row.isQuantityEditable = editable;
        row.maxQuantity = maxQuantity;
        row.servingMultiplier = serving;
        row.isScaledByServing = scaled;
        row.isDefaultedToItemQuantity = defaultedToItemQuantity;
        seed(row);
    }

    // A request for `quantity` of the item as entered at `unitPrice`.
    AddMenuItemRequest menuRequest(const OrderWithDetails& sale, std::int64_t itemId, std::int64_t quantity,
                                   std::int64_t unitPrice, std::int64_t divisor = 1) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.quantityDivisor = divisor;
        entity.originalUnitPrice = Money::fromInt(unitPrice);
        entity.unitPrice = Money::fromInt(unitPrice);
        AddMenuItemRequest request;
        request.orderId = *sale.order.id;
        request.orderWithDetails = sale;
        request.menuItemId = itemId;
        request.quantity = quantity;
        request.calculated = CalculateDiscountUseCase().call(entity);
        request.unitPrice = unitPrice;
        request.originalUnitPrice = unitPrice;
        request.course = 1;
        request.locationId = 3;
        return request;
    }
    AddMenuItemResult addMenuItem(AddMenuItemRequest request) {
        return wait(registry.get<AddMenuItemUseCase>()->call(std::move(request)));
    }
    // The collaborators the registry gives the use case, for a test that replaces one of them.
    AddMenuItemUseCase::Collaborators registryCollaborators() {
        return {.lines = registry.get<order_lines::OrderableRepository>(),
                .vats = registry.get<VatCacheState>(),
                .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
                .calculateDiscount = registry.get<CalculateDiscountUseCase>(),
                .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
                .calculateVat = registry.get<CalculateVatUseCase>(),
                .persistTotals = registry.get<PersistOrderTotalsUseCase>(),
                .upsertOrder = registry.get<UpsertOrderUseCase>(),
                .roleState = registry.get<DeviceRoleState>(),
                .saleGate = std::make_shared<OpenSaleGate>(),
                .priceChoices = registry.get<PriceChoiceConfirmer>(),
                .quantityCap = std::make_shared<OrderLineQuantityCap>([] { return std::optional<std::int64_t>(); }),
                .log = log};
    }

    OrderWithDetails reloaded(const std::string& orderId) {
        return wait(registry.get<OrderRepository>()->getOrderByIdWithDetails(orderId, 3, false));
    }
    std::vector<OrderableModel> linesOf(const std::string& orderId) {
        return wait(lines->getOrderablesByOrderId(orderId));
    }
    std::vector<OrderableModel> topLevelOf(const std::string& orderId, OrderableTypeEnum type) {
        std::vector<OrderableModel> out;
        for (auto& line : linesOf(orderId)) {
            if (line.orderableType == type && !line.parentOrderableId) out.push_back(line);
        }
        return out;
    }
    std::vector<OrderableModel> childrenOf(const std::string& lineId) {
        return wait(lines->getOrderablesByParentOrderableId(lineId));
    }
    void sql(const std::string& statement, const db::SqlArgs& args = {}) {
        run([&](db::Executor& ex) { ex.runCustom(statement, args); });
    }

    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::shared_ptr<OrderableDataProvider> lines;
};

// ---- the registry ----------------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, TheLineAdditionServicesResolveInTheRegistry) {
    EXPECT_EQ(registry.get<MenuItemRepository>(), registry.get<MenuItemRepository>());
    EXPECT_NE(registry.get<AddMenuItemUseCase>(), registry.get<AddMenuItemUseCase>());
    EXPECT_NE(registry.get<AddTipUseCase>(), nullptr);
    EXPECT_NE(registry.get<AddRefundFeeUseCase>(), nullptr);
    EXPECT_NE(registry.get<PriceChoiceConfirmer>(), registry.get<PriceChoiceConfirmer>());
    EXPECT_NE(registry.get<AddProductVariantUseCase>(), nullptr);
    // Until trash tables are kept no pending void needs a reason.
    OrderableModel sent;
    sent.id = "sent";
    sent.isRefund = 0;
    OrderableModel copy;
    copy.id = "copy";
    copy.isRefund = 1;
    copy.isProcessed = 0;
    copy.quantity = 1;
    copy.notes = "sent";
    EXPECT_FALSE(wait(registry.get<CheckIfVoidReasonRequired>()->call({sent, copy})));

    const auto item = wait(registry.get<MenuItemRepository>()->getMenuItem(kBurger, 3, {}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "Burger");
    EXPECT_EQ(item->price, 900);
    EXPECT_FALSE(wait(registry.get<MenuItemRepository>()->getMenuItem(999, 3, {})));
    EXPECT_TRUE(wait(registry.get<MenuItemRepository>()->getAddonGroupItemsByIds({})).empty());
}

// ---- menu items: the line written --------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, TheFirstMenuItemStoresTheOrderRowAndALineWithItsPriceVatAndCourse) {
    auto request = menuRequest(testing::unstoredSale("o1"), kBurger, 2, 900);
    request.course = 2;
    request.note = "no onions";
    const auto result = addMenuItem(request);

    EXPECT_EQ(result.course, 2);
    EXPECT_EQ(result.order.order.id, "o1");
    EXPECT_EQ(reloaded("o1").order.totalAmount, 1800);
    EXPECT_EQ(result.order.orderItems.size(), 1u);
    const auto items = topLevelOf("o1", OrderableTypeEnum::menuItem);
    ASSERT_EQ(items.size(), 1u);
    const auto& line = items[0];
    EXPECT_EQ(line.id->size(), 36u);
    EXPECT_EQ(line.orderableId, "21");
    EXPECT_EQ(line.quantity, 2);
    EXPECT_EQ(line.unitPrice, 900);
    EXPECT_EQ(line.originalUnitPrice, 900);
    EXPECT_EQ(line.totalAmount, 1800);
    EXPECT_EQ(line.undiscountedTotal, 1800);
    EXPECT_EQ(line.discountTotal, 0);
    EXPECT_EQ(line.discountPrecision, 2);
    EXPECT_EQ(line.vatId, 1);
    EXPECT_EQ(line.vatAmount, 275);  // 1800 ÷ 118 × 18
    EXPECT_EQ(line.productName, "Burger");
    EXPECT_EQ(line.course, 2);
    EXPECT_EQ(line.notes, "no onions");
    EXPECT_EQ(line.posDeviceId, 7);
    EXPECT_EQ(line.isRefund, 0);
    EXPECT_FALSE(line.quantityUnitId);
}

TEST_F(LineAdditionsRegistryTest, TheCourseOfTheReplacedLineWinsOverTheChosenOne) {
    auto first = menuRequest(testing::unstoredSale("o1"), kBurger, 1, 900);
    first.course = 3;
    auto sale = addMenuItem(first).order;
    const std::string replaced = *topLevelOf("o1", OrderableTypeEnum::menuItem)[0].id;
    auto second = menuRequest(sale, kBurger, 1, 900);
    second.course = 1;
    second.replacingOrderableId = replaced;
    EXPECT_EQ(addMenuItem(second).course, 3);
    // Being replaced, the old line is not merged into.
    EXPECT_EQ(topLevelOf("o1", OrderableTypeEnum::menuItem).size(), 2u);
}

// ---- menu items: merging ------------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, ASecondAdditionMergesOnlyWhenNothingSetsTheTwoApart) {
    struct Case {
        const char* name;
        std::function<void(AddMenuItemRequest&)> second;
        std::function<void(const std::string& lineId)> between;
        std::size_t lines;
    };
    const auto none = [](AddMenuItemRequest&) {};
    const auto untouched = [](const std::string&) {};
    const Case cases[] = {
        {"two plain additions", none, untouched, 1},
        {"a note", [](AddMenuItemRequest& r) { r.note = "well done"; }, untouched, 2},
        {"an empty note", [](AddMenuItemRequest& r) { r.note = ""; }, untouched, 1},
        {"another course", [](AddMenuItemRequest& r) { r.course = 2; }, untouched, 2},
        {"another price",
         [](AddMenuItemRequest& r) {
             r.unitPrice = 800;
             r.hasOrderableUnitPriceEditPermission = true;
         },
         untouched, 2},
        {"an add-on", [](AddMenuItemRequest& r) { r.addons = std::vector<std::string>{"cheese"}; }, untouched, 2},
        {"a message",
         [](AddMenuItemRequest& r) {
             r.productionMessages = std::vector<db::models::ProductionMessageModel>{{.id = "m1", .name = "Rare"}};
         },
         untouched, 2},
        {"default add-ons",
         [](AddMenuItemRequest& r) {
             r.defaultAddons = std::vector<db::DefaultAddonSnapshot>{db::DefaultAddonSnapshot{}};
         },
         untouched, 2},
        {"the last line was sent", none,
         [this](const std::string& id) {
             wait(lines->updateOrderablesAsProcessed({id}));
         },
         2},
        {"the last line is another till's", none,
         [this](const std::string& id) {
             sql("UPDATE orderables SET pos_device_id = 99 WHERE id = ?1", {id});
         },
         2},
        {"a line without a till", none,
         [this](const std::string& id) {
             sql("UPDATE orderables SET pos_device_id = NULL WHERE id = ?1", {id});
         },
         1},
        {"the last line is paid", none,
         [this](const std::string& id) {
             wait(registry.get<TransactionOrderableRepository>()->addTransactionOrderable(id, "pay-1", 1.0));
         },
         2},
        {"the last line is being replaced", none, untouched, 2},
        {"an empty note into a line with a note", [](AddMenuItemRequest& r) { r.note = ""; },
         [this](const std::string& id) { wait(lines->updateOrderableNote(std::string("no onions"), id)); }, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string orderId = "merge-" + std::to_string(++n);
        addMenuItem(menuRequest(testing::unstoredSale(orderId), kBurger, 1, 900));
        const std::string firstId = *topLevelOf(orderId, OrderableTypeEnum::menuItem)[0].id;
        c.between(firstId);
        clock.advance(std::chrono::seconds(1));
        auto second = menuRequest(reloaded(orderId), kBurger, 1, 900);
        if (std::string(c.name) == "the last line is being replaced") second.replacingOrderableId = firstId;
        c.second(second);
        addMenuItem(second);

        const auto items = topLevelOf(orderId, OrderableTypeEnum::menuItem);
        ASSERT_EQ(items.size(), c.lines) << c.name;
        if (c.lines == 1) {
            EXPECT_EQ(items[0].quantity, 2) << c.name;
            EXPECT_EQ(items[0].totalAmount, 1800) << c.name;
            EXPECT_EQ(items[0].vatAmount, 275) << c.name;
        }
    }
    // The merged line keeps its own note.
    EXPECT_EQ(topLevelOf("merge-" + std::to_string(n), OrderableTypeEnum::menuItem).at(0).notes, "no onions");
}

// A merge rewrites the line's price columns; the membership discount its allocation still holds
// must come back before the totals are stored.
TEST_F(LineAdditionsRegistryTest, MergingKeepsTheDiscountTheLinesAllocationStillHolds) {
    addMenuItem(menuRequest(testing::unstoredSale("o1"), kBurger, 1, 900));
    const std::string lineId = *topLevelOf("o1", OrderableTypeEnum::menuItem)[0].id;
    wait(registry.get<DiscountApplicationsWriter>()->apply(DiscountWriteRequestDto(
        {.orderId = "o1",
         .title = "Members",
         .type = db::DiscountApplicationTypeEnum::automatic,
         .valueType = db::DiscountTypeEnum::fixedAmount,
         .value = 100,
         .targetSelection = db::DiscountTargetSelectionEnum::explicit_,
         .allocationMethod = db::DiscountAllocationMethodEnum::one,
         .targets = {DiscountTargetUnitDto{lineId, 100}},
         .salesChannel = "POS"})));
    ASSERT_EQ(wait(lines->getOrderableById(lineId))->totalAmount, 800);
    clock.advance(std::chrono::seconds(1));

    const auto result = addMenuItem(menuRequest(reloaded("o1"), kBurger, 1, 900));
    const auto line = *wait(lines->getOrderableById(lineId));
    EXPECT_EQ(line.quantity, 2);
    EXPECT_EQ(line.undiscountedTotal, 1800);
    EXPECT_EQ(line.discountTotal, 100);
    EXPECT_EQ(line.totalAmount, 1700);
    EXPECT_EQ(reloaded("o1").order.totalAmount, 1700);
    EXPECT_EQ(result.order.orderItems.size(), 1u);
}

// ---- menu items: pricing -----------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, ADishByWeightCountsInGramsWithItsAddOnsAtOneAndItsFeesByWeight) {
    auto request = menuRequest(testing::unstoredSale("o1"), kSoupByKg, 125, 500, 100);  // 1.25 kg
    request.addons = std::vector<std::string>{"cheese"};
    addMenuItem(request);

    const auto items = topLevelOf("o1", OrderableTypeEnum::menuItem);
    ASSERT_EQ(items.size(), 1u);
    const auto& dish = items[0];
    EXPECT_EQ(dish.quantity, 1250);
    EXPECT_EQ(dish.quantityUnitId, "kg");
    EXPECT_EQ(dish.quantityBaseUnitId, "g");
    EXPECT_EQ(dish.quantityUnitFactor, 1000.0);
    EXPECT_EQ(dish.quantityPrecision, 3);
    EXPECT_EQ(dish.unitId, 5);
    EXPECT_EQ(dish.totalAmount, 625);
    std::map<OrderableTypeEnum, OrderableModel> children;
    for (auto& child : childrenOf(*dish.id)) children[*child.orderableType] = child;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[OrderableTypeEnum::addon].quantity, 1);
    EXPECT_EQ(children[OrderableTypeEnum::addon].totalAmount, 50);
    const auto& feeLine = children[OrderableTypeEnum::fee];
    EXPECT_EQ(feeLine.quantity, 1250);
    EXPECT_EQ(feeLine.quantityUnitId, "kg");
    EXPECT_EQ(feeLine.totalAmount, 50);  // 1.25 × 40
    EXPECT_EQ(feeLine.unitId, 5);

    // Never merged, even with nothing else setting the lines apart.
    clock.advance(std::chrono::seconds(1));
    addMenuItem(menuRequest(reloaded("o1"), kSoupByKg, 125, 500, 100));
    EXPECT_EQ(topLevelOf("o1", OrderableTypeEnum::menuItem).size(), 2u);
}

TEST_F(LineAdditionsRegistryTest, ATypedPriceStandsOnlyWithThePermissionOrForAMiscellaneousItem) {
    struct Case {
        const char* name;
        std::int64_t item;
        bool mayEditPrice;
        std::int64_t stored;
    };
    const Case cases[] = {
        {"catalogue price wins without the permission", kBurger, false, 900},
        {"typed price stays with the permission", kBurger, true, 650},
        {"miscellaneous item keeps the typed price", kMiscItem, false, 650},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string orderId = "price-" + std::to_string(++n);
        auto request = menuRequest(testing::unstoredSale(orderId), c.item, 1, 650);
        request.hasOrderableUnitPriceEditPermission = c.mayEditPrice;
        addMenuItem(request);
        const auto items = topLevelOf(orderId, OrderableTypeEnum::menuItem);
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(items[0].unitPrice, c.stored) << c.name;
        EXPECT_EQ(items[0].totalAmount, c.stored) << c.name;
    }
}

TEST_F(LineAdditionsRegistryTest, AChipForAnotherListIsConfirmedOnlyWithTheRightWhileTheListOffersThePrice) {
    struct Case {
        const char* name;
        PriceChoice choice;
        std::int64_t typed;
        bool mayApply;
        std::vector<pricing_storage::VariantPriceOption> options;
        std::int64_t stored;
        std::optional<std::string> list;
    };
    const Case cases[] = {
        {"offered and allowed", PriceChoice::list("happy"), 700, true, {chipOption("happy", 700)}, 700, "happy"},
        {"not allowed", PriceChoice::list("happy"), 700, false, {chipOption("happy", 700)}, 900, std::nullopt},
        {"no longer offered", PriceChoice::list("happy"), 700, true, {chipOption("happy", 650)}, 900, std::nullopt},
        {"standard at the catalogue price", PriceChoice::standard(), 900, false, {}, 900, std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string orderId = "chip-" + std::to_string(++n);
        auto collaborators = registryCollaborators();
        collaborators.priceChoices = std::make_shared<PriceChoiceConfirmer>(std::make_shared<FixedChipOptions>(c.options));
        auto request = menuRequest(testing::unstoredSale(orderId), kBurger, 1, c.typed);
        request.priceChoice = c.choice;
        request.hasOrderableApplyPriceListPermission = c.mayApply;
        wait(AddMenuItemUseCase(collaborators).call(request));
        const auto items = topLevelOf(orderId, OrderableTypeEnum::menuItem);
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(items[0].unitPrice, c.stored) << c.name;
        EXPECT_EQ(items[0].priceListId, c.list) << c.name;
    }
}

// ---- menu items: add-ons -----------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, AddOnsTakeTheServingChosenAndTheirOwnQuantities) {
    struct Case {
        const char* name;
        std::vector<std::string> addons;
        std::map<std::string, std::int64_t> quantities;
        std::int64_t itemQuantity;
        const char* checked;
        std::int64_t quantity;
        std::int64_t unitPrice;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"triple serving scales cheese", {"cheese", "triple"}, {}, 1, "cheese", 1, 150, "Triple Cheese"},
        {"the serving choice itself is not scaled", {"cheese", "triple"}, {}, 1, "triple", 1, 0, "Large"},
        {"two serving choices scale nothing", {"cheese", "triple", "double"}, {}, 1, "cheese", 1, 50, "Cheese"},
        {"editable quantity capped at its maximum", {"ice"}, {{"ice", 5}}, 2, "ice", 3, 20, "Ice"},
        {"editable quantity starts at 1", {"ice"}, {}, 2, "ice", 1, 20, "Ice"},
        {"editable quantity defaulted to the item's", {"shots"}, {}, 2, "shots", 2, 30, "Shot"},
        {"plain add-on follows the item", {"cheese"}, {}, 2, "cheese", 2, 50, "Cheese"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string orderId = "addon-" + std::to_string(++n);
        auto request = menuRequest(testing::unstoredSale(orderId), kBurger, c.itemQuantity, 900);
        request.addons = c.addons;
        if (!c.quantities.empty()) request.addonQuantities = c.quantities;
        addMenuItem(request);
        const auto items = topLevelOf(orderId, OrderableTypeEnum::menuItem);
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(items[0].addons, c.addons) << c.name;
        const auto children = childrenOf(*items[0].id);
        EXPECT_EQ(children.size(), c.addons.size()) << c.name;
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](const auto& line) { return line.orderableId == c.checked; });
        ASSERT_NE(found, children.end()) << c.name;
        EXPECT_EQ(found->quantity, c.quantity) << c.name;
        EXPECT_EQ(found->unitPrice, c.unitPrice) << c.name;
        EXPECT_EQ(found->totalAmount, c.unitPrice * c.quantity) << c.name;
        EXPECT_EQ(found->productName, c.label) << c.name;
        EXPECT_EQ(found->vatId, 2) << c.name;
    }
}

// ---- menu items: refusals ----------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, RefusedMenuItemsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(AddMenuItemRequest&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"no order id", [](AddMenuItemRequest& r) { r.orderId = ""; }, "orderId cannot be empty"},
        {"no quantity", [](AddMenuItemRequest& r) { r.quantity = 0; }, "quantity cannot be  0"},
        {"negative unit price", [](AddMenuItemRequest& r) { r.unitPrice = -1; }, "unitPrice cannot be less than 0"},
        {"a refund", [](AddMenuItemRequest& r) { r.quantity = -1; }, "Refund creation is not supported for menu items"},
        {"a discount without the price right",
         [](AddMenuItemRequest& r) {
             DiscountEntity entity = r.calculated.discountEntity;
             entity.discountPercentage = 10;
             r.calculated = CalculateDiscountUseCase().call(entity);
         },
         "item discount cannot be specified if custom unit price is not allowed"},
        {"a measured quantity that rounds to nothing",
         [](AddMenuItemRequest& r) {
             r.menuItemId = kSoupByKg;
             r.calculated.quantityDivisor = 100000000;
             r.calculated.discountEntity.quantityDivisor = 100000000;
         },
         "quantity cannot be  0"},
    };
    for (const auto& c : cases) {
        auto request = menuRequest(testing::unstoredSale("refused"), kBurger, 1, 900);
        c.change(request);
        try {
            addMenuItem(request);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
        EXPECT_EQ(rowCount("orderables"), 0) << c.name;
        EXPECT_EQ(rowCount("orders"), 0) << c.name;
    }

    EXPECT_THROW(addMenuItem(menuRequest(testing::unstoredSale("refused"), kForeignVat, 1, 300)), NonMaltaVatException);
    EXPECT_EQ(rowCount("orderables"), 0);
}

TEST_F(LineAdditionsRegistryTest, AQuantityAboveTheCapIsRefusedUnloggedAndWritesNothing) {
    auto collaborators = registryCollaborators();
    collaborators.quantityCap = std::make_shared<OrderLineQuantityCap>([] { return std::optional<std::int64_t>(10); });
    AddMenuItemUseCase capped(collaborators);
    try {
        wait(capped.call(menuRequest(testing::unstoredSale("o1"), kBurger, 11, 900)));
        ADD_FAILURE() << "not refused";
    } catch (const OrderLineQuantityCapExceededException& refused) {
        EXPECT_EQ(refused.message(), "Quantity cannot be more than 10.");
    }
    EXPECT_EQ(rowCount("orderables"), 0);
    EXPECT_TRUE(log->entries().empty());
    // 10 passes.
    wait(capped.call(menuRequest(testing::unstoredSale("o1"), kBurger, 10, 900)));
    EXPECT_EQ(topLevelOf("o1", OrderableTypeEnum::menuItem).at(0).quantity, 10);
}

TEST_F(LineAdditionsRegistryTest, AFailureWhileWritingLeavesNoLinesAndIsLogged) {
    sql("CREATE TRIGGER refuse_child_lines BEFORE INSERT ON orderables WHEN NEW.parent_orderable_id IS NOT NULL "
        "BEGIN SELECT RAISE(ABORT, 'child lines refused'); END");
    auto request = menuRequest(testing::unstoredSale("o1"), kBurger, 1, 900);
    request.addons = std::vector<std::string>{"cheese"};
    EXPECT_THROW(addMenuItem(request), std::exception);
    EXPECT_TRUE(linesOf("o1").empty());
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].message, "Failed to add menu item");
    EXPECT_NE(log->entries()[0].errorText.find("child lines refused"), std::string::npos);
}

TEST_F(LineAdditionsRegistryTest, AClosedTillRefusesBeforeAnythingIsRead) {
    class ClosedTill final : public SaleGate {
    public:
        void assertSaleAllowed() const override { throw std::runtime_error("closed"); }
    };
    auto collaborators = registryCollaborators();
    collaborators.saleGate = std::make_shared<ClosedTill>();
    EXPECT_THROW(wait(AddMenuItemUseCase(collaborators).call(menuRequest(testing::unstoredSale("o1"), kBurger, 1, 900))),
                 std::runtime_error);
    EXPECT_EQ(rowCount("orderables"), 0);
    EXPECT_EQ(rowCount("orders"), 0);
}

// ---- tips ---------------------------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, ATipIsOneLineAtTheTipRateAndStoresANewSaleFirst) {
    const auto order = wait(registry.get<AddTipUseCase>()->call("o1", testing::unstoredSale("o1"), 500));
    EXPECT_EQ(order.order.id, "o1");
    EXPECT_EQ(reloaded("o1").order.totalAmount, 500);
    const auto tips = topLevelOf("o1", OrderableTypeEnum::tip);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].quantity, 1);
    EXPECT_EQ(tips[0].unitPrice, 500);
    EXPECT_EQ(tips[0].totalAmount, 500);
    EXPECT_EQ(tips[0].vatId, 6);
    EXPECT_EQ(tips[0].vatAmount, 0);
    EXPECT_EQ(tips[0].posDeviceId, 7);
    EXPECT_EQ(tips[0].id->size(), 36u);
}

TEST_F(LineAdditionsRegistryTest, RefusedTipsWriteNoLine) {
    auto tip = registry.get<AddTipUseCase>();
    const auto messageOf = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(messageOf([&] { wait(tip->call("", testing::unstoredSale("o1"), 500)); }), "orderId cannot be empty");
    EXPECT_EQ(messageOf([&] { wait(tip->call("o1", testing::unstoredSale("o1"), 0)); }), "tipAmount must be greater than 0");
    AddTipUseCase withoutTipRate(registry.get<order_lines::OrderableRepository>(), registry.get<UpsertOrderUseCase>(),
                                 testing::vatCacheOf(testing::maltaRates()),
                                 registry.get<PersistOrderTotalsUseCase>(), registry.get<DeviceRoleState>());
    EXPECT_EQ(messageOf([&] { wait(withoutTipRate.call("o1", testing::unstoredSale("o1"), 500)); }), "Vat not found");
    EXPECT_EQ(rowCount("orderables"), 0);
}

// ---- refund fees --------------------------------------------------------------------------------

TEST_F(LineAdditionsRegistryTest, RepeatedPressesOfOneRefundFeeRaiseTheLatestLine) {
    auto add = registry.get<AddRefundFeeUseCase>();
    OrderWithDetails sale = testing::unstoredSale("o1");
    for (int press = 0; press < 3; ++press) {
        sale = wait(add->call(kFee7, "o1", sale));
        clock.advance(std::chrono::seconds(1));
    }
    const auto fees = topLevelOf("o1", OrderableTypeEnum::fee);
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].quantity, 3);
    EXPECT_EQ(fees[0].totalAmount, 750);
    EXPECT_EQ(fees[0].vatAmount, 114);  // 750 ÷ 118 × 18, on the whole
    EXPECT_EQ(fees[0].isRefund, 1);
    EXPECT_EQ(fees[0].orderableId, "7");
    EXPECT_EQ(fees[0].unitPrice, 250);
    EXPECT_EQ(fees[0].vatId, 1);
}

// Two presses sent together, both from the sale as held before either was stored: the second
// finds the first one's line when its job runs and raises it.
TEST_F(LineAdditionsRegistryTest, TwoPressesOfARefundFeeAtOnceRaiseOneLineToTwo) {
    auto add = registry.get<AddRefundFeeUseCase>();
    brelo::testing::TaskOutcome<OrderWithDetails> first;
    brelo::testing::TaskOutcome<OrderWithDetails> second;
    auto runningFirst = brelo::testing::recordOutcome(add->call(kFee7, "o1", testing::unstoredSale("o1")), first);
    auto runningSecond = brelo::testing::recordOutcome(add->call(kFee7, "o1", testing::unstoredSale("o1")), second);
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return first.done && second.done; }));
    ASSERT_FALSE(first.error);
    ASSERT_FALSE(second.error);
    const auto fees = topLevelOf("o1", OrderableTypeEnum::fee);
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].quantity, 2);
    EXPECT_EQ(fees[0].totalAmount, 500);
    EXPECT_EQ(rowCount("orders"), 1);
    EXPECT_EQ(reloaded("o1").order.totalAmount, second.value->order.totalAmount);
}

TEST_F(LineAdditionsRegistryTest, ARefundFeeMergesOnlyIntoTheLatestRefundFeeLineOfTheSameFeeAndTill) {
    auto add = registry.get<AddRefundFeeUseCase>();
    const auto press = [&](const std::string& orderId, std::int64_t feeId) {
        wait(add->call(feeId, orderId, testing::unstoredSale(orderId)));
        clock.advance(std::chrono::seconds(1));
    };
    press("a", kFee7);
    press("a", kFee9);
    press("a", kFee7);
    std::vector<std::pair<std::string, std::int64_t>> seen;
    for (const auto& line : topLevelOf("a", OrderableTypeEnum::fee)) seen.emplace_back(*line.orderableId, *line.quantity);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int64_t>>{{"7", 1}, {"9", 1}, {"7", 1}}));
    const auto fee9 = topLevelOf("a", OrderableTypeEnum::fee)[1];
    EXPECT_EQ(fee9.vatAmount, 0);
    EXPECT_FALSE(fee9.vatId);

    press("b", kFee7);
    sql("UPDATE orderables SET pos_device_id = 99 WHERE order_id = 'b'");
    press("b", kFee7);
    EXPECT_EQ(topLevelOf("b", OrderableTypeEnum::fee).size(), 2u);

    press("c", kFee7);
    sql("UPDATE orderables SET pos_device_id = NULL WHERE order_id = 'c'");
    press("c", kFee7);
    ASSERT_EQ(topLevelOf("c", OrderableTypeEnum::fee).size(), 1u);
    EXPECT_EQ(topLevelOf("c", OrderableTypeEnum::fee)[0].quantity, 2);
}

TEST_F(LineAdditionsRegistryTest, AnUnknownRefundFeeOrAMissingOrderIdWritesNoLine) {
    auto add = registry.get<AddRefundFeeUseCase>();
    try {
        wait(add->call(kFee7, "", testing::unstoredSale("o1")));
        ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "orderId cannot be empty");
    }
    EXPECT_EQ(rowCount("orders"), 0);
    EXPECT_ANY_THROW(wait(add->call(404, "o1", testing::unstoredSale("o1"))));
    EXPECT_EQ(rowCount("orderables"), 0);
}

// ---- product variants ---------------------------------------------------------------------------

constexpr std::int64_t kCola = 11;       // 200 each
constexpr std::int64_t kCheeseByKg = 12;  // 1299 a kilogram
constexpr std::int64_t kOpenPrice = 13;   // sold per piece at location price 0
constexpr std::int64_t kKettle = 14;      // under a 12-month warranty

// A total label for `plu` (the item code) with `total` cents, as a valid weighted EAN-13.
std::string totalLabelCode(std::int64_t total) {
    std::string code = "2100001" + std::string(5 - std::to_string(total).size(), '0') + std::to_string(total);
    int sum = 0;
    for (std::size_t i = 0; i < code.size(); ++i) sum += (code[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return code + std::to_string((10 - sum % 10) % 10);
}

class PluOfTotalLabel final : public TotalLabelFlags {
public:
    std::optional<std::string> scalePluOfTotal(const std::string& barcode) const override {
        if (!barcode.starts_with("2100001")) return std::nullopt;
        return std::string("PLU-1");
    }
};

class VariantAdditionsTest : public LineAdditionsRegistryTest {
protected:
    void SetUp() override {
        LineAdditionsRegistryTest::SetUp();
        db::ProductsCompanion product;
        product.id = 100;
        product.slug = std::string("drinks");
        product.title = std::string("Drinks");
        seed(product);
        seed(variantRow(kCola, 200, std::nullopt), variantRow(kCheeseByKg, 1299, 5), variantRow(kOpenPrice, 0, std::nullopt));
        db::SkuCodesCompanion plu;
        plu.id = 1;
        plu.variantId = std::optional<std::int64_t>(kCola);
        plu.type = db::SkuTypeEnum::custom;
        plu.code = std::string("PLU-1");
        db::SkuCodesCompanion openPlu = plu;
        openPlu.id = 2;
        openPlu.variantId = std::optional<std::int64_t>(kOpenPrice);
        seed(plu, openPlu);
        db::ProductClassesCompanion warranty;
        warranty.id = 1;
        warranty.warrantyPeriod = std::optional<std::int64_t>(12);
        db::ProductsCompanion kettles;
        kettles.id = 101;
        kettles.slug = std::string("kettles");
        kettles.title = std::string("Kettle");
        kettles.productClassId = std::optional<std::int64_t>(1);
        auto kettle = variantRow(kKettle, 5000, std::nullopt);
        kettle.productId = 101;
        seed(warranty, kettles, kettle);
    }
    static db::VariantsCompanion variantRow(std::int64_t id, std::int64_t price, std::optional<std::int64_t> unit) {
        db::VariantsCompanion row;
        row.id = id;
        row.productId = 100;
        row.title = std::optional<std::string>("Variant " + std::to_string(id));
        row.unitPrice = std::optional<std::int64_t>(price);
        row.pricingUnitId = unit;
        row.vatId = std::optional<std::int64_t>(1);
        row.pricingType = db::PricingTypeEnum::static_;
        row.isTrackingInventory = false;
        row.allowOutOfStock = true;
        return row;
    }
    static CalculatedDiscountEntity enteredVariantLine(std::int64_t quantity, std::int64_t unitPrice) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.originalUnitPrice = Money::fromInt(unitPrice);
        entity.unitPrice = Money::fromInt(unitPrice);
        return CalculateDiscountUseCase().call(entity);
    }
    OrderWithDetails addVariant(const std::string& orderId, std::int64_t variantId, CalculatedDiscountEntity line,
                                AddProductVariantOptions options = {}) {
        auto sale = rowCount("orders") > 0 && !linesOf(orderId).empty() ? reloaded(orderId) : testing::unstoredSale(orderId);
        auto result = wait(registry.get<AddProductVariantUseCase>()->call(line, orderId, sale, variantId, options));
        clock.advance(std::chrono::seconds(1));
        return result;
    }
    OrderWithDetails addVariantWithTotalLabels(const std::string& orderId, std::int64_t variantId,
                                               CalculatedDiscountEntity line, AddProductVariantOptions options) {
        auto collaborators = AddProductVariantUseCase::Collaborators{
            .lines = registry.get<order_lines::OrderableRepository>(),
            .checkoutFields = registry.get<OrderableCheckoutFieldsDataProvider>(),
            .vats = registry.get<VatCacheState>(),
            .roleState = registry.get<DeviceRoleState>(),
            .calculateVat = registry.get<CalculateVatUseCase>(),
            .persistTotals = registry.get<PersistOrderTotalsUseCase>(),
            .calculateDiscount = registry.get<CalculateDiscountUseCase>(),
            .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
            .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
            .upsertOrder = registry.get<UpsertOrderUseCase>(),
            .saleGate = std::make_shared<OpenSaleGate>(),
            .priceChoices = registry.get<PriceChoiceConfirmer>(),
            .quantityCap = std::make_shared<OrderLineQuantityCap>([] { return std::optional<std::int64_t>(); }),
            .totalLabels = std::make_shared<PluOfTotalLabel>()};
        auto sale = linesOf(orderId).empty() ? testing::unstoredSale(orderId) : reloaded(orderId);
        auto result = wait(AddProductVariantUseCase(collaborators).call(line, orderId, sale, variantId, options));
        clock.advance(std::chrono::seconds(1));
        return result;
    }
};

TEST_F(VariantAdditionsTest, ScansMergeWhetherSentOrNotButNeverAcrossTillsOrPaidLines) {
    struct Case {
        const char* name;
        std::function<void(const std::string& lineId)> between;
        std::size_t lines;
    };
    const Case cases[] = {
        {"two plain scans", [](const std::string&) {}, 1},
        {"the first was sent", [this](const std::string& id) { wait(lines->updateOrderablesAsProcessed({id})); }, 1},
        {"another till's line",
         [this](const std::string& id) { sql("UPDATE orderables SET pos_device_id = 99 WHERE id = ?1", {id}); }, 2},
        {"a paid line",
         [this](const std::string& id) {
             wait(registry.get<TransactionOrderableRepository>()->addTransactionOrderable(id, "pay-1", 1.0));
         },
         2},
        {"a line with a note",
         [this](const std::string& id) { wait(lines->updateOrderableNote(std::string("gift wrap"), id)); }, 1},
        {"a line of another price list",
         [this](const std::string& id) { wait(lines->setOrderablePriceList(id, std::string("happy"))); }, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string orderId = "scan-" + std::to_string(++n);
        addVariant(orderId, kCola, enteredVariantLine(1, 200));
        c.between(*topLevelOf(orderId, OrderableTypeEnum::variant)[0].id);
        addVariant(orderId, kCola, enteredVariantLine(1, 200));
        const auto items = topLevelOf(orderId, OrderableTypeEnum::variant);
        ASSERT_EQ(items.size(), c.lines) << c.name;
        if (c.lines == 1) {
            EXPECT_EQ(items[0].quantity, 2) << c.name;
            EXPECT_EQ(items[0].totalAmount, 400) << c.name;
            EXPECT_EQ(items[0].vatAmount, 61) << c.name;  // 400 ÷ 118 × 18
        }
    }
    // Merging into a line keeps its note.
    EXPECT_EQ(topLevelOf("scan-5", OrderableTypeEnum::variant).at(0).notes, "gift wrap");
    EXPECT_EQ(reloaded("scan-1").order.totalAmount, 400);
}

// Two screens holding the same sale (one line of 1) each add 2 of it at once: each addition is
// planned over the sale as stored when its job runs, so neither overwrites the other's units.
TEST_F(VariantAdditionsTest, TwoAdditionsFromOneHeldSaleBothLandOnTheStoredLine) {
    const std::string orderId = "two-writers";
    addVariant(orderId, kCola, enteredVariantLine(1, 200));
    const OrderWithDetails held = reloaded(orderId);
    auto useCase = registry.get<AddProductVariantUseCase>();
    brelo::testing::TaskOutcome<OrderWithDetails> first;
    brelo::testing::TaskOutcome<OrderWithDetails> second;
    auto runningFirst = brelo::testing::recordOutcome(useCase->call(enteredVariantLine(2, 200), orderId, held, kCola), first);
    auto runningSecond =
        brelo::testing::recordOutcome(useCase->call(enteredVariantLine(2, 200), orderId, held, kCola), second);
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return first.done && second.done; }));
    ASSERT_FALSE(first.error);
    ASSERT_FALSE(second.error);
    const auto items = topLevelOf(orderId, OrderableTypeEnum::variant);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quantity, 5);
    EXPECT_EQ(items[0].totalAmount, 1000);
    const OrderWithDetails stored = reloaded(orderId);
    EXPECT_EQ(stored.order.totalAmount, 1000);
    // The later job answers the sale with both additions in it.
    EXPECT_EQ(second.value->order.totalAmount, 1000);
}

TEST_F(VariantAdditionsTest, AWeighedLabelCountsGramsAtThePricePerKilogramAndNeverMerges) {
    AddProductVariantOptions options;
    options.weighed = WeighedLine::fromMinor(1234, 1299);
    addVariant("o1", kCheeseByKg, enteredVariantLine(1, 1299), options);
    addVariant("o1", kCheeseByKg, enteredVariantLine(1, 1299), options);
    const auto items = topLevelOf("o1", OrderableTypeEnum::variant);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].quantity, 1234);
    EXPECT_EQ(items[0].unitPrice, 1299);
    EXPECT_EQ(items[0].quantityUnitFactor, 1000.0);
    EXPECT_EQ(items[0].quantityUnitId, "kg");
    EXPECT_EQ(items[0].undiscountedTotal, 1603);  // 1602.966
    EXPECT_EQ(items[0].totalAmount, 1603);
    EXPECT_EQ(items[0].isRefund, 0);
}

TEST_F(VariantAdditionsTest, ATotalLabelMustMatchQuantityTimesTheLocationPrice) {
    AddProductVariantOptions label;
    label.barcode = totalLabelCode(600);
    addVariantWithTotalLabels("ok", kCola, enteredVariantLine(3, 200), label);
    const auto items = topLevelOf("ok", OrderableTypeEnum::variant);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quantity, 3);
    EXPECT_EQ(items[0].totalAmount, 600);
    EXPECT_EQ(items[0].barcode, label.barcode);

    try {
        addVariantWithTotalLabels("bad", kCola, enteredVariantLine(2, 200), label);
        ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& refused) {
        EXPECT_STREQ(refused.what(), "This label does not match the item's price. The scale may hold an old price.");
    }
    EXPECT_TRUE(linesOf("bad").empty());

    // At location price 0 the label prices the line: the enteredVariantLine price stands, nothing is checked.
    addVariantWithTotalLabels("open", kOpenPrice, enteredVariantLine(1, 600), label);
    ASSERT_EQ(topLevelOf("open", OrderableTypeEnum::variant).size(), 1u);
    EXPECT_EQ(topLevelOf("open", OrderableTypeEnum::variant)[0].unitPrice, 600);

    // A plain scan after a total label does not merge into it.
    addVariantWithTotalLabels("ok", kCola, enteredVariantLine(1, 200), {});
    EXPECT_EQ(topLevelOf("ok", OrderableTypeEnum::variant).size(), 2u);
}

TEST_F(VariantAdditionsTest, ARefundMergesOnlyIntoTheLatestRefundOfTheSameVariant) {
    addVariant("o1", kCola, enteredVariantLine(1, 200));
    addVariant("o1", kCola, enteredVariantLine(-1, 200));
    addVariant("o1", kCola, enteredVariantLine(-2, 200));
    const auto items = topLevelOf("o1", OrderableTypeEnum::variant);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].isRefund, 0);
    EXPECT_EQ(items[0].quantity, 1);
    EXPECT_EQ(items[1].isRefund, 1);
    EXPECT_EQ(items[1].quantity, 3);
    EXPECT_EQ(items[1].totalAmount, 600);
    EXPECT_EQ(items[1].undiscountedTotal, 600);
    EXPECT_EQ(items[1].vatAmount, 92);
}

TEST_F(VariantAdditionsTest, AWarrantyUnitAddedOneAtATimeStaysOneToALine) {
    addVariant("single", kKettle, enteredVariantLine(1, 5000));
    addVariant("single", kKettle, enteredVariantLine(1, 5000));
    EXPECT_EQ(topLevelOf("single", OrderableTypeEnum::variant).size(), 2u);

    addVariant("pair", kKettle, enteredVariantLine(2, 5000));
    addVariant("pair", kKettle, enteredVariantLine(2, 5000));
    const auto pairs = topLevelOf("pair", OrderableTypeEnum::variant);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].quantity, 4);
}

TEST_F(VariantAdditionsTest, ATypedPriceGivesWayToTheCatalogueWithoutThePermission) {
    AddProductVariantOptions noRight;
    noRight.hasOrderableUnitPriceEditPermission = false;
    addVariant("a", kCola, enteredVariantLine(1, 150), noRight);
    EXPECT_EQ(topLevelOf("a", OrderableTypeEnum::variant).at(0).unitPrice, 200);
    addVariant("b", kCola, enteredVariantLine(1, 150));
    EXPECT_EQ(topLevelOf("b", OrderableTypeEnum::variant).at(0).unitPrice, 150);

    AddProductVariantOptions pack;
    pack.hasOrderableUnitPriceEditPermission = false;
    pack.packPartTargets = std::map<std::int64_t, std::int64_t>{{kCola, 2}};
    EXPECT_THROW(addVariant("c", kCola, enteredVariantLine(1, 200), pack), PackChangeDeniedException);
    EXPECT_TRUE(linesOf("c").empty());
}

// ---- rules without the database ----------------------------------------------------------------

TEST(LineAdditionRules, AChoiceIsConfirmedByLookupOnlyForAUserWhoMayApplyPriceLists) {
    const std::vector<pricing_storage::VariantPriceOption> options = {chipOption(std::nullopt, 900), chipOption("happy", 700)};
    struct Case {
        PriceChoice choice;
        std::int64_t price;
        bool mayApply;
        bool confirmed;
    };
    const Case cases[] = {
        {PriceChoice::list("happy"), 700, true, true},   {PriceChoice::list("happy"), 700, false, false},
        {PriceChoice::list("happy"), 900, true, false},  {PriceChoice::standard(), 900, true, true},
        {PriceChoice::standard(), 700, true, false},     {PriceChoice::list("other"), 700, true, false},
    };
    for (const auto& c : cases) {
        const auto result = confirmedPriceChoice(c.price, c.choice, c.mayApply, options);
        EXPECT_EQ(result.has_value(), c.confirmed) << c.choice.toString() << " at " << c.price;
        if (c.confirmed) {
            EXPECT_EQ(*result, c.choice);
        }
    }
}

TEST(LineAdditionRules, TheConfirmerTakesTheCataloguesOwnListWithoutALookup) {
    auto options = std::make_shared<FixedChipOptions>(std::vector<pricing_storage::VariantPriceOption>{});
    PriceChoiceConfirmer confirmer(options);
    EXPECT_EQ(wait(confirmer.call(700, PriceChoice::list("happy"), 700, "happy", {}, false, 3, 21,
                                  db::PriceableTypeEnum::menuItem)),
              PriceChoice::list("happy"));
    EXPECT_EQ(options->asked, 0);
    EXPECT_FALSE(wait(confirmer.call(700, std::nullopt, 700, "happy", {}, true, 3, 21, db::PriceableTypeEnum::menuItem)));
    EXPECT_FALSE(wait(confirmer.call(700, PriceChoice::list("happy"), 900, std::nullopt, {}, true, 3, 21,
                                     db::PriceableTypeEnum::menuItem)));
    EXPECT_EQ(options->asked, 1);
}

TEST(LineAdditionRules, TheQuantityCapCountsSoldUnitsAndLetsALowerEditThrough) {
    const OrderLineQuantityCap cap([] { return std::optional<std::int64_t>(10); });
    const OrderLineQuantityCap none([] { return std::optional<std::int64_t>(); });
    const auto line = [](std::int64_t quantity, std::int64_t divisor) {
        DiscountEntity entity;
        entity.quantity = quantity;
        entity.quantityDivisor = divisor;
        entity.originalUnitPrice = Money::fromInt(100);
        return CalculateDiscountUseCase().call(entity);
    };
    EXPECT_NO_THROW(cap.check(line(10, 1)));
    EXPECT_NO_THROW(cap.check(line(-10, 1)));
    EXPECT_NO_THROW(cap.check(line(9500, 1000)));  // 9.5 kg
    EXPECT_NO_THROW(cap.check(line(11, 1), 12));
    EXPECT_NO_THROW(none.check(line(1000000, 1)));
    EXPECT_THROW(cap.check(line(11, 1)), OrderLineQuantityCapExceededException);
    EXPECT_THROW(cap.check(line(10001, 1000)), OrderLineQuantityCapExceededException);
    EXPECT_THROW(cap.check(line(12, 1), 11), OrderLineQuantityCapExceededException);
}

TEST(LineAdditionRules, ServingLabels) {
    const std::pair<std::optional<std::int64_t>, std::string> cases[] = {
        {std::nullopt, "Fries"}, {1, "Fries"}, {2, "Double Fries"}, {3, "Triple Fries"}, {4, "4\u00d7 Fries"}};
    for (const auto& [k, expected] : cases) EXPECT_EQ(AddonServingLabel::of("Fries", k), expected);
}

class FixedVoidTrashTable final : public VoidTrashTable {
public:
    explicit FixedVoidTrashTable(std::optional<std::string> id) : _id(std::move(id)) {}
    QCoro::Task<std::optional<std::string>> trashTableIdFor(order_storage::OrderableModel line) override {
        asked.push_back(*line.id);
        co_return _id;
    }
    std::vector<std::string> asked;

private:
    std::optional<std::string> _id;
};

TEST(LineAdditionRules, AVoidReasonIsNeededOnlyForAPendingVoidOfALineWithATrashTable) {
    const auto row = [](std::string id, int refund, int processed, std::int64_t quantity,
                        std::optional<std::string> notes) {
        OrderableModel line;
        line.id = std::move(id);
        line.isRefund = refund;
        line.isProcessed = processed;
        line.quantity = quantity;
        line.notes = std::move(notes);
        return line;
    };
    const auto sent = row("sent", 0, 1, 2, std::nullopt);
    struct Case {
        const char* name;
        std::vector<OrderableModel> lines;
        std::optional<std::string> trashTable;
        bool required;
    };
    const Case cases[] = {
        {"pending void with a trash table", {sent, row("v1", 1, 0, 1, "sent")}, "trash", true},
        {"pending void without a trash table", {sent, row("v1", 1, 0, 1, "sent")}, std::nullopt, false},
        {"voided line not in the list", {row("v1", 1, 0, 1, "gone")}, "trash", false},
        {"copies summing to nothing", {sent, row("v1", 1, 0, 0, "sent"), row("v2", 1, 0, 0, "sent")}, "trash", false},
        {"a sent void copy", {sent, row("v1", 1, 1, 1, "sent")}, "trash", false},
        {"no lines", {}, "trash", false},
    };
    for (const auto& c : cases) {
        auto trash = std::make_shared<FixedVoidTrashTable>(c.trashTable);
        EXPECT_EQ(wait(CheckIfVoidReasonRequired(trash).call(c.lines)), c.required) << c.name;
    }
}

// ---- one transaction per addition ---------------------------------------------------------------

// A fault forced at the n-th write of an addition (n = 0, 1, … until the addition gets
// through) leaves the order row, its lines, checkout fields and discount rows as they were.
class AdditionFaultTest : public VariantAdditionsTest {
protected:
    void SetUp() override {
        VariantAdditionsTest::SetUp();
        seed(db::CheckoutFieldsCompanion::insert(1, std::optional<std::string>("Serial")));
        db::FeeablesCompanion link;
        link.id = 700;
        link.feeId = std::optional<std::int64_t>(kFee7);
        link.modelId = kCola;
        link.modelType = std::optional<std::string>("variant");
        seed(link);
    }

    AddMenuItemRequest discountedSoupWithCheeseAndMessage(const std::string& orderId) {
        auto request = menuRequest(testing::unstoredSale(orderId), kSoupByKg, 125, 500, 100);
        DiscountEntity entity = request.calculated.discountEntity;
        entity.discountPercentage = 10;
        request.calculated = CalculateDiscountUseCase().call(entity);
        request.hasOrderableUnitPriceEditPermission = true;
        request.addons = std::vector<std::string>{"cheese"};
        request.productionMessages = std::vector<db::models::ProductionMessageModel>{{.id = "m1", .name = "Rare"}};
        return request;
    }
    // A cola line on a stored sale under the catalogue's 10 % discount 3 (no buy-X-get-Y).
    void predefinedDiscountOn(const std::string& orderId) {
        addVariant(orderId, kCola, enteredVariantLine(1, 200));
        auto line = linesOf(orderId).at(0);
        line.discountId = 3;
        line.discountType = db::DiscountTypeEnum::percentage;
        line.discountAmount = 10;
        line.discountTotal = 20;
        line.discountedUnitPrice = 180;
        line.totalAmount = 180;
        auto provider = lines;
        run([provider, line](db::Executor& executor) { provider->upsertMultiple(executor, {line}); });
    }
    AddProductVariantOptions colaWithSerialAndMessage() {
        CheckoutFieldDto serial;
        serial.checkoutField.id = 1;
        serial.value = std::string("SN-1");
        AddProductVariantOptions options;
        options.checkoutFields = std::vector<CheckoutFieldDto>{serial};
        options.productionMessages = std::vector<db::models::ProductionMessageModel>{{.id = "m1", .name = "Rare"}};
        return options;
    }
};

TEST_F(AdditionFaultTest, AFailureAtAnyWriteOfAnAdditionLeavesTheSaleAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> before;  // what the sale holds already
        std::function<void()> add;
        int leastWrites;  // the transaction's writes, at the least
    };
    const Case cases[] = {
        {"the first menu item, with an add-on, a fee, a message and its own discount", [] {},
         [this] { addMenuItem(discountedSoupWithCheeseAndMessage("f1")); }, 6},
        {"a menu item merged into the last line", [this] { addMenuItem(menuRequest(testing::unstoredSale("f2"), kBurger, 1, 900)); },
         [this] {
             auto request = menuRequest(reloaded("f2"), kBurger, 1, 900);
             addMenuItem(request);
         },
         1},
        {"the first variant, with a checkout field, a fee and a message", [] {},
         [this] {
             wait(registry.get<AddProductVariantUseCase>()->call(enteredVariantLine(1, 200), "f3", testing::unstoredSale("f3"),
                                                                 kCola, colaWithSerialAndMessage()));
         },
         5},
        {"a variant merged into the last line", [this] { addVariant("f4", kCola, enteredVariantLine(1, 200)); },
         [this] {
             wait(registry.get<AddProductVariantUseCase>()->call(enteredVariantLine(1, 200), "f4", reloaded("f4"), kCola,
                                                                 AddProductVariantOptions{}));
         },
         2},
        {"a tip on a sale not stored yet", [] {},
         [this] { wait(registry.get<AddTipUseCase>()->call("f5", testing::unstoredSale("f5"), 500)); }, 2},
        {"a refund fee on a sale not stored yet", [] {},
         [this] { wait(registry.get<AddRefundFeeUseCase>()->call(kFee7, "f6", testing::unstoredSale("f6"))); }, 2},
        {"a second press of the refund fee",
         [this] { wait(registry.get<AddRefundFeeUseCase>()->call(kFee7, "f7", testing::unstoredSale("f7"))); },
         [this] { wait(registry.get<AddRefundFeeUseCase>()->call(kFee7, "f7", reloaded("f7"))); }, 1},

        // The clearing of the order's discounts is the last write of the transaction.
        {"a menu item while a predefined discount stands on the sale", [this] { predefinedDiscountOn("f8"); },
         [this] { addMenuItem(menuRequest(reloaded("f8"), kBurger, 1, 900)); }, 2},
        {"a variant while a predefined discount stands on the sale", [this] { predefinedDiscountOn("f9"); },
         [this] {
             wait(registry.get<AddProductVariantUseCase>()->call(enteredVariantLine(1, 200), "f9", reloaded("f9"),
                                                                 kCheeseByKg, AddProductVariantOptions{}));
         },
         2},
    };
    for (const auto& c : cases) {
        c.before();
        clock.advance(std::chrono::seconds(1));
        brelo::testing::expectEachWriteFaultLeavesTheTables(
            database, brelo::testing::WriteFaultCase{.name = c.name, .edit = c.add, .leastWrites = c.leastWrites});
    }
    for (const char* orderId : {"f8", "f9"}) {
        for (const auto& line : linesOf(orderId)) {
            if (line.orderableId == std::to_string(kCola)) {
                EXPECT_EQ(line.discountType, std::nullopt) << orderId << ": the predefined discount was not cleared";
                EXPECT_EQ(line.totalAmount, 200) << orderId;
            }
        }
    }
}

}  // namespace
}  // namespace brelo::ordering
