// Applying price-list limits to a stored sale: which lines move, what is written in the one
// transaction, and when nothing is touched. Real database; the price options are a small
// table of the test (the base price 500, the limited list 400, another list 450).

#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"

#include "app/database/daos/sync/sync_meta_dao.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/price_list_limits/limit_split_writer.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/test_support/order_read_model_seed.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/table_rows_snapshot.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/utils/log_sink.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/write_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace brelo::ordering {
namespace {

using brelo::testing::wait;
using db::OrderableTypeEnum;

// Ids of 26 characters, as the limit tables require.
std::string limitId26(const std::string& tail) { return std::string(26 - tail.size(), '0') + tail; }

const std::string kLimitedList = limitId26("LIMITED");
const std::string kOtherList = limitId26("OTHER");

// The variant's options for any customer: base 500, the limited list 400 (a new line starts on
// it), another list 450 after it.
std::vector<pricing_storage::VariantPriceOption> limitTestOptions(bool withOtherList) {
    pricing_storage::VariantPriceOption limited;
    limited.priceListId = kLimitedList;
    limited.priceListName = "Members";
    limited.price = 400;
    limited.isStarting = true;
    pricing_storage::VariantPriceOption base;
    base.price = 500;
    std::vector<pricing_storage::VariantPriceOption> options{limited, base};
    if (withOtherList) {
        pricing_storage::VariantPriceOption other;
        other.priceListId = kOtherList;
        other.priceListName = "Staff";
        other.price = 450;
        options.push_back(other);
    }
    return options;
}

class LimitTestPriceOptionsReader final : public PriceOptionsReader {
public:
    explicit LimitTestPriceOptionsReader(bool withOtherList) : _withOtherList(withOtherList) {}
    std::vector<pricing_storage::VariantPriceOption> optionsFor(db::Executor&, const catalogue::PricingCustomer&,
                                                                std::int64_t, std::int64_t,
                                                                db::PriceableTypeEnum) const override {
        return limitTestOptions(_withOtherList);
    }

private:
    bool _withOtherList;
};

class LimitTestPriceOptions final : public PriceOptionsRepository {
public:
    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(catalogue::PricingCustomer,
                                                                               std::int64_t, std::int64_t,
                                                                               db::PriceableTypeEnum,
                                                                               std::optional<std::int64_t>) override {
        co_return limitTestOptions(withOtherList);
    }
    std::shared_ptr<const PriceOptionsReader> inJob() const override {
        return std::make_shared<const LimitTestPriceOptionsReader>(withOtherList);
    }
    bool withOtherList = false;
};

OrderableModel limitLine(const std::string& id, std::int64_t quantity, std::int64_t unitPrice,
                         std::optional<std::string> priceListId) {
    OrderableModel row;
    row.id = id;
    row.orderId = "o1";
    row.orderableType = OrderableTypeEnum::variant;
    row.orderableId = "10";
    row.quantity = quantity;
    row.unitPrice = unitPrice;
    row.originalUnitPrice = unitPrice;
    row.discountedUnitPrice = unitPrice;
    row.priceListId = std::move(priceListId);
    row.totalAmount = quantity * unitPrice;
    row.undiscountedTotal = quantity * unitPrice;
    row.discountTotal = 0;
    row.vatId = 1;
    row.vatAmount = quantity * unitPrice * 18 / 118;
    row.unitCurrency = db::CurrencyEnum::euro;
    row.isRefund = 0;
    row.isProcessed = 0;
    row.course = 0;
    row.posDeviceId = 7;
    return row;
}

class ApplyPriceListLimitsTest : public testing::OrderStoreRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registry.registerInstance<LogSink>(std::make_shared<MemoryLogSink>());
        pricing_storage::registerServices(context);
        catalogue::registerServices(context);
        registerTill(DeviceRole::standalone, 7);
        order_storage::registerServices(context);
        lines = registry.get<DynamicOrderableDataProvider>()->getProvider();
        run([](db::Executor& ex) { db::SyncMetaDao::setLastChangelogId(ex, 5); });
        seed(testing::seedProduct(1, "Coffee"), testing::seedVariant(10, 1, "Cup"));
    }

    void order(std::optional<std::string> userId) {
        auto row = testing::seedOrder("o1");
        row.paymentStatus = db::PaymentStatusEnum::notPaid;
        row.status = db::OrderStatusEnum::pending;
        row.posLocationId = 3;
        row.posDeviceId = 7;
        row.userId = std::move(userId);
        run([&](db::Executor& ex) { db::daos::OrdersDao::upsert(ex, clock, row); });
    }
    void limit(const std::string& id, const std::string& list, std::int64_t maximum) {
        sql("INSERT INTO price_list_limits (id, price_list_id, priceable_type, priceable_id, maximum_quantity)"
            " VALUES (?1, ?2, 'variant', '10', ?3)",
            {limitId26(id), list, maximum});
    }
    void store(std::vector<OrderableModel> rows) {
        auto provider = lines;
        run([provider, rows](db::Executor& ex) {
            for (const auto& row : rows) provider->insertOrderable(ex, row);
        });
    }
    std::optional<OrderableModel> stored(const std::string& id) { return wait(lines->getOrderableById(id)); }
    std::vector<OrderableModel> orderLines() { return wait(lines->getOrderablesByOrderId("o1")); }
    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([&](db::Executor& ex) { ex.runCustom(statement, args); });
    }
    // `sql` as the write-fault helpers take it.
    brelo::testing::SqlRunner sqlRunner() {
        return [this](const std::string& statement, const db::SqlArgs& args) { sql(statement, args); };
    }

    ApplyPriceListLimitsUseCase useCase() {
        return ApplyPriceListLimitsUseCase(ApplyPriceListLimitsUseCase::Collaborators{
            .orders = registry.get<OrderRepository>(),
            .orderables = registry.get<order_lines::OrderableRepository>(),
            .lines = registry.get<DynamicOrderableDataProvider>(),
            .limits = registry.get<PriceListLimitsRepository>(),
            .options = options,
            .payments = registry.get<PaymentRepository>(),
            .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
            .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
            .editableAddon = registry.get<LineHasEditableAddonUseCase>(),
            .writer = registry.get<LimitSplitWriter>(),
            .totals = registry.get<PersistOrderTotalsUseCase>(),
            .device = roleState});
    }
    LimitSplitResult apply(std::optional<catalogue::PricingCustomer> customer = std::nullopt) {
        auto uc = useCase();
        return wait(uc.call(3, "o1", customer));
    }

    std::shared_ptr<OrderableDataProvider> lines;
    std::shared_ptr<LimitTestPriceOptions> options = std::make_shared<LimitTestPriceOptions>();
};

TEST_F(ApplyPriceListLimitsTest, WithoutACustomerEveryMovableUnitLeavesTheList) {
    order(std::nullopt);
    limit("L1", kLimitedList, 10);
    store({limitLine("a", 3, 400, kLimitedList)});
    const LimitSplitResult result = apply();
    EXPECT_FALSE(result.forCustomer);
    ASSERT_EQ(result.splits.size(), 1u);
    EXPECT_EQ(result.splits[0].unitsAtList, 0);
    EXPECT_EQ(result.splits[0].unitsAtNextPrice, 3);
    EXPECT_TRUE(result.splits[0].limitReached);
    EXPECT_EQ(result.splits[0].listName, "Members");
    EXPECT_EQ(result.splits[0].nextPriceName, std::nullopt);
    const auto a = stored("a");
    EXPECT_EQ(a->priceListId, std::nullopt);
    EXPECT_EQ(a->unitPrice, 500);
    EXPECT_EQ(a->totalAmount, 1500);
    const auto total = wait(registry.get<OrderRepository>()->getOrderById("o1"))->totalAmount;
    EXPECT_EQ(total, 1500) << "the totals are stored after the write";
}

TEST_F(ApplyPriceListLimitsTest, ASaleWithAnythingPaidIsLeftUntouched) {
    struct Case {
        const char* name;
        std::function<void()> pay;
    };
    const Case cases[] = {
        {"a paid amount", [&] { sql("UPDATE orders SET paid_amount = 100 WHERE id = 'o1'"); }},
        {"paid", [&] { sql("UPDATE orders SET payment_status = 'PAID' WHERE id = 'o1'"); }},
        {"partly paid", [&] { sql("UPDATE orders SET payment_status = 'PARTIALLY_PAID' WHERE id = 'o1'"); }},
        {"a payment transaction",
         [&] {
             auto row = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 100);
             row.id = "t1";
             row.transactionType =
                 std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
             row.transactionId = std::optional<std::string>("o1");
             seed(row);
         }},
    };
    for (const auto& c : cases) {
        sql("DELETE FROM orderables");
        sql("DELETE FROM orders");
        sql("DELETE FROM price_list_limits");
        sql("DELETE FROM transactions");
        order(std::nullopt);
        limit("L1", kLimitedList, 10);
        store({limitLine("a", 3, 400, kLimitedList)});
        c.pay();
        EXPECT_EQ(apply(), LimitSplitResult::empty()) << c.name;
        EXPECT_EQ(stored("a")->priceListId, kLimitedList) << c.name;
        EXPECT_EQ(stored("a")->unitPrice, 400) << c.name;
    }
}

TEST_F(ApplyPriceListLimitsTest, ADiscountedLineAtTheNextPriceNeverMovesUp) {
    order("customer-1");
    limit("L1", kLimitedList, 5);
    auto discounted = limitLine("b", 2, 500, std::nullopt);
    discounted.discountType = db::DiscountTypeEnum::percentage;
    discounted.discountAmount = 10;
    store({discounted, limitLine("c", 2, 500, std::nullopt)});
    const LimitSplitResult result = apply();
    ASSERT_EQ(result.splits.size(), 1u);
    EXPECT_TRUE(result.forCustomer);
    EXPECT_FALSE(result.splits[0].limitReached);
    EXPECT_EQ(result.splits[0].unitsAtList, 2);
    EXPECT_EQ(stored("b")->priceListId, std::nullopt);
    EXPECT_EQ(stored("b")->unitPrice, 500);
    EXPECT_EQ(stored("c")->priceListId, kLimitedList);
    EXPECT_EQ(stored("c")->unitPrice, 400);
}

TEST_F(ApplyPriceListLimitsTest, AUsedUpCustomerKeepsWhatIsLeftAndTheRestIsCopiedWithItsChildren) {
    order("customer-1");
    limit("L1", kLimitedList, 4);
    sql("INSERT INTO price_list_limit_usages (id, price_list_limit_id, user_id, quantity, counted_orders)"
        " VALUES (?1, ?2, 'customer-1', 3, '{}')",
        {limitId26("U1"), limitId26("L1")});
    auto child = limitLine("a-child", 3, 20, std::nullopt);
    child.orderableType = OrderableTypeEnum::fee;
    child.orderableId = "77";
    child.parentOrderableId = "a";
    store({limitLine("a", 3, 400, kLimitedList), child});
    const LimitSplitResult result = apply();
    ASSERT_EQ(result.splits.size(), 1u);
    EXPECT_EQ(result.splits[0].unitsAtList, 1);
    EXPECT_EQ(result.splits[0].unitsAtNextPrice, 2);
    EXPECT_EQ(stored("a")->quantity, 1);
    EXPECT_EQ(stored("a")->priceListId, kLimitedList);

    const auto all = orderLines();
    const auto created = std::find_if(all.begin(), all.end(), [](const auto& row) {
        return row.id != "a" && row.id != "a-child" && !row.parentOrderableId;
    });
    ASSERT_NE(created, all.end());
    EXPECT_EQ(created->id->size(), 36u) << "a new line id is a ULID in its UUID form";
    EXPECT_EQ(created->quantity, 2);
    EXPECT_EQ(created->unitPrice, 500);
    EXPECT_EQ(created->priceListId, std::nullopt);
    const auto copiedChild = std::find_if(all.begin(), all.end(),
                                          [&](const auto& row) { return row.parentOrderableId == created->id; });
    ASSERT_NE(copiedChild, all.end());
    EXPECT_NE(copiedChild->id, "a-child");
    EXPECT_EQ(copiedChild->orderableId, "77");
    EXPECT_EQ(copiedChild->quantity, 2) << "the copied child follows the new line's quantity";
}

TEST_F(ApplyPriceListLimitsTest, TheSecondPlanOfAVariantIsSkippedWhenTheFirstChangedItsLines) {
    options->withOtherList = true;
    order(std::nullopt);
    limit("L1", kLimitedList, 10);
    limit("L2", kOtherList, 10);
    store({limitLine("a", 2, 400, kLimitedList), limitLine("b", 1, 450, kOtherList)});
    const LimitSplitResult result = apply();
    ASSERT_EQ(result.splits.size(), 1u) << result.toString();
    EXPECT_EQ(result.splits[0].listName, "Members");
    EXPECT_EQ(stored("a"), std::nullopt) << "the first plan merged the limited line into the next-price line";
    EXPECT_EQ(stored("b")->quantity, 3);
    EXPECT_EQ(stored("b")->priceListId, kOtherList);
}

TEST_F(ApplyPriceListLimitsTest, AFailedWriteRollsBackEveryPlanAndClearsNoDiscount) {
    order(std::nullopt);
    limit("L1", kLimitedList, 10);
    auto discounted = limitLine("a", 3, 400, kLimitedList);
    discounted.discountType = db::DiscountTypeEnum::percentage;
    discounted.discountAmount = 10;
    store({discounted, limitLine("b", 2, 400, kLimitedList)});
    const auto before = orderLines();
    // The first line written goes through, the second fails.
    brelo::testing::armWriteFaults(sqlRunner(), {"UPDATE ON orderables"});
    brelo::testing::setWriteFaultBudget(sqlRunner(), 1);
    EXPECT_THROW(apply(), std::exception);
    EXPECT_EQ(orderLines(), before);
    brelo::testing::disarmWriteFaults(sqlRunner(), 1);
    EXPECT_EQ(stored("a")->discountType, db::DiscountTypeEnum::percentage) << "no discount was cleared";

    const LimitSplitResult result = apply();
    ASSERT_EQ(result.splits.size(), 1u);
    EXPECT_EQ(stored("a")->priceListId, std::nullopt);
    // Moved whole, the discounted line is repriced in place and keeps its discount.
    EXPECT_EQ(stored("a")->unitPrice, 500);
    EXPECT_EQ(stored("a")->discountType, db::DiscountTypeEnum::percentage);
    EXPECT_EQ(stored("a")->totalAmount, 1350);
}

// The cashier's order discount goes with the split in the same transaction: a failure while
// clearing it leaves the lines as they were, and a clean run leaves no discount behind.
TEST_F(ApplyPriceListLimitsTest, TheCashiersDiscountIsClearedInTheSplitsTransaction) {
    order(std::nullopt);
    limit("L1", kLimitedList, 10);
    store({limitLine("a", 3, 400, kLimitedList)});
    sql("INSERT INTO discount_applications (id, discountable_type, discountable_id, title, code, type, value_type,"
        " value, target_type, target_selection, allocation_method, total_allocated_amount)"
        " VALUES ('custom', 'order', 'o1', 'Custom', 'CUSTOM', 'manual', 'FIXED_AMOUNT', 100, 'line_item', 'all', 'across', 100)");
    const auto before = orderLines();
    sql("CREATE TRIGGER limit_clear_fault BEFORE UPDATE ON discount_applications BEGIN "
        "SELECT RAISE(ABORT, 'injected fault'); END");
    sql("CREATE TRIGGER limit_clear_delete_fault BEFORE DELETE ON discount_applications BEGIN "
        "SELECT RAISE(ABORT, 'injected fault'); END");
    EXPECT_THROW(apply(), std::exception);
    EXPECT_EQ(orderLines(), before) << "the split was rolled back with the clearing";
    sql("DROP TRIGGER limit_clear_fault");
    sql("DROP TRIGGER limit_clear_delete_fault");

    ASSERT_EQ(apply().splits.size(), 1u);
    EXPECT_NE(orderLines(), before);
    std::int64_t live = -1;
    run([&live](db::Executor& ex) {
        live = db::readInteger(
            ex.runSelect("SELECT COUNT(*) FROM discount_applications WHERE id = 'custom' AND deleted_at IS NULL", {})
                .values.at(0)
                .at(0));
    });
    EXPECT_EQ(live, 0) << "the custom order discount went with the split";
}

// The lines a limit moves, the cashier's discounts it clears and the totals it stores go in one
// transaction: a fault at any of its writes, the totals' update of `orders` among them, leaves
// the sale and its outbox exactly as they were.
TEST_F(ApplyPriceListLimitsTest, AFailureAtAnyWriteOfALimitLeavesTheSaleAsItWas) {
    const auto storedRows = [this] {
        return run([](db::Executor& ex) {
            return testing::tableRowsSnapshot(ex, {"orders", "orderables", "discount_applications",
                                                   "discount_allocations", "sync_outbox"});
        });
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // the sale as the limits find it
        std::int64_t total;  // the stored total once it got through
    };
    const Case cases[] = {
        {"a line moved off the list whole",
         [&] {
             order(std::nullopt);
             limit("L1", kLimitedList, 10);
             store({limitLine("a", 3, 400, kLimitedList)});
         },
         1500},
        {"a used-up customer's line split, its child copied",
         [&] {
             order("customer-1");
             limit("L1", kLimitedList, 4);
             sql("INSERT INTO price_list_limit_usages (id, price_list_limit_id, user_id, quantity, counted_orders)"
                 " VALUES (?1, ?2, 'customer-1', 3, '{}')",
                 {limitId26("U1"), limitId26("L1")});
             auto child = limitLine("a-child", 3, 20, std::nullopt);
             child.orderableType = OrderableTypeEnum::fee;
             child.orderableId = "77";
             child.parentOrderableId = "a";
             store({limitLine("a", 3, 400, kLimitedList), child});
         },
         1400 + 60},
        {"a move that takes the cashier's order discount with it",
         [&] {
             order(std::nullopt);
             limit("L1", kLimitedList, 10);
             store({limitLine("a", 3, 400, kLimitedList)});
             sql("INSERT INTO discount_applications (id, discountable_type, discountable_id, title, code, type,"
                 " value_type, value, target_type, target_selection, allocation_method, total_allocated_amount)"
                 " VALUES ('custom', 'order', 'o1', 'Custom', 'CUSTOM', 'manual', 'FIXED_AMOUNT', 100, 'line_item',"
                 " 'all', 'across', 100)");
         },
         1500},
    };
    brelo::testing::armWriteFaults(
        sqlRunner(), {"INSERT ON orders", "UPDATE ON orders", "INSERT ON orderables", "UPDATE ON orderables",
                      "DELETE ON orderables", "INSERT ON discount_applications", "UPDATE ON discount_applications",
                      "DELETE ON discount_applications", "INSERT ON discount_allocations",
                      "UPDATE ON discount_allocations", "DELETE ON discount_allocations"});
    for (const auto& c : cases) {
        brelo::testing::setWriteFaultBudget(sqlRunner(), 1000000);
        for (const char* table : {"orderables", "orders", "price_list_limits", "price_list_limit_usages",
                                  "discount_applications", "discount_allocations"}) {
            sql(std::string("DELETE FROM ") + table);
        }
        c.before();
        const auto before = storedRows();
        int faults = 0;
        bool through = false;
        for (int budget = 0; budget < 200 && !through; ++budget) {
            brelo::testing::setWriteFaultBudget(sqlRunner(), budget);
            try {
                ASSERT_EQ(apply().splits.size(), 1u) << c.name;
                through = true;
            } catch (const std::exception& error) {
                ++faults;
                EXPECT_NE(std::string(error.what()).find("injected fault"), std::string::npos) << c.name;
                brelo::testing::setWriteFaultBudget(sqlRunner(), 1000000);
                ASSERT_EQ(storedRows(), before) << c.name << ", fault at write " << budget;
            }
        }
        brelo::testing::setWriteFaultBudget(sqlRunner(), 1000000);
        EXPECT_TRUE(through) << c.name;
        // The lines and then the totals: two writes at the least.
        EXPECT_GE(faults, 2) << c.name;
        EXPECT_EQ(wait(registry.get<OrderRepository>()->getOrderById("o1"))->totalAmount, c.total) << c.name;
    }
}

TEST_F(ApplyPriceListLimitsTest, ALineOnAThirdPriceIsLeftOutAndNothingOnTheListPlansNothing) {
    order("customer-1");
    limit("L1", kLimitedList, 0);
    store({limitLine("typed", 2, 480, std::nullopt)});
    EXPECT_EQ(apply(), LimitSplitResult::empty());
    EXPECT_EQ(stored("typed")->unitPrice, 480);
}

}  // namespace
}  // namespace brelo::ordering
