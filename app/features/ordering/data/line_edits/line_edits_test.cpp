// Editing, voiding, deleting, splitting and moving sale lines, as the service registry hands
// out their use cases, over a real database file.

#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"
#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/database/generated/tables_pricing.h"

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/utils/log_sink.h"
#include "app/injection/subsystem_registrations.h"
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

// A sale line of `quantity` units at `unitPrice`, VAT 18 % (id 1) on its total.
OrderableModel editLine(const std::string& id, OrderableTypeEnum type, std::int64_t quantity, std::int64_t unitPrice,
                        const std::string& orderId = "o1") {
    OrderableModel row;
    row.id = id;
    row.orderId = orderId;
    row.orderableType = type;
    row.orderableId = "10";
    row.quantity = quantity;
    row.unitPrice = unitPrice;
    row.originalUnitPrice = unitPrice;
    row.discountedUnitPrice = unitPrice;
    row.totalAmount = quantity * unitPrice;
    row.undiscountedTotal = quantity * unitPrice;
    row.discountTotal = 0;
    row.vatId = 1;
    row.vatAmount = quantity * unitPrice * 18 / 118;
    row.unitCurrency = db::CurrencyEnum::euro;
    row.isRefund = 0;
    row.isProcessed = 0;
    row.course = type == OrderableTypeEnum::menuItem ? std::optional<std::int64_t>(1) : std::optional<std::int64_t>(0);
    return row;
}

OrderableModel childOf(OrderableModel row, const std::string& parentId) {
    row.parentOrderableId = parentId;
    return row;
}

CalculatedDiscountEntity pricedAt(std::int64_t quantity, std::int64_t unitPrice, std::int64_t original,
                                  std::optional<std::int64_t> percentage = std::nullopt) {
    DiscountEntity entity;
    entity.quantity = quantity;
    entity.originalUnitPrice = Money::fromInt(original);
    entity.unitPrice = Money::fromInt(unitPrice);
    entity.discountPercentage = percentage;
    return CalculateDiscountUseCase().call(entity);
}

class LineEditsRegistryTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registry.registerInstance<LogSink>(std::make_shared<MemoryLogSink>());
        pricing_storage::registerServices(context);
        catalogue::registerServices(context);
        registerTill(DeviceRole::standalone, 7);
        order_storage::registerServices(context);
        lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
        // The numbering counts as downloaded, so new orders can be opened.
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
        // The variant every test line sells, so the order's read model holds the lines.
        seed(testing::seedProduct(1, "Coffee"), testing::seedVariant(10, 1, "Cup"));
        order("o1");
    }

    void order(const std::string& id, std::optional<std::string> tableId = std::nullopt) {
        auto row = testing::seedOrder(id);
        row.paymentStatus = db::PaymentStatusEnum::notPaid;
        row.status = db::OrderStatusEnum::pending;
        row.posLocationId = 3;
        row.posDeviceId = 7;
        row.placedById = "staff-1";
        row.userId = "customer-1";
        row.notes = "window seat";
        row.tableId = std::move(tableId);
        run([&](db::Executor& ex) { db::daos::OrdersDao::upsert(ex, clock, row); });
    }
    void store(std::vector<OrderableModel> rows) {
        auto provider = lines;
        run([provider, rows](db::Executor& ex) {
            for (const auto& row : rows) provider->insertOrderable(ex, row);
        });
    }
    std::optional<OrderableModel> stored(const std::string& id) { return wait(lines->getOrderableById(id)); }
    std::vector<OrderableModel> orderLines(const std::string& orderId) {
        return wait(lines->getOrderablesByOrderId(orderId));
    }
    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([&](db::Executor& ex) { ex.runCustom(statement, args); });
    }
    // A table of location 3; `trash` makes it the location's trash table.
    void table(const std::string& id, bool trash, std::optional<std::string> ongoingOrderId = std::nullopt) {
        sql("INSERT OR IGNORE INTO table_groups (id, name, location_id) VALUES ('g1', 'Hall', 3)");
        sql("INSERT INTO tables (id, name, seating_capacity, status, type, table_group_id, ongoing_order_id)"
            " VALUES (?1, ?1, 4, ?2, ?3, 'g1', ?4)",
            {id, std::string(ongoingOrderId ? "OCCUPIED" : "UNOCCUPIED"), std::string(trash ? "trash" : "table"),
             ongoingOrderId ? db::SqlValue(*ongoingOrderId) : db::SqlValue()});
    }
    std::optional<std::string> tableOrder(const std::string& id) {
        return run([id](db::Executor& ex) {
            const auto rows = ex.runSelect("SELECT ongoing_order_id FROM tables WHERE id = ?1", {id});
            return db::daos::optionalTexts(rows).at(0);
        });
    }

    OrderWithDetails edit(const std::string& id, CalculatedDiscountEntity details, bool mayApply, bool mayEdit,
                          std::optional<PriceChoice> choice = std::nullopt) {
        return wait(registry.get<UpdateOrderableUseCase>()->call(std::nullopt, catalogue::PricingCustomer{}, details,
                                                                 mayApply, mayEdit, 3, std::nullopt, id, std::nullopt,
                                                                 ManualLineDiscountSync::recalc, choice));
    }

    // The order's stored total.
    std::optional<std::int64_t> storedTotal(const std::string& orderId) {
        const auto row = wait(registry.get<OrderRepository>()->getOrderById(orderId));
        return row ? row->totalAmount : std::nullopt;
    }

    std::shared_ptr<OrderableDataProvider> lines;
};

// ---- line edits --------------------------------------------------------------------------------

TEST_F(LineEditsRegistryTest, EditFailuresCarryTheirTextsAndWriteNothing) {
    auto line = editLine("v1", OrderableTypeEnum::variant, 2, 500);
    line.priceListId = "pl-1";
    store({line, editLine("m1", OrderableTypeEnum::menuItem, 2, 500)});
    struct Case {
        const char* name;
        std::string id;
        CalculatedDiscountEntity details;
        std::string text;
    };
    const std::vector<Case> cases{
        {"quantity zero", "v1", pricedAt(0, 500, 500), "Quantity cannot be zero"},
        {"unknown line", "gone", pricedAt(1, 500, 500), "Orderable not found"},
        {"menu item going negative", "m1", pricedAt(-1, 500, 500),
         "Refund conversion is not supported for menu items"},
        {"price typed without the right", "v1", pricedAt(2, 450, 500),
         "UnitPriceChangeDeniedException: You don't have permission to change this item's price. (orderableId: v1)"},
    };
    for (const auto& c : cases) {
        try {
            edit(c.id, c.details, false, false);
            ADD_FAILURE() << c.name << ": no refusal";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.text) << c.name;
        }
    }
    EXPECT_EQ(stored("v1")->quantity, 2);
    EXPECT_EQ(stored("v1")->unitPrice, 500);
    EXPECT_EQ(stored("v1")->priceListId, "pl-1");
    EXPECT_EQ(stored("m1")->isRefund, 0);
}

// A fault forced at the n-th write of an edit (n = 0, 1, … until the edit gets through) leaves
// the lines and the discount rows as they were.
TEST_F(LineEditsRegistryTest, AFailureAtAnyWriteOfALineEditLeavesTheSaleAsItWas) {
    const auto editWith = [this](const std::string& id, CalculatedDiscountEntity details, ManualLineDiscountSync sync) {
        wait(registry.get<UpdateOrderableUseCase>()->call(std::nullopt, catalogue::PricingCustomer{}, details, true, true,
                                                          3, std::nullopt, id, std::nullopt, sync, std::nullopt));
    };
    store({editLine("q1", OrderableTypeEnum::menuItem, 2, 500),
           childOf(editLine("q1-addon", OrderableTypeEnum::addon, 2, 50), "q1"),
           editLine("d1", OrderableTypeEnum::variant, 2, 500), editLine("r1", OrderableTypeEnum::variant, 2, 500)});
    editWith("r1", pricedAt(2, 500, 500, 10), ManualLineDiscountSync::explicitEdit);

    const brelo::testing::WriteFaultCase cases[] = {
        {.name = "a quantity with its add-on",
         .edit = [&] { editWith("q1", pricedAt(3, 500, 500), ManualLineDiscountSync::recalc); },
         .leastWrites = 2},
        {.name = "a new line discount",
         .edit = [&] { editWith("d1", pricedAt(2, 500, 500, 10), ManualLineDiscountSync::explicitEdit); },
         .leastWrites = 3},
        {.name = "a quantity under a line discount",
         .edit = [&] { editWith("r1", pricedAt(3, 500, 500, 10), ManualLineDiscountSync::recalc); },
         .leastWrites = 3},
    };
    for (const auto& c : cases) {
        clock.advance(std::chrono::seconds(1));
        brelo::testing::expectEachWriteFaultLeavesTheTables(database, c);
    }
}

TEST_F(LineEditsRegistryTest, PriceRightsDecideWhetherTheLineKeepsItsList) {
    struct Case {
        const char* name;
        std::int64_t price;
        bool mayEdit;
        std::optional<std::string> list;
    };
    const std::vector<Case> cases{
        {"the price it already has, no rights", 500, false, "pl-1"},
        {"a new price with the unit-price right", 420, true, std::nullopt},
    };
    for (const auto& c : cases) {
        auto line = editLine(std::string("v-") + c.name, OrderableTypeEnum::variant, 2, 500);
        line.priceListId = "pl-1";
        store({line});
        const auto order = edit(*line.id, pricedAt(3, c.price, 500), false, c.mayEdit);
        const auto after = stored(*line.id);
        EXPECT_EQ(after->priceListId, c.list) << c.name;
        EXPECT_EQ(after->quantity, 3) << c.name;
        EXPECT_EQ(after->unitPrice, c.price) << c.name;
        EXPECT_EQ(after->totalAmount, 3 * c.price) << c.name;
        EXPECT_EQ(after->originalUnitPrice, 500) << c.name;
        EXPECT_EQ(order.order.id, "o1");
    }
}

TEST_F(LineEditsRegistryTest, AMiscellaneousMenuItemTakesAnyPriceWithoutRights) {
    sql("INSERT INTO menu_items (id, name, slug, pricing_type) VALUES (10, 'Open food', 'open-food', "
        "'miscellaneous_charge')");
    store({editLine("m1", OrderableTypeEnum::menuItem, 1, 0)});
    edit("m1", pricedAt(1, 1234, 0), false, false);
    EXPECT_EQ(stored("m1")->unitPrice, 1234);
    EXPECT_EQ(stored("m1")->totalAmount, 1234);
}

TEST_F(LineEditsRegistryTest, AFreeItemRowOrAChildFeeRowIsDeletedInsteadOfEdited) {
    auto gift = editLine("gift", OrderableTypeEnum::variant, 1, 0);
    gift.discountType = db::DiscountTypeEnum::freeItems;
    gift.discountId = 5;
    auto parent = editLine("p1", OrderableTypeEnum::variant, 1, 500);
    auto fee = childOf(editLine("fee", OrderableTypeEnum::fee, 1, 10), "p1");
    store({gift, parent, fee});
    edit("gift", pricedAt(2, 0, 0), true, true);
    edit("fee", pricedAt(3, 10, 10), true, true);
    EXPECT_FALSE(stored("gift"));
    EXPECT_FALSE(stored("fee"));
    EXPECT_TRUE(stored("p1"));
}

TEST_F(LineEditsRegistryTest, AVariantGoingNegativeBecomesARefundRowWithPositiveAmounts) {
    store({editLine("v1", OrderableTypeEnum::variant, 1, 590),
           childOf(editLine("a1", OrderableTypeEnum::addon, 1, 118), "v1")});
    edit("v1", pricedAt(-2, 590, 590), false, false);
    const auto line = stored("v1");
    EXPECT_EQ(line->isRefund, 1);
    EXPECT_EQ(line->quantity, 2);
    EXPECT_EQ(line->totalAmount, 1180);
    EXPECT_EQ(line->vatAmount, 180);
    const auto addon = stored("a1");
    EXPECT_EQ(addon->isRefund, 1);
    EXPECT_EQ(addon->quantity, 2);
    EXPECT_EQ(addon->totalAmount, 236);
}

TEST_F(LineEditsRegistryTest, ANoDiscountListIsWrittenUndiscountedByTheEditAndRefusedByTheDiscount) {
    sql("INSERT INTO price_lists (id, name, is_active, can_be_discounted) VALUES ('pl-staff', 'Staff', 1, 0)");
    auto line = editLine("v1", OrderableTypeEnum::variant, 2, 500);
    line.priceListId = "pl-staff";
    store({line});

    auto apply = registry.get<ApplyOrderableDiscountUseCase>();
    try {
        wait(apply->call(std::nullopt, std::nullopt, catalogue::PricingCustomer{}, pricedAt(2, 500, 500, 10), true,
                         true, 3, std::nullopt, "v1", std::nullopt));
        ADD_FAILURE() << "no refusal";
    } catch (const PriceListTakesNoDiscountException& e) {
        EXPECT_EQ(e.message(), "This item is on a price list that takes no discount.");
        EXPECT_EQ(e.orderableId(), "v1");
    }
    EXPECT_EQ(stored("v1")->totalAmount, 1000);

    edit("v1", pricedAt(2, 500, 500, 10), true, true);
    const auto after = stored("v1");
    EXPECT_EQ(after->totalAmount, 1000);
    EXPECT_FALSE(after->discountType);
    EXPECT_EQ(after->priceListId, "pl-staff");
}

TEST_F(LineEditsRegistryTest, ADiscountOnAnOrdinaryLineIsWrittenThroughTheInterface) {
    store({editLine("v1", OrderableTypeEnum::variant, 2, 500)});
    wait(registry.get<ApplyOrderableDiscountUseCase>()->call(DiscountAttribution{"staff-1", std::nullopt},
                                                             std::nullopt, catalogue::PricingCustomer{},
                                                             pricedAt(2, 500, 500, 10), true, true, 3, "no ice",
                                                             "v1", std::nullopt));
    const auto after = stored("v1");
    EXPECT_EQ(after->discountType, db::DiscountTypeEnum::percentage);
    EXPECT_EQ(after->discountAmount, 10);
    EXPECT_EQ(after->totalAmount, 900);
    EXPECT_EQ(after->notes, "no ice");
}

TEST_F(LineEditsRegistryTest, CheckoutFieldValuesAreWrittenWithTheLineOrNotAtAll) {
    store({editLine("v1", OrderableTypeEnum::variant, 1, 500)});
    run([](db::Executor& ex) { db::daos::OrderablesCheckoutFieldsDao::create(ex, 9, std::string("old"), "v1"); });
    auto fieldValue = [this] {
        return run([](db::Executor& ex) {
            const auto rows = ex.runSelect("SELECT value FROM orderables_checkout_fields WHERE orderable_id = 'v1'", {});
            return db::daos::optionalTexts(rows).at(0);
        });
    };
    auto update = registry.get<UpdateOrderableUseCase>();
    CheckoutFieldDto missing;
    missing.checkoutField.id = 9;
    EXPECT_THROW(wait(update->call(std::vector<CheckoutFieldDto>{missing}, catalogue::PricingCustomer{},
                                   pricedAt(2, 500, 500), false, false, 3, std::nullopt, "v1")),
                 std::invalid_argument);
    EXPECT_EQ(stored("v1")->quantity, 1);
    EXPECT_EQ(fieldValue(), "old");

    CheckoutFieldDto serial = missing;
    serial.value = "SN-1";
    wait(update->call(std::vector<CheckoutFieldDto>{serial}, catalogue::PricingCustomer{}, pricedAt(2, 500, 500), false,
                      false, 3, std::nullopt, "v1"));
    EXPECT_EQ(stored("v1")->quantity, 2);
    EXPECT_EQ(fieldValue(), "SN-1");
}

// A price index that knows one option: list "pl-happy" at 350.
class OneOptionPriceIndex final : public PriceOptionsRepository {
public:
    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(catalogue::PricingCustomer,
                                                                               std::int64_t, std::int64_t,
                                                                               db::PriceableTypeEnum,
                                                                               std::optional<std::int64_t>) override {
        pricing_storage::VariantPriceOption option;
        option.priceListId = "pl-happy";
        option.price = 350;
        co_return std::vector<pricing_storage::VariantPriceOption>{option};
    }
};

TEST_F(LineEditsRegistryTest, AChipMatchingAnOptionPassesWithThePriceListRightAlone) {
    CheckEditedUnitPriceUseCase check(std::make_shared<OneOptionPriceIndex>(), registry.get<ProductRepository>(),
                                      testDatabase.shared());
    const auto line = editLine("v1", OrderableTypeEnum::variant, 1, 500);
    struct Case {
        const char* name;
        std::int64_t price;
        bool mayApply;
        bool denied;
    };
    const std::vector<Case> cases{
        {"matching chip with the list right", 350, true, false},
        {"matching chip without the list right", 350, false, true},
        {"chip at another price", 300, true, true},
    };
    for (const auto& c : cases) {
        try {
            const auto confirmed = wait(check.call(catalogue::PricingCustomer{}, c.mayApply, false, 3, c.price, line,
                                                   PriceChoice::list("pl-happy")));
            EXPECT_FALSE(c.denied) << c.name;
            EXPECT_EQ(confirmed, PriceChoice::list("pl-happy")) << c.name;
        } catch (const UnitPriceChangeDeniedException&) {
            EXPECT_TRUE(c.denied) << c.name;
        }
    }
}

TEST_F(LineEditsRegistryTest, CourseMovesAndTheirRefusals) {
    auto burger = editLine("m1", OrderableTypeEnum::menuItem, 1, 900);
    burger.course = 2;
    auto sent = editLine("m2", OrderableTypeEnum::menuItem, 1, 900);
    sent.isProcessed = 1;
    store({burger, childOf(editLine("a1", OrderableTypeEnum::addon, 1, 50), "m1"), sent,
           editLine("v1", OrderableTypeEnum::variant, 1, 100)});
    auto move = registry.get<MoveOrderableToCourseUseCase>();

    const auto before = stored("m1")->updatedAt;
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(wait(move->call("m1", 2)), "o1");
    EXPECT_EQ(stored("m1")->updatedAt, before);

    EXPECT_EQ(wait(move->call("m1", 3)), "o1");
    EXPECT_EQ(stored("m1")->course, 3);
    EXPECT_EQ(stored("a1")->course, 3);

    struct Case {
        std::string id;
        std::int64_t course;
        std::string text;
    };
    const std::vector<Case> cases{{"m1", 0, "Cannot move items to course 0"},
                                  {"m1", -1, "Target course must be a non-negative integer"},
                                  {"gone", 2, "Orderable with id gone not found"},
                                  {"v1", 2, "Only menu items can be moved to a course"},
                                  {"m2", 2, "Cannot move processed orderable m2"}};
    for (const auto& c : cases) {
        try {
            wait(move->call(c.id, c.course));
            ADD_FAILURE() << c.text;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST_F(LineEditsRegistryTest, TheNoteIsSetAloneAndAGoneLineCannotBeDeleted) {
    store({editLine("v1", OrderableTypeEnum::variant, 2, 500)});
    EXPECT_EQ(wait(registry.get<UpdateOrderableNoteUseCase>()->call("no onions", "v1")), 1);
    EXPECT_EQ(stored("v1")->notes, "no onions");
    EXPECT_EQ(stored("v1")->totalAmount, 1000);

    auto remove = registry.get<DeleteOrderableUseCase>();
    wait(remove->call("v1"));
    EXPECT_FALSE(stored("v1"));
    try {
        wait(remove->call("v1"));
        ADD_FAILURE() << "deleted twice";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "orderable not found");
    }
}

TEST_F(LineEditsRegistryTest, DeletingADiscountRowTakesEveryDiscountRowOfTheOrder) {
    auto first = editLine("d1", OrderableTypeEnum::discount, 1, -100);
    first.orderableId = "5";
    auto second = editLine("d2", OrderableTypeEnum::discount, 1, -50);
    second.orderableId = "6";
    // What the second discount put on a sale line goes with it.
    auto covered = editLine("v2", OrderableTypeEnum::variant, 2, 500);
    covered.discountId = 6;
    covered.discountType = db::DiscountTypeEnum::percentage;
    covered.discountAmount = 10;
    covered.discountTotal = 100;
    covered.discountedUnitPrice = 450;
    covered.totalAmount = 900;
    store({editLine("v1", OrderableTypeEnum::variant, 1, 500), first, second, covered});
    wait(registry.get<DeleteOrderableUseCase>()->call("d1"));
    EXPECT_FALSE(stored("d1"));
    EXPECT_FALSE(stored("d2"));
    EXPECT_TRUE(stored("v1"));
    EXPECT_EQ(stored("v2")->discountType, std::nullopt);
    EXPECT_EQ(stored("v2")->totalAmount, 1000);
    EXPECT_EQ(storedTotal("o1"), 1500);
}

// ---- voids -------------------------------------------------------------------------------------

std::vector<OrderableModel> pendingCopiesOf(const std::vector<OrderableModel>& rows, const std::string& id) {
    std::vector<OrderableModel> copies;
    for (const auto& row : rows) {
        if (row.isRefund == 1 && row.notes == id && !row.parentOrderableId) copies.push_back(row);
    }
    return copies;
}

TEST_F(LineEditsRegistryTest, OneUnitAtATimeUntilTheSentQuantityIsUsedUp) {
    auto sent = editLine("m1", OrderableTypeEnum::menuItem, 3, 1000);
    sent.isProcessed = 1;
    store({sent, childOf(editLine("a1", OrderableTypeEnum::addon, 3, 100), "m1")});
    auto remove = registry.get<RemoveProcessedMenuItemUseCase>();
    for (int i = 0; i < 3; ++i) wait(remove->call(false, "m1"));
    const auto rows = orderLines("o1");
    const auto copies = pendingCopiesOf(rows, "m1");
    ASSERT_EQ(copies.size(), 3u);
    for (const auto& copy : copies) {
        EXPECT_EQ(copy.quantity, 1);
        EXPECT_EQ(copy.totalAmount, 1000);
        EXPECT_EQ(copy.isProcessed, 0);
        const auto addonCopy = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
            return r.parentOrderableId == copy.id;
        });
        ASSERT_NE(addonCopy, rows.end());
        EXPECT_EQ(addonCopy->notes, "a1");
        EXPECT_EQ(addonCopy->totalAmount, 100);
    }
    try {
        wait(remove->call(false, "m1"));
        ADD_FAILURE() << "a fourth unit was voided";
    } catch (const RefundExceedsProcessedQuantityException& e) {
        EXPECT_EQ(e.message(), "Cannot refund more than the processed item quantity (3).");
    }
    EXPECT_EQ(pendingCopiesOf(orderLines("o1"), "m1").size(), 3u);
}

TEST_F(LineEditsRegistryTest, ALineSoldByWeightIsVoidedWhole) {
    auto weighed = editLine("m1", OrderableTypeEnum::menuItem, 2500, 1000);
    weighed.quantityUnitId = "kg";
    weighed.isProcessed = 1;
    store({weighed});
    wait(registry.get<RemoveProcessedMenuItemUseCase>()->call(false, "m1"));
    const auto copies = pendingCopiesOf(orderLines("o1"), "m1");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].quantity, 2500);
}

TEST_F(LineEditsRegistryTest, OneUnitVoidsOfAPackShareThePartExactly) {
    auto pack = editLine("pack", OrderableTypeEnum::variant, 3, 300);
    pack.compositionId = "comp-1";
    pack.isProcessed = 1;
    auto part = childOf(editLine("part", OrderableTypeEnum::variant, 3, 0), "pack");
    part.totalAmount = 100;
    part.undiscountedTotal = 100;
    part.vatAmount = 0;
    store({pack, part});
    auto remove = registry.get<RemoveProcessedMenuItemUseCase>();
    for (int i = 0; i < 3; ++i) wait(remove->call(false, "pack"));
    std::vector<std::int64_t> partTotals;
    for (const auto& row : orderLines("o1")) {
        if (row.notes == "part" && row.isRefund == 1) partTotals.push_back(row.totalAmount.value_or(-1));
    }
    EXPECT_EQ(partTotals, (std::vector<std::int64_t>{33, 34, 33}));
}

TEST_F(LineEditsRegistryTest, EditingAVoidCopyCannotRefundMoreThanWasSent) {
    auto sent = editLine("m1", OrderableTypeEnum::menuItem, 3, 1000);
    sent.isProcessed = 1;
    store({sent});
    auto remove = registry.get<RemoveProcessedMenuItemUseCase>();
    wait(remove->call(false, "m1"));
    wait(remove->call(false, "m1"));
    const std::string copy = *pendingCopiesOf(orderLines("o1"), "m1").at(0).id;

    edit(copy, pricedAt(2, 1000, 1000), false, false);
    EXPECT_EQ(stored(copy)->quantity, 2);
    EXPECT_EQ(stored(copy)->totalAmount, 2000);
    try {
        edit(copy, pricedAt(3, 1000, 1000), false, false);
        ADD_FAILURE() << "refunded four of three";
    } catch (const RefundExceedsProcessedQuantityException& e) {
        EXPECT_EQ(e.message(), "Cannot refund more than the processed item quantity (3).");
    }
    EXPECT_EQ(stored(copy)->quantity, 2);
}

TEST_F(LineEditsRegistryTest, MarkingLinesOfTwoOrdersSentAnswersBothOrders) {
    order("o2");
    store({editLine("a", OrderableTypeEnum::variant, 1, 500), editLine("b", OrderableTypeEnum::variant, 1, 700, "o2")});
    const auto touched =
        wait(registry.get<UpdateUnprocessedOrderables>()->call(3, {*stored("a"), *stored("b")}, std::nullopt));
    EXPECT_TRUE(touched.contains("o1"));
    EXPECT_TRUE(touched.contains("o2"));
    EXPECT_EQ(stored("a")->isProcessed, 1);
    EXPECT_EQ(stored("b")->isProcessed, 1);
    EXPECT_TRUE(wait(registry.get<UpdateUnprocessedOrderables>()->call(3, {}, std::nullopt)).empty());
}

class LineVoidSettleTest : public LineEditsRegistryTest {
protected:
    // A sent line of 3 with an add-on and `voided` pending units, settled at the next send.
    std::map<std::string, OrderWithDetails> settle(std::int64_t voided, const std::optional<std::string>& reason) {
        auto sent = editLine("m1", OrderableTypeEnum::menuItem, 3, 1000);
        sent.isProcessed = 1;
        sent.notes = "no salt";
        store({sent, childOf(editLine("a1", OrderableTypeEnum::addon, 3, 100), "m1"),
               editLine("new", OrderableTypeEnum::variant, 1, 200)});
        auto remove = registry.get<RemoveProcessedMenuItemUseCase>();
        for (int i = 0; i < voided; ++i) wait(remove->call(false, "m1"));
        std::vector<OrderableModel> unsent;
        for (const auto& row : orderLines("o1")) {
            if (row.isProcessed == 0) unsent.push_back(row);
        }
        return wait(registry.get<UpdateUnprocessedOrderables>()->call(3, unsent, reason));
    }
};

TEST_F(LineVoidSettleTest, WithATrashTableTwoUnitsSplitIntoTheTrashOrder) {
    table("trash", true);
    const auto touched = settle(2, "Dropped");
    EXPECT_TRUE(pendingCopiesOf(orderLines("o1"), "m1").empty());
    EXPECT_EQ(stored("m1")->quantity, 1);
    const auto trashOrder = tableOrder("trash");
    ASSERT_TRUE(trashOrder);
    EXPECT_TRUE(touched.contains(*trashOrder));
    const auto moved = orderLines(*trashOrder);
    const auto top = std::find_if(moved.begin(), moved.end(), [](const auto& r) { return !r.parentOrderableId; });
    ASSERT_NE(top, moved.end());
    EXPECT_EQ(top->quantity, 2);
    EXPECT_EQ(top->notes->rfind("no salt\n[VOID ", 0), 0u) << *top->notes;
    EXPECT_NE(top->notes->find("] Dropped"), std::string::npos);
    EXPECT_EQ(stored("new")->isProcessed, 1);
}

TEST_F(LineVoidSettleTest, WithATrashTableThreeUnitsMoveTheWholeLine) {
    table("trash", true);
    settle(3, "Dropped");
    const auto line = stored("m1");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->orderId, tableOrder("trash"));
    EXPECT_EQ(line->quantity, 3);
    EXPECT_EQ(stored("a1")->orderId, tableOrder("trash"));
}

TEST_F(LineVoidSettleTest, WithoutATrashTableTwoUnitsShrinkTheLineInPlaceKeepingItsNote) {
    settle(2, "Dropped");
    const auto line = stored("m1");
    EXPECT_EQ(line->quantity, 1);
    EXPECT_EQ(line->totalAmount, 1000);
    EXPECT_EQ(line->notes, "no salt");
    EXPECT_EQ(stored("a1")->quantity, 1);
    EXPECT_TRUE(pendingCopiesOf(orderLines("o1"), "m1").empty());
}

TEST_F(LineVoidSettleTest, WithoutATrashTableThreeUnitsDeleteTheLineAndItsChildren) {
    const auto touched = settle(3, std::nullopt);
    EXPECT_FALSE(stored("m1"));
    EXPECT_FALSE(stored("a1"));
    EXPECT_TRUE(pendingCopiesOf(orderLines("o1"), "m1").empty());
    EXPECT_TRUE(touched.contains("o1"));
}

TEST_F(LineVoidSettleTest, ABlankReasonLeavesTheMovedLinesNoteAsItWas) {
    table("trash", true);
    settle(3, "   ");
    EXPECT_EQ(stored("m1")->orderId, tableOrder("trash"));
    EXPECT_EQ(stored("m1")->notes, "no salt");
}

// ---- one transaction per void, delete and settlement -------------------------------------------

// The line of a predefined (catalogue) 10 % discount that every void and delete clears.
OrderableModel predefinedDiscountLine(const std::string& id, const std::string& orderId) {
    auto line = editLine(id, OrderableTypeEnum::variant, 2, 500, orderId);
    line.discountId = 3;
    line.discountType = db::DiscountTypeEnum::percentage;
    line.discountAmount = 10;
    line.discountTotal = 100;
    line.discountedUnitPrice = 450;
    line.totalAmount = 900;
    return line;
}

// A fault forced at the n-th write to the lines or their discounts (n = 0, 1, … until the
// change gets through) leaves them as they were: a delete, a void and each settlement of a void
// write in one transaction, the clearing of the order's discounts included.
TEST_F(LineVoidSettleTest, AFailureAtAnyWriteOfAVoidADeleteOrASettlementLeavesTheLinesAsTheyWere) {
    table("trash", true);
    // The orders' totals are stored with the lines. The trash table's order is left out: it is
    // opened (its row, its number, the table marked) before a settlement's job, on purpose, and
    // the next attempt uses it.
    const auto outsideTheJob = [](const std::string& row) {
        if (row.starts_with("orders|")) return row.find("|trash|") != std::string::npos;
        if (!row.starts_with("sync_outbox|")) return false;
        const std::size_t table = row.find('|', row.find('|') + 1) + 1;
        const std::string target = row.substr(table, row.find('|', table) - table);
        return target == "sequences" || target == "sequence_counters" || target == "tables" ||
               (target == "orders" && row.find("\"table_id\":\"trash\"") != std::string::npos);
    };
    // A sent menu item of 3 with an add-on in its own order, and `voided` units pending; the
    // order is at a location without a trash table unless `atTrashLocation`.
    const auto sentLine = [this](const std::string& orderId, std::int64_t voided, bool atTrashLocation) {
        order(orderId);
        if (!atTrashLocation) sql("UPDATE orders SET pos_location_id = 4 WHERE id = ?1", {orderId});
        auto sent = editLine(orderId + "-m", OrderableTypeEnum::menuItem, 3, 1000, orderId);
        sent.isProcessed = 1;
        sent.notes = "no salt";
        store({sent, childOf(editLine(orderId + "-a", OrderableTypeEnum::addon, 3, 100, orderId), orderId + "-m"),
               predefinedDiscountLine(orderId + "-p", orderId)});
        for (int i = 0; i < voided; ++i) wait(registry.get<RemoveProcessedMenuItemUseCase>()->call(false, orderId + "-m"));
    };
    const auto settleOrder = [this](const std::string& orderId) {
        std::vector<OrderableModel> unsent;
        for (const auto& row : orderLines(orderId)) {
            if (row.isProcessed == 0) unsent.push_back(row);
        }
        wait(registry.get<UpdateUnprocessedOrderables>()->call(3, unsent, std::string("Dropped")));
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> change;
        int leastWrites;
    };
    const Case cases[] = {
        {"deleting an unsent line with its add-on",
         [&] {
             order("od");
             store({editLine("od-v", OrderableTypeEnum::menuItem, 2, 500, "od"),
                    childOf(editLine("od-a", OrderableTypeEnum::addon, 2, 50, "od"), "od-v"),
                    predefinedDiscountLine("od-p", "od")});
         },
         [&] { wait(registry.get<DeleteOrderableUseCase>()->call("od-v")); }, 3},
        {"deleting a discount row",
         [&] {
             order("ox");
             auto first = editLine("ox-d1", OrderableTypeEnum::discount, 1, -100, "ox");
             first.orderableId = "5";
             auto second = editLine("ox-d2", OrderableTypeEnum::discount, 1, -50, "ox");
             second.orderableId = "6";
             store({editLine("ox-v", OrderableTypeEnum::variant, 1, 500, "ox"), first, second});
         },
         [&] { wait(registry.get<DeleteOrderableUseCase>()->call("ox-d1")); }, 2},
        {"voiding one unit of a sent line", [&] { sentLine("ov", 0, true); },
         [&] { wait(registry.get<RemoveProcessedMenuItemUseCase>()->call(false, "ov-m")); }, 3},
        {"two units settled into the trash order", [&] { sentLine("os", 2, true); }, [&] { settleOrder("os"); }, 4},
        {"the whole line settled into the trash order", [&] { sentLine("ow", 3, true); }, [&] { settleOrder("ow"); },
         4},
        {"two units settled in place", [&] { sentLine("oi", 2, false); }, [&] { settleOrder("oi"); }, 4},
        {"the whole line settled away", [&] { sentLine("oa", 3, false); }, [&] { settleOrder("oa"); }, 4},
    };
    for (const auto& c : cases) {
        c.setUp();
        clock.advance(std::chrono::seconds(1));
        brelo::testing::expectEachWriteFaultLeavesTheTables(
            database, {.name = c.name, .edit = c.change, .leastWrites = c.leastWrites, .ignoredRow = outsideTheJob});
    }
    // What got through: the predefined discounts were cleared with the change.
    EXPECT_FALSE(stored("od-v"));
    EXPECT_EQ(stored("od-p")->discountType, std::nullopt);
    EXPECT_FALSE(stored("ox-d2"));
    EXPECT_EQ(stored("ov-p")->discountType, std::nullopt);
    EXPECT_EQ(stored("os-m")->quantity, 1);
    EXPECT_EQ(stored("ow-m")->orderId, tableOrder("trash"));
    EXPECT_EQ(stored("oi-m")->quantity, 1);
    EXPECT_FALSE(stored("oa-m"));
}

// A fault while the order's discounts are cleared undoes the whole edit: the clearing is part of
// the edit's transaction.
TEST_F(LineEditsRegistryTest, AFaultWhileClearingTheOrdersDiscountsUndoesTheEdit) {
    store({editLine("q1", OrderableTypeEnum::variant, 2, 500), predefinedDiscountLine("p1", "o1")});
    sql("CREATE TRIGGER clear_fault BEFORE UPDATE ON orderables WHEN OLD.id = 'p1'"
        " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    try {
        edit("q1", pricedAt(3, 500, 500), false, false);
        ADD_FAILURE() << "the clearing's fault was not reported";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("injected fault"), std::string::npos) << error.what();
    }
    EXPECT_EQ(stored("q1")->quantity, 2);
    EXPECT_EQ(stored("p1")->discountType, db::DiscountTypeEnum::percentage);

    sql("DROP TRIGGER clear_fault");
    edit("q1", pricedAt(3, 500, 500), false, false);
    EXPECT_EQ(stored("q1")->quantity, 3);
    EXPECT_EQ(stored("p1")->discountType, std::nullopt);
    EXPECT_EQ(stored("p1")->totalAmount, 1000);
}

// ---- splits and transfers ----------------------------------------------------------------------

TEST_F(LineEditsRegistryTest, SplittingSharesStoredAmountsAndDiscounts) {
    auto plain = editLine("plain", OrderableTypeEnum::variant, 3, 333);
    plain.totalAmount = 1000;
    plain.vatAmount = 180;
    auto fixed = editLine("fixed", OrderableTypeEnum::variant, 3, 500);
    fixed.discountType = db::DiscountTypeEnum::fixedAmount;
    fixed.discountAmount = 300;
    fixed.discountPrecision = 2;
    fixed.totalAmount = 1200;
    auto percent = editLine("percent", OrderableTypeEnum::variant, 3, 500);
    percent.discountType = db::DiscountTypeEnum::percentage;
    percent.discountAmount = 10;
    percent.discountPrecision = 2;
    percent.totalAmount = 1350;
    store({plain, fixed, percent});
    order("o2");
    auto split = registry.get<SplitOrderableByQuantityUseCase>();

    const auto plainCopy = stored(wait(split->call("plain", 1, "o2")));
    EXPECT_EQ(plainCopy->orderId, "o2");
    EXPECT_EQ(plainCopy->quantity, 1);
    EXPECT_EQ(plainCopy->totalAmount, 333);
    EXPECT_EQ(plainCopy->vatAmount, 60);
    EXPECT_EQ(stored("plain")->quantity, 2);
    EXPECT_EQ(stored("plain")->totalAmount, 667);
    EXPECT_EQ(stored("plain")->vatAmount, 120);

    const auto fixedCopy = stored(wait(split->call("fixed", 1, "o2")));
    EXPECT_EQ(fixedCopy->discountAmount, 100);
    EXPECT_EQ(stored("fixed")->discountAmount, 200);

    const auto percentCopy = stored(wait(split->call("percent", 1, "o2")));
    EXPECT_EQ(percentCopy->discountAmount, 10);
    EXPECT_EQ(percentCopy->discountType, db::DiscountTypeEnum::percentage);
    EXPECT_EQ(percentCopy->discountPrecision, 2);
    EXPECT_EQ(stored("percent")->discountAmount, 10);
}

TEST_F(LineEditsRegistryTest, SplittingAPackDividesItsPartsInProportion) {
    auto pack = editLine("pack", OrderableTypeEnum::variant, 2, 800);
    pack.compositionId = "comp-1";
    store({pack, childOf(editLine("p4", OrderableTypeEnum::variant, 4, 0), "pack"),
           childOf(editLine("p3", OrderableTypeEnum::variant, 3, 0), "pack")});
    order("o2");
    const std::string newPack = wait(registry.get<SplitOrderableByQuantityUseCase>()->call("pack", 1, "o2"));
    std::map<std::string, std::int64_t> copies;
    for (const auto& row : orderLines("o2")) {
        if (row.parentOrderableId == newPack) copies[row.orderableId.value_or("") + *row.id] = row.quantity.value_or(0);
    }
    EXPECT_EQ(stored("p4")->quantity, 2);
    EXPECT_EQ(stored("p3")->quantity, 2);
    std::vector<std::int64_t> copied;
    for (const auto& [key, quantity] : copies) copied.push_back(quantity);
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(LineEditsRegistryTest, SplittingKeepsAPlainChildAtTheRemainingQuantity) {
    store({editLine("v1", OrderableTypeEnum::variant, 3, 500),
           childOf(editLine("msg", OrderableTypeEnum::productionMessage, 1, 0), "v1")});
    order("o2");
    const std::string newLine = wait(registry.get<SplitOrderableByQuantityUseCase>()->call("v1", 1, "o2"));
    EXPECT_EQ(stored("msg")->quantity, 2);
    const auto copies = orderLines("o2");
    const auto message = std::find_if(copies.begin(), copies.end(), [&](const auto& r) {
        return r.parentOrderableId == newLine;
    });
    ASSERT_NE(message, copies.end());
    EXPECT_EQ(message->quantity, 1);
    EXPECT_EQ(message->orderableType, OrderableTypeEnum::productionMessage);
}

TEST_F(LineEditsRegistryTest, ALineWithAnAddOnOfItsOwnQuantityMovesOnlyWhole) {
    struct Case {
        const char* name;
        bool editable;
        std::optional<std::int64_t> maxQuantity;
        bool refused;
    };
    const std::vector<Case> cases{{"own quantity, no maximum", true, std::nullopt, true},
                                  {"own quantity up to 5", true, 5, true},
                                  {"own quantity up to 0", true, 0, false},
                                  {"quantity follows the item", false, 5, false}};
    order("o2");
    int n = 0;
    for (const auto& c : cases) {
        const std::string item = "sauce-" + std::to_string(++n);
        auto row = testing::seedAddon(item, item);
        row.isQuantityEditable = c.editable;
        row.maxQuantity = c.maxQuantity;
        seed(row);
        const std::string id = "burger-" + std::to_string(n);
        auto addon = childOf(editLine("addon-" + std::to_string(n), OrderableTypeEnum::addon, 2, 50), id);
        addon.orderableId = item;
        store({editLine(id, OrderableTypeEnum::menuItem, 2, 900), addon});
        try {
            wait(registry.get<SplitOrderableByQuantityUseCase>()->call(id, 1, "o2"));
            EXPECT_FALSE(c.refused) << c.name;
        } catch (const EditableAddonSplitException& e) {
            EXPECT_TRUE(c.refused) << c.name;
            EXPECT_EQ(e.message(), "This item has an option with its own quantity, so it can only be moved as a whole line.");
        }
    }
}

TEST_F(LineEditsRegistryTest, SplitRefusals) {
    auto measured = editLine("kg", OrderableTypeEnum::menuItem, 2500, 100);
    measured.quantityUnitId = "kg";
    store({editLine("v1", OrderableTypeEnum::variant, 3, 100), measured});
    auto split = registry.get<SplitOrderableByQuantityUseCase>();
    struct Case {
        std::string id;
        std::int64_t quantity;
        std::string target;
        std::string text;
    };
    const std::vector<Case> cases{
        {"v1", 3, "o2",
         "quantityToSplit (3) must be less than current quantity (3). For full-quantity transfers, use "
         "TransferOrderableUseCase."},
        {"v1", 0, "o2", "quantityToSplit must be greater than 0"},
        {"", 1, "o2", "orderableId cannot be empty"},
        {"v1", 1, "", "targetOrderId cannot be empty"},
        {"gone", 1, "o2", "Orderable with id gone not found"},
        {"kg", 1, "o2",
         "MeasuredDishSplitException: This dish is sold by weight or volume, so it can only be moved as a whole line."},
    };
    for (const auto& c : cases) {
        try {
            wait(split->call(c.id, c.quantity, c.target));
            ADD_FAILURE() << c.text;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    EXPECT_EQ(stored("v1")->quantity, 3);
}

TEST_F(LineEditsRegistryTest, ATransferToAnOccupiedTableJoinsItsOrder) {
    order("o-table", "t1");
    table("t1", false, "o-table");
    store({editLine("v1", OrderableTypeEnum::variant, 1, 500), editLine("v2", OrderableTypeEnum::variant, 1, 700),
           childOf(editLine("a1", OrderableTypeEnum::addon, 1, 50), "v1")});
    const auto result = wait(registry.get<TransferOrderableUseCase>()->call("v1", "t1"));
    EXPECT_EQ(result.targetOrderId, "o-table");
    EXPECT_EQ(result.sourceOrderId, "o1");
    EXPECT_EQ(stored("v1")->orderId, "o-table");
    EXPECT_EQ(stored("a1")->orderId, "o-table");
    EXPECT_EQ(result.sourceOrder.order.id, "o1");
    EXPECT_EQ(result.targetOrder.order.id, "o-table");
    EXPECT_EQ(storedTotal("o1"), 700);
    EXPECT_EQ(storedTotal("o-table"), 550);
    EXPECT_EQ(result.sourceOrder.order.totalAmount, 700);
    EXPECT_EQ(result.targetOrder.order.totalAmount, 550);
}

// A fault forced at the n-th write of a transfer (n = 0, 1, … until it gets through) leaves both
// orders as they were: the move of the line and its descendants, its note, the clearing of both
// orders' discounts and both orders' totals (updates of `orders`) are one transaction.
TEST_F(LineEditsRegistryTest, AFailureAtAnyWriteOfATransferLeavesBothOrdersAsTheyWere) {
    order("o-table", "t1");
    table("t1", false, "o-table");
    store({editLine("stays", OrderableTypeEnum::variant, 1, 700), editLine("x1", OrderableTypeEnum::variant, 1, 500),
           childOf(editLine("x1-addon", OrderableTypeEnum::addon, 1, 50), "x1"),
           editLine("x2", OrderableTypeEnum::variant, 2, 300), predefinedDiscountLine("p1", "o1"),
           editLine("x3", OrderableTypeEnum::variant, 1, 200)});
    TransferOptions clearing;
    clearing.clearOrderLevelDiscounts = true;
    clearing.note = "moved by the manager";
    TransferOptions withoutOffers;
    withoutOffers.reconcileOffers = false;
    withoutOffers.targetOrderId = "o-table";
    TransferResult last;
    struct Case {
        const char* name;
        std::string lineId;
        TransferOptions options;
        int leastWrites;  // the transaction's writes, at the least
    };
    const Case cases[] = {
        {"a line with its add-on", "x1", {}, 4},
        {"a line with a note, both orders' discounts cleared", "x2", clearing, 4},
        {"a line to a named order, its offers left alone", "x3", withoutOffers, 3},
    };
    // Each case on its own: a fault that gets through ends that case only.
    for (const auto& c : cases) {
        clock.advance(std::chrono::seconds(1));
        brelo::testing::expectEachWriteFaultLeavesTheTables(
            database,
            {.name = c.name,
             .edit = [&] { last = wait(registry.get<TransferOrderableUseCase>()->call(c.lineId, "t1", c.options)); },
             .leastWrites = c.leastWrites});
        EXPECT_EQ(last.sourceOrder.order.totalAmount, storedTotal("o1")) << c.name;
        EXPECT_EQ(last.targetOrder.order.totalAmount, storedTotal("o-table")) << c.name;
    }
    // What got through: every line moved, the note written, the predefined discount cleared.
    EXPECT_EQ(stored("x1-addon")->orderId, "o-table");
    EXPECT_EQ(stored("x2")->notes, "moved by the manager");
    EXPECT_EQ(stored("p1")->discountType, std::nullopt);
    EXPECT_EQ(stored("x3")->orderId, "o-table");
    EXPECT_EQ(storedTotal("o1"), 1700);
    EXPECT_EQ(storedTotal("o-table"), 1350);
}

TEST_F(LineEditsRegistryTest, ATransferToAFreeTableOpensAnOrderThereFromTheSource) {
    table("t2", false);
    store({editLine("v1", OrderableTypeEnum::variant, 1, 500)});
    const auto result = wait(registry.get<TransferOrderableUseCase>()->call("v1", "t2"));
    EXPECT_NE(result.targetOrderId, "o1");
    EXPECT_EQ(tableOrder("t2"), result.targetOrderId);
    const auto opened = wait(registry.get<OrderRepository>()->getOrderById(result.targetOrderId));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->userId, "customer-1");
    EXPECT_EQ(opened->notes, "window seat");
    EXPECT_EQ(opened->tableId, "t2");
    EXPECT_EQ(stored("v1")->orderId, result.targetOrderId);
    EXPECT_TRUE(orderLines("o1").empty());
}

// ---- repricing ---------------------------------------------------------------------------------

TEST(LineRepriceRules, WhichLinesTakeANewPrice) {
    auto base = editLine("v1", OrderableTypeEnum::variant, 1, 500);
    struct Case {
        const char* name;
        std::function<void(OrderableModel&)> change;
        bool takes;
    };
    const std::vector<Case> cases{
        {"an automatic price", [](OrderableModel&) {}, true},
        {"a typed price", [](OrderableModel& r) { r.unitPrice = 480; }, false},
        {"a refund", [](OrderableModel& r) { r.isRefund = 1; }, false},
        {"a child", [](OrderableModel& r) { r.parentOrderableId = "p"; }, false},
        {"sent", [](OrderableModel& r) { r.isProcessed = 1; }, false},
        {"fired", [](OrderableModel& r) { r.firedAt = MarkedTime::utcAt(1); }, false},
        {"a discount's line", [](OrderableModel& r) { r.discountId = 4; }, false},
        {"a price label",
         [](OrderableModel& r) {
             r.unitPrice = 0;
             r.originalUnitPrice = 0;
             r.barcode = "2123456789012";
         },
         false},
        {"zero price, ordinary barcode",
         [](OrderableModel& r) {
             r.unitPrice = 0;
             r.originalUnitPrice = 0;
             r.barcode = "5012345678900";
         },
         true},
    };
    for (const auto& c : cases) {
        auto row = base;
        c.change(row);
        EXPECT_EQ(lineTakesReprice(OrderableWithDetailsDto(testing::variantLine(row))), c.takes) << c.name;
    }
    EXPECT_TRUE(lineTakesReprice(OrderableWithDetailsDto(testing::menuItemLine(base))));
    EXPECT_FALSE(lineTakesReprice(OrderableWithDetailsDto(testing::feeLine(base))));
}

TEST(LineRepriceRules, AManualApplicationGivesTheLineItsWholePercent) {
    const OrderableWithDetailsDto line(testing::variantLine(editLine("v1", OrderableTypeEnum::variant, 1, 500)));
    db::DiscountApplication manual;
    manual.type = db::DiscountApplicationTypeEnum::manual;
    manual.targetSelection = db::DiscountTargetSelectionEnum::explicit_;
    manual.valueType = db::DiscountTypeEnum::percentage;
    manual.value = 1250;
    EXPECT_EQ(lineDiscountOf(line, true, manual), (LineDiscount{12, db::DiscountTypeEnum::percentage}));
    manual.valueType = db::DiscountTypeEnum::fixedAmount;
    manual.value = 300;
    EXPECT_EQ(lineDiscountOf(line, true, manual), (LineDiscount{300, db::DiscountTypeEnum::fixedAmount}));
    // Allocated from another discount: not the line's own.
    EXPECT_EQ(lineDiscountOf(line, true, std::nullopt), std::nullopt);
}

LineReprice movedTo(std::optional<std::string> list, std::optional<std::string> name, std::int64_t change) {
    LineReprice line;
    line.orderableId = "l";
    line.toPriceListId = std::move(list);
    line.toPriceListName = std::move(name);
    line.subtotalChange = change;
    return line;
}

TEST(LineRepriceRules, NoticeTexts) {
    RepriceResult result;
    EXPECT_EQ(repriceNotice(result), std::nullopt);
    result.lines = {movedTo("pl-m", "Members", -100), movedTo("pl-s", "Staff", -50), movedTo(std::nullopt, std::nullopt, 0)};
    EXPECT_EQ(repriceNotice(result),
              (RepriceNotice{"3 lines changed price (\u2212\u20ac1.50).", "Prices updated", RepriceNoticeType::info}));
    result.lines = {movedTo(std::nullopt, std::nullopt, 0)};
    result.clearedCashierDiscount = true;
    EXPECT_EQ(repriceNotice(result),
              (RepriceNotice{"1 line moved to Standard. The order discount was removed. Apply it again if it still applies.",
                             "Discount removed", RepriceNoticeType::warning}));
    result.lines = {movedTo("pl-m", "Members", 40), movedTo("pl-m", "Members", 60)};
    result.clearedCashierDiscount = false;
    EXPECT_EQ(repricePreviewNote(result, "Acme"),
              (RepricePreviewNote{false, "Saving for Acme moves 2 lines to Members (+\u20ac1.00)."}));
    const auto locked = RepriceResult::lockedByPaymentFor({}, "o1");
    EXPECT_EQ(repriceNotice(locked)->title, "Prices not changed");
}

// Price options by item id: every item of the test knows the base price at 500 and the
// Members list at 450, which a new line starts on.
class MembersPriceIndex final : public PriceOptionsRepository {
public:
    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(catalogue::PricingCustomer,
                                                                               std::int64_t, std::int64_t,
                                                                               db::PriceableTypeEnum,
                                                                               std::optional<std::int64_t>) override {
        ++reads;
        pricing_storage::VariantPriceOption base;
        base.price = 500;
        base.isChipOnly = baseIsChipOnly;
        pricing_storage::VariantPriceOption members;
        members.priceListId = "pl-members";
        members.priceListName = "Members";
        members.price = 450;
        members.isStarting = true;
        pricing_storage::VariantPriceOption manual;
        manual.priceListId = "pl-manual";
        manual.price = 300;
        manual.isManual = true;
        co_return std::vector<pricing_storage::VariantPriceOption>{base, members, manual};
    }
    bool baseIsChipOnly = false;
    int reads = 0;
};

class LineRepriceTest : public LineEditsRegistryTest {
protected:
    RepriceOrderLinesUseCase repricer() {
        return RepriceOrderLinesUseCase(RepriceOrderLinesUseCase::Collaborators{
            .orders = registry.get<OrderRepository>(),
            .lines = registry.get<DynamicOrderableDataProvider>(),
            .options = options,
            .payments = registry.get<PaymentRepository>(),
            .calculate = registry.get<CalculateDiscountUseCase>(),
            .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
            .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
            .vats = registry.get<VatCacheState>(),
            .priceWriter = registry.get<LinePriceWriter>()});
    }
    std::shared_ptr<MembersPriceIndex> options = std::make_shared<MembersPriceIndex>();
};

TEST_F(LineRepriceTest, TypedPricesAndManualListsStayWhileAutomaticPricesMove) {
    auto typed = editLine("typed", OrderableTypeEnum::variant, 1, 480);
    typed.originalUnitPrice = 500;
    auto manual = editLine("manual", OrderableTypeEnum::variant, 1, 300);
    manual.priceListId = "pl-manual";
    store({editLine("auto", OrderableTypeEnum::variant, 2, 500), typed, manual});
    auto useCase = repricer();
    const auto preview = wait(useCase.preview(catalogue::PricingCustomer{}, 3, "o1"));
    ASSERT_EQ(preview.lines.size(), 1u);
    EXPECT_EQ(stored("auto")->unitPrice, 500);

    const auto result = wait(useCase.call(std::nullopt, 3, "o1"));
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].orderableId, "auto");
    EXPECT_EQ(result.lines[0].subtotalChange, -100);
    EXPECT_TRUE(result.canUndo());
    EXPECT_EQ(result.customer.userId, "customer-1");
    EXPECT_EQ(stored("auto")->unitPrice, 450);
    EXPECT_EQ(stored("auto")->totalAmount, 900);
    EXPECT_EQ(stored("auto")->priceListId, "pl-members");
    EXPECT_EQ(stored("typed")->unitPrice, 480);
    EXPECT_EQ(stored("manual")->unitPrice, 300);
    EXPECT_EQ(options->reads, 2);  // one read per item and till for the preview and the call
}

// Clearing the order's discounts is part of the transaction of a reprice and of a transfer that
// clears them: a fault there leaves the prices and the line where they were.
TEST_F(LineRepriceTest, AFaultWhileClearingTheOrdersDiscountsUndoesARepriceAndATransfer) {
    store({editLine("auto", OrderableTypeEnum::variant, 2, 500), predefinedDiscountLine("p1", "o1")});
    order("o2");
    table("t2", false, std::string("o2"));
    sql("CREATE TRIGGER clear_fault BEFORE UPDATE ON orderables WHEN OLD.id = 'p1'"
        " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    auto useCase = repricer();
    const auto faulted = [](const std::function<void()>& change) {
        try {
            change();
        } catch (const std::exception& error) {
            return std::string(error.what()).find("injected fault") != std::string::npos;
        }
        return false;
    };
    EXPECT_TRUE(faulted([&] { wait(useCase.call(std::nullopt, 3, "o1")); }));
    EXPECT_EQ(stored("auto")->unitPrice, 500);
    EXPECT_EQ(stored("auto")->priceListId, std::nullopt);
    TransferOptions clearing;
    clearing.clearOrderLevelDiscounts = true;
    EXPECT_TRUE(faulted([&] { wait(registry.get<TransferOrderableUseCase>()->call("auto", "t2", clearing)); }));
    EXPECT_EQ(stored("auto")->orderId, "o1");

    sql("DROP TRIGGER clear_fault");
    EXPECT_EQ(wait(useCase.call(std::nullopt, 3, "o1")).lines.size(), 1u);
    EXPECT_EQ(stored("auto")->unitPrice, 450);
    EXPECT_EQ(stored("p1")->discountType, std::nullopt);
}

TEST_F(LineRepriceTest, AnyPaymentLocksTheSale) {
    store({editLine("auto", OrderableTypeEnum::variant, 1, 500)});
    auto useCase = repricer();
    const auto moved = wait(useCase.preview(catalogue::PricingCustomer{}, 3, "o1"));
    ASSERT_EQ(moved.lines.size(), 1u);
    sql("UPDATE orders SET paid_amount = 100 WHERE id = 'o1'");
    EXPECT_TRUE(wait(useCase.call(std::nullopt, 3, "o1")).lines.empty());
    EXPECT_TRUE(wait(useCase.preview(catalogue::PricingCustomer{}, 3, "o1")).lines.empty());
    EXPECT_EQ(wait(useCase.undo(3, moved)), 0);
    EXPECT_EQ(stored("auto")->unitPrice, 500);
}

TEST_F(LineRepriceTest, UndoPutsBackOnlyTheLinesLeftAsMoved) {
    store({editLine("v1", OrderableTypeEnum::variant, 1, 500), editLine("v2", OrderableTypeEnum::variant, 1, 500)});
    auto useCase = repricer();
    const auto result = wait(useCase.call(std::nullopt, 3, "o1"));
    ASSERT_EQ(result.lines.size(), 2u);
    sql("UPDATE orderables SET quantity = 2 WHERE id = 'v2'");
    EXPECT_EQ(wait(useCase.undo(3, result)), 1);
    const auto back = stored("v1");
    EXPECT_EQ(back->unitPrice, 500);
    EXPECT_EQ(back->originalUnitPrice, 450);
    EXPECT_EQ(back->priceListId, std::nullopt);
    EXPECT_EQ(stored("v2")->unitPrice, 450);
}

TEST_F(LineRepriceTest, LeavingAChipOnlyPriceCannotBeUndone) {
    options->baseIsChipOnly = true;
    store({editLine("v1", OrderableTypeEnum::variant, 1, 500)});
    auto useCase = repricer();
    const auto result = wait(useCase.call(std::nullopt, 3, "o1"));
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_TRUE(result.lines[0].leftSegmentPrice);
    EXPECT_FALSE(result.canUndo());
    EXPECT_EQ(wait(useCase.undo(3, result)), 0);
    EXPECT_EQ(stored("v1")->unitPrice, 450);
}

TEST_F(LineEditsRegistryTest, EveryLineUseCaseResolvesThroughTheRegistry) {
    EXPECT_TRUE(registry.get<RepriceOrderLinesUseCase>());
    EXPECT_TRUE(registry.get<PartialVoidOrderableUseCase>());
    EXPECT_TRUE(registry.get<FullVoidOrderableUseCase>());
    EXPECT_TRUE(registry.get<ResolveTrashTableUseCase>());
    EXPECT_TRUE(registry.get<DeleteOrderableWithChildrenUseCase>());
    EXPECT_TRUE(registry.get<CalculateOrderableSplitAmountsUseCase>());
    EXPECT_TRUE(registry.get<SplitOrderableChildrenUseCase>());
    EXPECT_TRUE(registry.get<LineHasEditableAddonUseCase>());
    EXPECT_TRUE(registry.get<ResolveTargetOrderForTableUseCase>());
    EXPECT_TRUE(registry.get<CheckEditedUnitPriceUseCase>());
}

}  // namespace
}  // namespace brelo::ordering
