// Keeping a sale's buy-X-get-Y offers in step, through the registry the ordering subsystem
// fills, over a real database file of a standalone till.
#include "app/features/ordering/data/bxgy/reconcile_bxgy_applications_use_case.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/table.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/data/bxgy/bxgy_child_rows_service.h"
#include "app/features/ordering/data/bxgy/bxgy_fee_reconcile_service.h"
#include "app/features/ordering/data/bxgy/bxgy_job.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"
#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/test_support/order_store_fixture.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/features/pricing_storage/domain/discount_model.h"
#include "app/features/ordering/test_support/table_rows_snapshot.h"
#include "app/injection/subsystem_registrations.h"
#include "testing/await_task.h"
#include "testing/run_in_job.h"
#include "testing/write_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::BxgyRewardTypeEnum;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

constexpr const char* kReconcileOrder = "order-1";
constexpr std::int64_t kReconcileT0 = 1'700'000'000'000'000;

struct OfferSeed {
    std::int64_t id = 7;
    std::string code = "2+1";
    BxgyRewardTypeEnum reward = BxgyRewardTypeEnum::free;
    std::int64_t value = 0;
    std::int64_t buy = 2;
    std::string buyVariant = "11";
    std::string getVariant = "11";
    std::int64_t get = 1;
};

class BxgyReconcileTest : public testing::OrderStoreRegistryTest {
protected:
    // `sql` as the write-fault helpers take it.
    brelo::testing::SqlRunner sqlRunner() {
        return [this](const std::string& statement, const db::SqlArgs& args) { sql(statement, args); };
    }
    void SetUp() override {
        clock.setNow(kReconcileT0);
        registry.registerInstance<VatCacheState>(testing::vatCacheOf());
        registry.registerFactory<catalogue::VariantsDaoContract>(
            [this] { return std::make_shared<catalogue::DatabaseVariantsDao>(testDatabase.shared()); });
        pricing_storage::registerServices(context);
        registerTill(DeviceRole::standalone);
        order_storage::registerServices(context);
        auto order = db::OrdersCompanion::insert(kReconcileOrder, db::OrderTypeEnum::order, db::SalesChannelEnum::pos,
                                                 db::CurrencyEnum::euro, 0, 0);
        order.paymentStatus = db::PaymentStatusEnum::notPaid;
        order.status = db::OrderStatusEnum::pending;
        seed(order);
    }

    void offer(const OfferSeed& given) {
        auto discount = db::DiscountsCompanion::insert(given.id, std::optional<std::string>(given.code),
                                                       std::optional<std::string>("Offer " + std::to_string(given.id)),
                                                       DiscountTypeEnum::buyXGetY);
        discount.active = std::optional<std::int64_t>(1);
        discount.automatic = std::optional<std::int64_t>(1);
        auto rule = db::DiscountBxgyRulesCompanion::insert(given.id * 10, std::optional<std::int64_t>(given.id),
                                                           std::optional<std::int64_t>(given.buy), given.reward);
        rule.rewardValue = std::optional<std::int64_t>(given.value);
        auto entitled = db::DiscountBxgyEntitledItemsCompanion::insert(
            given.id * 10, std::optional<std::int64_t>(given.id * 10), std::optional<std::string>("variant"),
            std::optional<std::string>(given.getVariant));
        entitled.quantity = std::optional<std::int64_t>(given.get);
        seed(discount,
             db::DiscountSalesChannelsCompanion::insert(given.id * 10, std::optional<std::int64_t>(given.id),
                                                        std::optional<std::string>("POS")),
             rule,
             db::DiscountRequisitesCompanion::insert(given.id * 10, std::optional<std::int64_t>(given.id),
                                                     std::optional<std::string>("variant"),
                                                     std::optional<std::string>(given.buyVariant),
                                                     std::optional<std::int64_t>(1)),
             entitled);
    }

    static OrderableModel item(const std::string& id, const std::string& variant, std::int64_t quantity,
                               std::int64_t price, std::int64_t createdAtMicros) {
        OrderableModel line;
        line.id = id;
        line.orderId = kReconcileOrder;
        line.orderableType = OrderableTypeEnum::variant;
        line.orderableId = variant;
        line.quantity = quantity;
        line.unitCurrency = db::CurrencyEnum::euro;
        line.totalCurrency = db::CurrencyEnum::euro;
        line.unitPrice = price;
        line.originalUnitPrice = price;
        line.discountedUnitPrice = price;
        line.totalAmount = quantity * price;
        line.undiscountedTotal = quantity * price;
        line.discountTotal = 0;
        line.vatId = 1;
        line.isRefund = 0;
        line.isProcessed = 0;
        line.createdAt = MarkedTime::utcAt(createdAtMicros);
        return line;
    }
    void line(const OrderableModel& row) {
        run([&](db::Executor& executor) { db::daos::OrderablesDao::create(executor, clock, row); });
    }

    std::shared_ptr<ReconcileBxgyApplicationsUseCase> useCase() {
        return registry.get<ReconcileBxgyApplicationsUseCase>();
    }
    void reconcile() { awaitTask(useCase()->call(kReconcileOrder)); }

    // Every line of the order, deleted ones too, oldest first.
    std::vector<OrderableModel> allLines() {
        return run([](db::Executor& executor) {
            std::vector<OrderableModel> lines;
            for (const auto& row : db::select<db::OrderablesTable>(executor, "\"order_id\" = ?1 ORDER BY \"created_at\", \"id\"",
                                                                  {std::string(kReconcileOrder)}))
                lines.push_back(OrderableModel::fromOrderable(row));
            return lines;
        });
    }
    std::vector<OrderableModel> liveLines() {
        auto lines = allLines();
        std::erase_if(lines, [](const OrderableModel& line) { return line.deletedAt.has_value(); });
        return lines;
    }
    std::optional<OrderableModel> lineById(const std::string& id) {
        for (auto& line : allLines())
            if (line.id == id) return line;
        return std::nullopt;
    }
    std::vector<db::DiscountApplication> liveApplications() {
        return run([](db::Executor& executor) {
            return db::select<db::DiscountApplicationsTable>(executor, "\"deleted_at\" IS NULL ORDER BY \"id\"", {});
        });
    }
    std::vector<db::LocalBxgyOfferSource> links() {
        return run([](db::Executor& executor) {
            return db::daos::LocalBxgyOfferSourcesDao::getForOrder(executor, kReconcileOrder);
        });
    }
    std::int64_t orderTotal() {
        return run([](db::Executor& executor) {
            return db::readInteger(executor.runSelect("SELECT total_amount FROM orders WHERE id = ?1",
                                                      {std::string(kReconcileOrder)})
                                       .values.at(0)
                                       .at(0));
        });
    }
    std::string orderRow() {
        return run([](db::Executor& executor) {
            return db::select<db::OrdersTable>(executor, "\"id\" = ?1", {std::string(kReconcileOrder)}).at(0).toString();
        });
    }
    // A stored total no computation gives, so that a recompute shows.
    void markTotals() {
        storeUnrepresentableValue("orders", "UPDATE orders SET total_amount = -1 WHERE id = ?1",
                                  {std::string(kReconcileOrder)});
    }
    bool totalsRecomputed() { return orderTotal() != -1; }

    // Runs `body` as one job of the buy-X-get-Y writers in a transaction (see
    // brelo::testing::runInJob).
    template <typename Body>
    auto inJob(Body body) {
        const auto scope = registry.get<DiscountApplicationsWriter>()->scope();
        return brelo::testing::runInJob(*testDatabase.shared(), [&](db::Executor& executor) {
            return db::transaction(executor, [&](db::Executor& tx) {
                const BxgyJob job{tx, scope, clock.nowMicros(), 7};
                return body(job);
            });
        });
    }

    // Everything a reconciliation may write, as text.
    std::vector<std::string> snapshot() {
        return run([](db::Executor& executor) {
            return testing::tableRowsSnapshot(executor, {"orderables", "discount_applications", "discount_allocations", "local_bxgy_offer_sources"});
        });
    }

    static const OrderableModel* find(const std::vector<OrderableModel>& lines, const std::function<bool(const OrderableModel&)>& is) {
        const auto at = std::find_if(lines.begin(), lines.end(), is);
        return at == lines.end() ? nullptr : &*at;
    }
    static bool isOfferRowLine(const OrderableModel& line) { return line.discountType == DiscountTypeEnum::buyXGetY; }
    static bool isBuyRowLine(const OrderableModel& line) { return line.discountId == 7 && !isOfferRowLine(line); }
};

// ---- the run through the registry -------------------------------------------------------------

// Buy 2 get 1 free on a line of 3: the line gives all its units to a buy row of 2 and an offer
// row of 1, the offer is one application over the offer row, two links record the units, and
// the order's total is recomputed. The next run finds the rows in step and writes nothing.
TEST_F(BxgyReconcileTest, TheRegistrysUseCaseWritesAnEarnedOfferOnceAndThenLeavesItAlone) {
    EXPECT_NE(useCase(), useCase());
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 10'000));
    markTotals();
    reconcile();

    EXPECT_TRUE(totalsRecomputed());
    EXPECT_TRUE(lineById("L")->deletedAt.has_value());
    const auto live = liveLines();
    ASSERT_EQ(live.size(), 2u);
    const auto* buy = find(live, isBuyRowLine);
    const auto* reward = find(live, isOfferRowLine);
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(buy->quantity, 2);
    EXPECT_EQ(buy->totalAmount, 2000);
    EXPECT_EQ(buy->createdAt, MarkedTime::utcAt(kReconcileT0 - 10'000 + 1000));
    EXPECT_EQ(reward->quantity, 1);
    EXPECT_EQ(reward->discountTotal, 1000);
    EXPECT_EQ(reward->totalAmount, 0);
    EXPECT_EQ(reward->vatAmount, 0);
    EXPECT_EQ(reward->createdAt, MarkedTime::utcAt(kReconcileT0 - 10'000 + 2000));

    const auto applications = liveApplications();
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0].title, "2+1");
    EXPECT_EQ(applications[0].value, 10000);
    EXPECT_EQ(applications[0].allocationMethod, db::DiscountAllocationMethodEnum::each);
    EXPECT_EQ(applications[0].discountId, 7);

    const auto written = links();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].offerOrderableId, *buy->id);
    EXPECT_EQ(written[0].sourceOrderableId, "L");
    EXPECT_EQ(written[0].units, 2);
    EXPECT_EQ(written[1].offerOrderableId, *reward->id);
    EXPECT_EQ(written[1].units, 1);

    const auto before = snapshot();
    markTotals();
    clock.advance(std::chrono::seconds(5));
    reconcile();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(totalsRecomputed());
}

// Without a live rule the run stops at once, even for an order that carries offer rows.
TEST_F(BxgyReconcileTest, WithoutALiveRuleNothingIsWrittenAndTotalsStay) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 10'000));
    reconcile();
    storeUnrepresentableValue("discount_bxgy_rules", "UPDATE discount_bxgy_rules SET deleted_at = 1");
    const auto before = snapshot();
    markTotals();
    reconcile();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(totalsRecomputed());
}

// After the cashier removed the offer its rows are orphans: the next run folds them back into
// the line, removes the application and the links.
TEST_F(BxgyReconcileTest, AnOfferTheCashierRemovedFoldsBack) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 10'000));
    reconcile();
    seed(db::LocalOrderDiscountRemovalsCompanion::insert(kReconcileOrder, 7, db::AutomaticDiscountKind::offer));
    markTotals();
    reconcile();

    const auto live = liveLines();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].id, "L");
    EXPECT_EQ(live[0].quantity, 3);
    EXPECT_EQ(live[0].totalAmount, 3000);
    EXPECT_TRUE(liveApplications().empty());
    EXPECT_TRUE(links().empty());
    EXPECT_TRUE(totalsRecomputed());
}

// Buy 2 of variant 11, get variant 12 free: the line of 3 keeps 1 unit, gives 2 to the buy
// row; the rewarded line is taken whole into the offer row.
TEST_F(BxgyReconcileTest, APartlyTakenLineKeepsItsOtherUnits) {
    offer({.buyVariant = "11", .getVariant = "12"});
    line(item("A", "11", 3, 1000, kReconcileT0 - 20'000));
    line(item("B", "12", 1, 500, kReconcileT0 - 10'000));
    reconcile();

    const auto a = lineById("A");
    EXPECT_FALSE(a->deletedAt.has_value());
    EXPECT_EQ(a->quantity, 1);
    EXPECT_EQ(a->totalAmount, 1000);
    EXPECT_TRUE(lineById("B")->deletedAt.has_value());
    const auto live = liveLines();
    const auto* buy = find(live, isBuyRowLine);
    const auto* reward = find(live, isOfferRowLine);
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(buy->quantity, 2);
    EXPECT_EQ(reward->orderableId, "12");
    EXPECT_EQ(reward->discountTotal, 500);

    const auto before = snapshot();
    reconcile();
    EXPECT_EQ(snapshot(), before);
}

// A void of 1 unit against a line of 3 leaves 2 units to the evaluation: not enough for the
// offer (buy 2 get 1 needs 3).
TEST_F(BxgyReconcileTest, VoidedUnitsAreNotOffered) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 20'000));
    auto voided = item("V", "11", 1, 1000, kReconcileT0 - 10'000);
    voided.isRefund = 1;
    voided.notes = "L";
    line(voided);
    const auto before = snapshot();
    reconcile();
    EXPECT_EQ(snapshot(), before);
}

// Lines that never give units: sold by measure, priced at 0, a refund.
struct NoUnitsCase {
    const char* name;
    std::function<void(OrderableModel&)> change;
};
void PrintTo(const NoUnitsCase& c, std::ostream* os) { *os << c.name; }

class BxgyReconcileNoUnitsTest : public BxgyReconcileTest, public ::testing::WithParamInterface<NoUnitsCase> {};

TEST_P(BxgyReconcileNoUnitsTest, TheLineGivesNoUnits) {
    offer({});
    auto row = item("L", "11", 3, 1000, kReconcileT0 - 10'000);
    GetParam().change(row);
    line(row);
    const auto before = snapshot();
    reconcile();
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BxgyReconcileNoUnitsTest,
    ::testing::Values(NoUnitsCase{"SoldByMeasure",
                                  [](OrderableModel& l) {
                                      l.quantity = 3000;
                                      l.quantityUnitId = "kg";
                                      l.quantityBaseUnitId = "g";
                                      l.quantityUnitFactor = 1000.0;
                                  }},
                      NoUnitsCase{"DiscountedToZero", [](OrderableModel& l) { l.discountedUnitPrice = 0; }},
                      NoUnitsCase{"Refund", [](OrderableModel& l) { l.isRefund = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A line of an excluded price list gives no units either.
TEST_F(BxgyReconcileTest, AnExcludedLineGivesNoUnits) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 10'000));
    const auto reconcileRun = useCase();
    auto inputs = reconcileRun->prepare(kReconcileOrder);
    inputs.exclusions.held.variantIds.insert(11);
    const auto before = snapshot();
    const bool changed = awaitTask(testDatabase.shared()->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& run, const auto& held) { return run->runIn(executor, held); },
        reconcileRun, inputs));
    EXPECT_FALSE(changed);
    EXPECT_EQ(snapshot(), before);
}

// A fault at any write of the run leaves lines, discount records and links as they were; the
// write count is lowered until the run gets through.
TEST_F(BxgyReconcileTest, AFaultAtAnyWriteLeavesEverythingAsItWas) {
    offer({});
    offer({.id = 8, .code = "B", .buy = 1, .buyVariant = "12", .getVariant = "12"});
    line(item("L", "11", 3, 1000, kReconcileT0 - 30'000));
    line(item("M", "12", 3, 400, kReconcileT0 - 20'000));
    reconcile();
    // Now the cart changes so the next run rewrites both offers.
    storeUnrepresentableValue("orderables", "UPDATE orderables SET quantity = 3, total_amount = 1200 WHERE id = 'M'");
    const std::vector<std::string> writes = {"INSERT ON orderables", "UPDATE ON orderables",
                                             "INSERT ON discount_applications", "UPDATE ON discount_applications",
                                             "INSERT ON discount_allocations", "UPDATE ON discount_allocations",
                                             "INSERT ON local_bxgy_offer_sources", "DELETE ON local_bxgy_offer_sources"};
    brelo::testing::armWriteFaults(sqlRunner(), writes);
    const auto before = snapshot();
    int faults = 0;
    for (int budget = 0; budget < 400; ++budget) {
        brelo::testing::setWriteFaultBudget(sqlRunner(), budget);
        try {
            reconcile();
            break;
        } catch (const std::exception&) {
            ++faults;
            ASSERT_EQ(snapshot(), before) << "after a fault at write " << budget + 1;
        }
    }
    EXPECT_GT(faults, 5);
    EXPECT_NE(snapshot(), before) << "the run never got through";
    brelo::testing::disarmWriteFaults(sqlRunner(), writes.size());
}

// ---- materialising -------------------------------------------------------------------------

BxgyApplicationResultDto bxgyResult(std::vector<BxgyQualifyingOrderableUnitsDto> qualifying,
                                    std::vector<BxgyDiscountedRewardDto> rewards) {
    BxgyApplicationResultDto result;
    result.discountId = 7;
    result.applications = 1;
    result.qualifyingOrderableUnits = std::move(qualifying);
    result.discountedRewards = std::move(rewards);
    return result;
}

BxgyDiscountedRewardDto bxgyReward(const std::string& line, std::int64_t quantity, std::int64_t totalDiscount) {
    BxgyDiscountedRewardDto reward;
    reward.sourceOrderableRowId = line;
    reward.orderableTypeValue = "variant";
    reward.orderableItemId = "11";
    reward.quantity = quantity;
    reward.totalDiscount = totalDiscount;
    return reward;
}

class BxgyMaterialiseTest : public BxgyReconcileTest {
protected:
    BxgyMaterialiseResult materialise(const std::vector<OrderableModel>& given, const BxgyApplicationResultDto& result) {
        std::map<std::string, OrderableModel> lines;
        for (const auto& row : given) {
            line(row);
            lines.emplace(*row.id, row);
        }
        const auto service = registry.get<BxgyMaterialiseService>();
        EXPECT_EQ(service, registry.get<BxgyMaterialiseService>());
        return inJob([&](const BxgyJob& job) { return service->materialise(job, kReconcileOrder, lines, result); });
    }
};

// A source of 3 giving 2 qualifying units keeps 1; a source giving all its units is deleted.
TEST_F(BxgyMaterialiseTest, SourcesAreShortenedOrDeletedAndReported) {
    const auto m = materialise({item("A", "11", 3, 1000, kReconcileT0 - 20'000), item("B", "11", 1, 1000, kReconcileT0 - 10'000)},
                               bxgyResult({{"A", 2}}, {bxgyReward("B", 1, 1000)}));
    ASSERT_EQ(m.partials.size(), 1u);
    EXPECT_EQ(m.partials[0].first, "A");
    EXPECT_EQ(m.partials[0].second, (BxgyPartialConsume{3, 1, std::nullopt}));
    EXPECT_EQ(m.consumedIds, std::vector<std::string>{"B"});
    ASSERT_EQ(m.partialIntoBuyRow.size(), 1u);
    EXPECT_TRUE(m.consumedIntoBuyRow.empty());
    const auto a = lineById("A");
    EXPECT_EQ(a->quantity, 1);
    EXPECT_EQ(a->totalAmount, 1000);
    EXPECT_EQ(a->vatAmount, 153);  // 18 % inside 1000
    EXPECT_TRUE(lineById("B")->deletedAt.has_value());
    const auto buyRow = lineById(m.partialIntoBuyRow[0].second);
    EXPECT_EQ(buyRow->quantity, 2);
    ASSERT_EQ(m.offerSources.size(), 2u);
    EXPECT_EQ(m.offerSources[0], (BxgyOfferSourceDto{*buyRow->id, "A", 2}));
    ASSERT_EQ(m.discountedRows.size(), 1u);
    EXPECT_TRUE(m.discountedRows[0].sourceConsumed);
    EXPECT_EQ(m.discountedRows[0].consumedSourceId, "B");
    EXPECT_EQ(m.offerSources[1].toString().rfind("BxgyOfferSourceDto(offerRowId: ", 0), 0u);
}

// Alike lines share one buy row, created 1 ms after the older line; a difference in notes,
// add-ons or price list gives two.
struct BxgyBucketCase {
    const char* name;
    std::function<void(OrderableModel&)> change;
    std::size_t buyRows;
};
void PrintTo(const BxgyBucketCase& c, std::ostream* os) { *os << c.name; }

class BxgyBucketTest : public BxgyMaterialiseTest, public ::testing::WithParamInterface<BxgyBucketCase> {};

TEST_P(BxgyBucketTest, AlikeLinesShareABuyRow) {
    auto older = item("A", "11", 1, 1000, kReconcileT0 - 20'000);
    auto newer = item("B", "11", 1, 1000, kReconcileT0 - 10'000);
    GetParam().change(newer);
    const auto m = materialise({newer, older}, bxgyResult({{"B", 1}, {"A", 1}}, {}));
    std::set<std::string> rows;
    for (const auto& source : m.offerSources) rows.insert(source.offerRowId);
    ASSERT_EQ(rows.size(), GetParam().buyRows);
    if (GetParam().buyRows == 1) {
        const auto row = lineById(*rows.begin());
        EXPECT_EQ(row->quantity, 2);
        EXPECT_EQ(row->createdAt, MarkedTime::utcAt(kReconcileT0 - 20'000 + 1000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BxgyBucketTest,
    ::testing::Values(BxgyBucketCase{"Alike", [](OrderableModel&) {}, 1},
                      BxgyBucketCase{"OtherNotes", [](OrderableModel& l) { l.notes = "no ice"; }, 2},
                      BxgyBucketCase{"OtherAddons", [](OrderableModel& l) { l.addons = std::vector<std::string>{"x"}; }, 2},
                      BxgyBucketCase{"OtherPriceList", [](OrderableModel& l) { l.priceListId = "happy-hour"; }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed-amount line of 3 at 1000 discounted to 900 (300 off) giving 2 units: 100 stays with
// the unit left, 200 moves with the buy row.
TEST_F(BxgyMaterialiseTest, AFixedLineDiscountIsSharedBetweenTheUnitsLeftAndTheBuyRow) {
    auto fixed = item("A", "11", 3, 1000, kReconcileT0 - 20'000);
    fixed.discountType = DiscountTypeEnum::fixedAmount;
    fixed.discountAmount = 300;
    fixed.discountedUnitPrice = 900;
    fixed.totalAmount = 2700;
    fixed.discountTotal = 300;
    const auto m = materialise({fixed}, bxgyResult({{"A", 2}}, {}));
    ASSERT_EQ(m.partials.size(), 1u);
    EXPECT_EQ(m.partials[0].second.leftoverDiscountAmount, 100);
    const auto buyRow = lineById(m.partialIntoBuyRow.at(0).second);
    EXPECT_EQ(buyRow->discountAmount, 200);
    EXPECT_EQ(buyRow->totalAmount, 1800);
    EXPECT_EQ(lineById("A")->totalAmount, 900);
}

TEST_F(BxgyMaterialiseTest, AResultOfLinesNotGivenWritesNothing) {
    const auto before = snapshot();
    const auto m = materialise({}, bxgyResult({{"X", 2}}, {bxgyReward("Y", 1, 100)}));
    EXPECT_TRUE(m.offerSources.empty());
    EXPECT_TRUE(m.discountedRows.empty());
    EXPECT_TRUE(m.partials.empty());
    EXPECT_EQ(snapshot(), before);
}

// An offer row's discount is held within 0 and its units' list price; its precision is 2 when
// the source has none.
struct BxgyOfferRowCase {
    std::int64_t totalDiscount;
    std::int64_t discountTotal;
    std::int64_t total;
    std::int64_t vat;
};

TEST(BxgyOrderableBuilder, OfferRowsHoldTheirDiscountWithinTheirPrice) {
    const BxgyOrderableBuilder builder(std::make_shared<CalculateVatUseCase>(),
                                       std::make_shared<CalculateDiscountUseCase>());
    const BxgyVatRates rates = {{1, testing::maltaRates()[0]}};
    OrderableModel source;
    source.id = "S";
    source.orderableType = OrderableTypeEnum::variant;
    source.orderableId = "11";
    source.unitPrice = 1000;
    source.vatId = 1;
    for (const auto& c : {BxgyOfferRowCase{1000, 1000, 0, 0}, BxgyOfferRowCase{1500, 1000, 0, 0},
                          BxgyOfferRowCase{-5, 0, 1000, 153}, BxgyOfferRowCase{250, 250, 750, 114}}) {
        const auto row = builder.buildDiscounted(10, 20, 7, "o", 1, source, c.totalDiscount, rates);
        EXPECT_EQ(row.discountTotal, c.discountTotal) << c.totalDiscount;
        EXPECT_EQ(row.totalAmount, c.total) << c.totalDiscount;
        EXPECT_EQ(row.vatAmount, c.vat) << c.totalDiscount;
        EXPECT_EQ(row.discountedUnitPrice, c.total) << c.totalDiscount;
        EXPECT_EQ(row.discountAmount, c.discountTotal) << c.totalDiscount;
        EXPECT_EQ(row.discountPrecision, 2);
        EXPECT_EQ(row.discountType, DiscountTypeEnum::buyXGetY);
        EXPECT_EQ(row.id->size(), 36u);
    }
}

// ---- rule inputs and requests --------------------------------------------------------------

pricing_storage::BxgyDiscountDto bxgyStored() {
    pricing_storage::BxgyDiscountDto stored;
    stored.discount.id = 7;
    stored.discount.code = "2+1";
    stored.rule.buyQuantity = 2;
    stored.rule.rewardType = BxgyRewardTypeEnum::free;
    return stored;
}

TEST(BxgyRuleInputFromStore, IncompleteRulesGiveNothing) {
    const std::vector<std::pair<const char*, std::function<void(pricing_storage::BxgyDiscountDto&)>>> cases = {
        {"no discount id", [](auto& s) { s.discount.id.reset(); }},
        {"buy quantity 0", [](auto& s) { s.rule.buyQuantity = 0; }},
        {"no buy quantity", [](auto& s) { s.rule.buyQuantity.reset(); }},
        {"no reward type", [](auto& s) { s.rule.rewardType.reset(); }},
        {"unreadable pool", [](auto& s) { s.rule.pool = "some"; }},
        {"unreadable count", [](auto& s) { s.rule.countBy = "weight"; }},
    };
    EXPECT_TRUE(ReconcileBxgyApplicationsUseCase::toRuleInput(bxgyStored()).has_value());
    for (const auto& [name, change] : cases) {
        auto stored = bxgyStored();
        change(stored);
        EXPECT_FALSE(ReconcileBxgyApplicationsUseCase::toRuleInput(stored).has_value()) << name;
    }
}

TEST(BxgyRuleInputFromStore, ReadsMatchersDefaultsAndVariantExclusions) {
    auto stored = bxgyStored();
    stored.rule.pool = "ALL_ITEMS";
    stored.rule.countBy = "Variant";
    auto entitled = db::DiscountBxgyEntitledItem{};
    entitled.entitledType = "variant";
    entitled.entitledId = "12";
    stored.entitledItems = {entitled};
    auto requisite = db::DiscountRequisite{};
    requisite.requisiteType = "variant";
    requisite.requisiteId = "11";
    auto incomplete = db::DiscountRequisite{};
    incomplete.requisiteType = "variant";
    stored.requisites = {requisite, incomplete};
    for (const auto& [type, id] : std::vector<std::pair<std::string, std::string>>{
             {"VARIANT", " 0042 "}, {"variant", "abc"}, {"product", "9"}, {"Variant", "7"}}) {
        db::DiscountExclusion exclusion;
        exclusion.excludableType = type;
        exclusion.excludableId = id;
        stored.exclusions.push_back(exclusion);
    }
    const auto input = ReconcileBxgyApplicationsUseCase::toRuleInput(stored);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->pool, BxgyPoolEnum::allItems);
    EXPECT_EQ(input->countBy, BxgyCountByEnum::variant);
    EXPECT_EQ(input->rewardValue, 0);
    EXPECT_EQ(input->requisites, (std::vector<BxgyRuleMatcherDto>{{"variant", "11"}}));
    EXPECT_EQ(input->entitledItems, (std::vector<BxgyRuleEntitledMatcherDto>{{"variant", "12", 1}}));
    EXPECT_EQ(input->excludedVariantIds, (std::set<std::string>{"42", "7"}));
}

TEST(BxgyOfferRequest, RewardKindsGiveTheirValueAndAllocationMethod) {
    struct Case {
        BxgyRewardTypeEnum reward;
        std::int64_t value;
        std::int64_t written;
        db::DiscountAllocationMethodEnum method;
    };
    for (const auto& c : {Case{BxgyRewardTypeEnum::free, 0, 10000, db::DiscountAllocationMethodEnum::each},
                          Case{BxgyRewardTypeEnum::percentage, 5000, 5000, db::DiscountAllocationMethodEnum::one},
                          Case{BxgyRewardTypeEnum::bundlePrice, 1500, 1500, db::DiscountAllocationMethodEnum::across},
                          Case{BxgyRewardTypeEnum::fixedAmount, 300, 300, db::DiscountAllocationMethodEnum::each},
                          Case{BxgyRewardTypeEnum::percentageEach, 1000, 1000, db::DiscountAllocationMethodEnum::each}}) {
        BxgyApplicationResultDto result;
        result.discountId = 7;
        result.rewardType = c.reward;
        result.rewardValue = c.value;
        result.discountCode = "  ";
        result.discountDescription = "Two and one";
        const auto request = ReconcileBxgyApplicationsUseCase::buildRequest(result, "o", {{"r", 100}});
        EXPECT_EQ(request.value(), c.written);
        EXPECT_EQ(request.allocationMethod(), c.method);
        EXPECT_EQ(request.title(), "Buy X Get Y");
        EXPECT_EQ(request.description(), "Two and one");
        EXPECT_EQ(request.type(), db::DiscountApplicationTypeEnum::automatic);
        EXPECT_EQ(request.valueType(), DiscountTypeEnum::buyXGetY);
        EXPECT_EQ(request.targetSelection(), db::DiscountTargetSelectionEnum::entitled);
        EXPECT_EQ(request.salesChannel(), "pos");
        EXPECT_EQ(request.discountId(), 7);
        EXPECT_FALSE(request.code().has_value());
    }
}

// ---- restore and void settle ----------------------------------------------------------------

// An offer row of 1 unit folds into a live sibling of 2: quantity 3, recorded as a change.
TEST_F(BxgyReconcileTest, RestoringIntoALiveSiblingGivesItsUnitsBack) {
    offer({});
    line(item("L", "11", 2, 1000, kReconcileT0 - 20'000));
    auto reward = item("R", "11", 1, 1000, kReconcileT0 - 10'000);
    reward.discountId = 7;
    reward.discountType = DiscountTypeEnum::buyXGetY;
    reward.discountTotal = 1000;
    reward.totalAmount = 0;
    line(reward);
    const auto restore = registry.get<BxgyRealRestoreService>();
    const auto all = allLines();
    const auto result = inJob([&](const BxgyJob& job) { return restore->restore(job, all, {7}, {}); });
    EXPECT_TRUE(result.changed);
    ASSERT_EQ(result.quantityChanges.size(), 1u);
    EXPECT_EQ(result.quantityChanges[0].second, (BxgyRestoreQtyChange{2, 3}));
    EXPECT_EQ(result.deletedRowIds, std::vector<std::string>{"R"});
    EXPECT_EQ(lineById("L")->quantity, 3);
    EXPECT_EQ(lineById("L")->totalAmount, 3000);
    EXPECT_TRUE(lineById("R")->deletedAt.has_value());
}

class BxgyVoidSettleTest : public BxgyReconcileTest {
protected:
    // Buy 2 get 1 free on 3 + 3 units of one line: one buy row of 4, one offer row of 2.
    void offerRows() {
        offer({});
        line(item("L", "11", 6, 1000, kReconcileT0 - 20'000));
        reconcile();
    }
    std::optional<std::string> settle(const std::string& id, std::int64_t units) {
        const auto row = lineById(id);
        const auto service = registry.get<BxgyVoidSettleService>();
        return awaitTask(service->settle(*row, units));
    }
    std::string rowWhere(bool offerRow) {
        for (const auto& line : liveLines())
            if (isOfferRowLine(line) == offerRow && line.discountId == 7) return *line.id;
        return {};
    }
};

TEST_F(BxgyVoidSettleTest, AWholeRowLosesItsLinksAndIsSettledAtWhatItWasCharged) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 20'000));
    reconcile();
    const std::string buyRow = rowWhere(false);
    storeUnrepresentableValue("orderables", "UPDATE orderables SET quantity = 3, total_amount = 1000 WHERE id = ?1",
                              {buyRow});
    EXPECT_EQ(settle(buyRow, 3), buyRow);
    const auto row = lineById(buyRow);
    EXPECT_EQ(row->totalAmount, 1000);
    EXPECT_EQ(row->unitPrice, 333);
    EXPECT_FALSE(row->discountId.has_value());
    for (const auto& link : links()) EXPECT_NE(link.offerOrderableId, buyRow);
}

TEST_F(BxgyVoidSettleTest, PartOfARowIsSplitOffAndTakenFromItsNewestLinkFirst) {
    offerRows();
    const std::string buyRow = rowWhere(false);
    ASSERT_EQ(lineById(buyRow)->quantity, 4);
    const auto settled = settle(buyRow, 1);
    ASSERT_TRUE(settled.has_value());
    EXPECT_NE(*settled, buyRow);
    EXPECT_EQ(lineById(buyRow)->quantity, 3);
    const auto split = lineById(*settled);
    EXPECT_EQ(split->quantity, 1);
    EXPECT_EQ(split->totalAmount, 1000);
    EXPECT_EQ(split->unitPrice, 1000);
    std::int64_t linked = 0;
    for (const auto& link : links())
        if (link.offerOrderableId == buyRow) linked += link.units;
    EXPECT_EQ(linked, 3);
}

TEST_F(BxgyVoidSettleTest, NothingHappensForNoUnitsOrAPlainLine) {
    offer({});
    line(item("L", "11", 2, 1000, kReconcileT0 - 20'000));
    const auto before = snapshot();
    EXPECT_EQ(settle("L", 1), std::nullopt);
    EXPECT_EQ(settle("L", 0), std::nullopt);
    EXPECT_EQ(snapshot(), before);
}

// A split that refuses an option with its own quantity becomes the offer-row refusal.
TEST_F(BxgyVoidSettleTest, ARefusedSplitIsReportedWithTheOfferRowMessage) {
    offerRows();
    class RefusingSplit final : public BxgyOfferRowSplit {
    public:
        std::string split(const BxgyJob&, const OrderableModel&, std::int64_t) const override {
            throw OptionQuantityRefused("option quantity");
        }
    };
    const BxgyVoidSettleService service(testDatabase.shared(), registry.get<DiscountApplicationsWriter>(),
                                        std::make_shared<RefusingSplit>(), roleState,
                                        std::shared_ptr<Clock>(std::shared_ptr<Clock>{}, &clock));
    const std::string buyRow = rowWhere(false);
    const auto before = snapshot();
    try {
        awaitTask(service.settle(*lineById(buyRow), 1));
        FAIL() << "the refusal was not reported";
    } catch (const OfferRowVoidSplitException& refusal) {
        EXPECT_EQ(refusal.message(), OfferRowVoidSplitException::kMessage);
        EXPECT_EQ(refusal.orderableId(), buyRow);
    }
    EXPECT_EQ(snapshot(), before);
}

// The void of a sent item reaches the offers through the registry: one unit of a sent buy row
// is split off with the line split, settled, and the void copy mirrors that new row; a whole
// offer row is settled in place and loses its links.
TEST_F(BxgyVoidSettleTest, VoidingASentOfferRowThroughTheRegistrySettlesTheOffer) {
    offerRows();
    const std::string buyRow = rowWhere(false);
    const std::string offerRow = rowWhere(true);
    ASSERT_FALSE(buyRow.empty());
    ASSERT_FALSE(offerRow.empty());
    storeUnrepresentableValue("orderables", "UPDATE orderables SET is_processed = 1 WHERE order_id = ?1",
                              {std::string(kReconcileOrder)});
    const auto voidLine = [this](bool whole, const std::string& id) {
        awaitTask(registry.get<RemoveProcessedMenuItemUseCase>()->call(whole, id));
    };
    const auto copiesOf = [this](const std::string& id) {
        std::vector<OrderableModel> copies;
        for (const auto& line : liveLines())
            if (line.isRefund == 1 && line.notes == id && !line.parentOrderableId) copies.push_back(line);
        return copies;
    };

    voidLine(false, buyRow);
    EXPECT_EQ(lineById(buyRow)->quantity, 3);
    EXPECT_TRUE(copiesOf(buyRow).empty()) << "the copy mirrors the row the unit was split into";
    const auto afterUnit = liveLines();
    const auto split = find(afterUnit, [&](const OrderableModel& line) {
        return line.id != buyRow && line.isRefund == 0 && line.orderableId == "11" && line.quantity == 1 &&
               !isOfferRowLine(line);
    });
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->totalAmount, 1000);
    EXPECT_EQ(split->unitPrice, 1000);
    EXPECT_FALSE(split->discountId.has_value());
    EXPECT_EQ(split->isProcessed, 1) << "the split-off unit stays sent until the void is settled";
    const auto splitCopies = copiesOf(*split->id);
    ASSERT_EQ(splitCopies.size(), 1u);
    EXPECT_EQ(splitCopies[0].quantity, 1);
    EXPECT_EQ(splitCopies[0].totalAmount, 1000);
    std::int64_t linked = 0;
    for (const auto& link : links())
        if (link.offerOrderableId == buyRow) linked += link.units;
    EXPECT_EQ(linked, 3);

    voidLine(true, offerRow);
    const auto settled = lineById(offerRow);
    EXPECT_FALSE(settled->discountId.has_value());
    EXPECT_NE(settled->discountType, DiscountTypeEnum::buyXGetY);
    for (const auto& link : links()) EXPECT_NE(link.offerOrderableId, offerRow);
    ASSERT_EQ(copiesOf(offerRow).size(), 1u);
    EXPECT_EQ(copiesOf(offerRow)[0].quantity, settled->quantity);
    EXPECT_EQ(copiesOf(offerRow)[0].totalAmount, settled->totalAmount);
}

// ---- offer links cleanup job ----------------------------------------------------------------

TEST_F(BxgyReconcileTest, TheCleanupJobIsDueAtStartUpAndDailyAndDeletesLinksOfFinishedOrders) {
    const auto job = registry.get<BxgyOfferLinksCleanupJob>();
    EXPECT_EQ(job, registry.get<BxgyOfferLinksCleanupJob>());
    EXPECT_EQ(job->id(), "bxgy_offer_links_cleanup");
    EXPECT_EQ(job->description(), "Delete offer links of finished orders");
    const auto at = [this](std::int64_t micros) {
        return QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC);
    };
    EXPECT_TRUE(job->isDueAt(at(clock.nowMicros())));

    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 20'000));
    reconcile();
    ASSERT_EQ(links().size(), 2u);
    awaitTask(job->run());
    EXPECT_EQ(links().size(), 2u) << "links of an open order went";
    const std::int64_t started = clock.nowMicros();
    EXPECT_FALSE(job->isDueAt(at(started + (23 * 60 + 59) * 60'000'000LL)));
    EXPECT_TRUE(job->isDueAt(at(started + 24 * 3'600'000'000LL)));

    storeUnrepresentableValue("orders", "UPDATE orders SET payment_status = 'PAID' WHERE id = ?1",
                              {std::string(kReconcileOrder)});
    awaitTask(job->run());
    EXPECT_TRUE(links().empty());
}

// ---- discount records following the units ---------------------------------------------------

DiscountWriteRequestDto bxgyTestDiscount(db::DiscountTargetSelectionEnum selection, std::int64_t amount,
                                         const std::string& lineId) {
    return DiscountWriteRequestDto({.orderId = kReconcileOrder,
                                    .title = "Discount",
                                    .type = db::DiscountApplicationTypeEnum::manual,
                                    .valueType = DiscountTypeEnum::fixedAmount,
                                    .value = amount,
                                    .targetSelection = selection,
                                    .allocationMethod = db::DiscountAllocationMethodEnum::one,
                                    .targets = {{lineId, amount}},
                                    .salesChannel = "POS"});
}

class BxgyReconcileRecordsTest : public BxgyReconcileTest {
protected:
    std::string discount(db::DiscountTargetSelectionEnum selection, std::int64_t amount, const std::string& lineId) {
        return awaitTask(registry.get<DiscountApplicationsWriter>()->apply(bxgyTestDiscount(selection, amount, lineId)));
    }
    std::map<std::string, std::int64_t> amountsOf(const std::string& applicationId) {
        std::map<std::string, std::int64_t> out;
        for (const auto& row : run([applicationId](db::Executor& ex) {
                 return db::select<db::DiscountAllocationsTable>(
                     ex, "\"discount_application_id\" = ? AND \"deleted_at\" IS NULL", {applicationId});
             }))
            out[row.allocatableId.value_or("")] += row.amount.value_or(0);
        return out;
    }
};

// A manual 200 on a line of 2 given up whole into a buy row follows it, recorded on the link;
// when the offer lets go, the line gets it back at the recorded amount.
TEST_F(BxgyReconcileRecordsTest, ALineDiscountFollowsALineGivenUpWholeAndComesBack) {
    offer({.buyVariant = "11", .getVariant = "12"});
    line(item("A", "11", 2, 1000, kReconcileT0 - 20'000));
    line(item("B", "12", 1, 500, kReconcileT0 - 10'000));
    const auto manual = discount(db::DiscountTargetSelectionEnum::explicit_, 200, "A");
    reconcile();

    const auto live = liveLines();
    const auto* buy = find(live, isBuyRowLine);
    ASSERT_NE(buy, nullptr);
    const std::string buyRow = *buy->id;
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{buyRow, 200}}));
    bool recorded = false;
    for (const auto& link : links()) {
        if (link.offerOrderableId != buyRow) continue;
        ASSERT_EQ(link.movedAllocations.size(), 1u);
        EXPECT_EQ(link.movedAllocations[0].amount, 200);
        recorded = true;
    }
    EXPECT_TRUE(recorded);

    seed(db::LocalOrderDiscountRemovalsCompanion::insert(kReconcileOrder, 7, db::AutomaticDiscountKind::offer));
    reconcile();
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"A", 200}}));
    const auto a = lineById("A");
    EXPECT_FALSE(a->deletedAt.has_value());
    EXPECT_EQ(a->quantity, 2);
    EXPECT_EQ(a->discountTotal, 200);
}

// An order discount of 90 on a line of 3 that keeps 2: the line's share is rescaled to 60 and
// the buy row of 1 gets a copy of 60 × 1 ÷ 2 = 30, recorded on its link.
TEST_F(BxgyReconcileRecordsTest, AnOrderDiscountIsSharedBetweenAPartlyTakenLineAndItsBuyRow) {
    offer({.buy = 1, .buyVariant = "11", .getVariant = "12"});
    line(item("A", "11", 3, 1000, kReconcileT0 - 20'000));
    line(item("B", "12", 1, 500, kReconcileT0 - 10'000));
    const auto order = discount(db::DiscountTargetSelectionEnum::all, 90, "A");
    reconcile();

    const auto live = liveLines();
    const auto* buy = find(live, isBuyRowLine);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->quantity, 1);
    EXPECT_EQ(lineById("A")->quantity, 2);
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"A", 60}, {*buy->id, 30}}));
    for (const auto& link : links()) {
        if (link.offerOrderableId != *buy->id) continue;
        ASSERT_EQ(link.movedAllocations.size(), 1u);
        EXPECT_EQ(link.movedAllocations[0].amount, 30);
    }
}

// An order discount added over the offer's rows leaves them in step: nothing is written.
TEST_F(BxgyReconcileRecordsTest, AnOrderDiscountOnTheRowsLeavesThemInStep) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 20'000));
    line(item("P", "55", 1, 800, kReconcileT0 - 10'000));
    reconcile();
    const auto live = liveLines();
    const auto* buy = find(live, isBuyRowLine);
    ASSERT_NE(buy, nullptr);
    discount(db::DiscountTargetSelectionEnum::all, 100, *buy->id);
    EXPECT_EQ(lineById(*buy->id)->discountTotal, 100);
    const auto before = snapshot();
    markTotals();
    reconcile();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(totalsRecomputed());
}

// A stored rule that became incomplete is not evaluated; its rows are orphans and fold back.
TEST_F(BxgyReconcileTest, RowsOfARuleThatCannotBeEvaluatedFoldBack) {
    for (const char* change : {"UPDATE discount_bxgy_rules SET buy_quantity = 0", "UPDATE discount_bxgy_rules SET reward_type = NULL"}) {
        SCOPED_TRACE(change);
        storeUnrepresentableValue("discount_bxgy_rules", "UPDATE discount_bxgy_rules SET buy_quantity = 2, reward_type = 'FREE'");
        if (allLines().empty()) {
            offer({});
            line(item("L", "11", 3, 1000, kReconcileT0 - 20'000));
        }
        reconcile();
        ASSERT_EQ(liveLines().size(), 2u);
        storeUnrepresentableValue("discount_bxgy_rules", change);
        reconcile();
        const auto live = liveLines();
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].id, "L");
        EXPECT_EQ(live[0].quantity, 3);
        EXPECT_TRUE(liveApplications().empty());
    }
}

// Two offers taking units of one line: the second sees what the first left, so the line's 3
// units end in two buy rows and the line itself is gone.
TEST_F(BxgyReconcileTest, TwoOffersOfOneRunWriteOneAfterTheOther) {
    offer({.id = 7, .code = "A", .buy = 2, .buyVariant = "11", .getVariant = "12"});
    offer({.id = 8, .code = "B", .buy = 1, .buyVariant = "11", .getVariant = "13"});
    line(item("A", "11", 3, 1000, kReconcileT0 - 30'000));
    line(item("B", "12", 1, 500, kReconcileT0 - 20'000));
    line(item("C", "13", 1, 400, kReconcileT0 - 10'000));
    reconcile();

    EXPECT_TRUE(lineById("A")->deletedAt.has_value());
    EXPECT_EQ(liveApplications().size(), 2u);
    std::vector<std::int64_t> buyRows;
    for (const auto& line : liveLines())
        if (line.orderableId == "11") buyRows.push_back(line.quantity.value_or(0));
    std::sort(buyRows.begin(), buyRows.end());
    EXPECT_EQ(buyRows, (std::vector<std::int64_t>{1, 2}));
    std::int64_t fromA = 0;
    for (const auto& link : links())
        if (link.sourceOrderableId == "A") fromA += link.units;
    EXPECT_EQ(fromA, 3);

    const auto before = snapshot();
    reconcile();
    EXPECT_EQ(snapshot(), before);
}

// ---- child lines ---------------------------------------------------------------------------

class BxgyChildRowsTest : public BxgyReconcileTest {
protected:
    static OrderableModel child(const std::string& id, OrderableTypeEnum type, const std::string& parent,
                                std::int64_t quantity, std::int64_t price) {
        auto row = item(id, "c-" + id, quantity, price, kReconcileT0 - 5'000);
        row.orderableType = type;
        row.parentOrderableId = parent;
        return row;
    }
};

// A line of 3 with a following add-on and a message gives 2 units to a buy row and 1 to an
// offer row: the add-on (resized to 2) and the message move under the buy row, copies go
// under the offer row.
TEST_F(BxgyChildRowsTest, ChildrenOfALineGivenUpWholeAreMovedAndCopied) {
    line(item("S", "11", 3, 1000, kReconcileT0 - 20'000));
    line(child("ADD", OrderableTypeEnum::addon, "S", 3, 100));
    line(child("MSG", OrderableTypeEnum::productionMessage, "S", 1, 0));
    const auto service = registry.get<BxgyChildRowsService>();
    const std::vector<BxgyOfferSourceDto> sources = {{"BUY", "S", 2}, {"OFFER", "S", 1}};
    const auto moved =
        inJob([&](const BxgyJob& job) { return service->shareOut(job, {{"S", 0}}, sources, {{"S", 3}}); });

    const auto buyList = moved.at({"BUY", "S"});
    EXPECT_EQ(buyList, (std::vector<db::BxgyMovedChild>{{"ADD", "ADD"}, {"MSG", "MSG"}}));
    const auto offerList = moved.at({"OFFER", "S"});
    ASSERT_EQ(offerList.size(), 2u);
    EXPECT_EQ(offerList[0].originId, "ADD");
    EXPECT_EQ(offerList[1].originId, "MSG");
    const auto addon = lineById("ADD");
    EXPECT_EQ(addon->parentOrderableId, "BUY");
    EXPECT_EQ(addon->quantity, 2);
    EXPECT_EQ(addon->totalAmount, 200);
    EXPECT_EQ(lineById("MSG")->parentOrderableId, "BUY");
    const auto addonCopy = lineById(offerList[0].id);
    EXPECT_EQ(addonCopy->parentOrderableId, "OFFER");
    EXPECT_EQ(addonCopy->quantity, 1);
    EXPECT_EQ(addonCopy->totalAmount, 100);
    EXPECT_EQ(lineById(offerList[1].id)->quantity, 1);

    // Folding back: the add-on copy goes into its origin (2 + 1), the moved children come back
    // under the line, the message copy goes.
    const auto linksOf = [&](const std::string& row, const std::vector<db::BxgyMovedChild>& children) {
        db::LocalBxgyOfferSource link;
        link.id = "link-" + row;
        link.orderId = kReconcileOrder;
        link.offerOrderableId = row;
        link.sourceOrderableId = "S";
        link.movedChildren = children;
        return link;
    };
    BxgySiblingRestoreDto entry;
    entry.sibling = *lineById("S");
    entry.links = {linksOf("BUY", buyList), linksOf("OFFER", offerList)};
    BxgyRestoreService::LinksByRow byRow = {{"BUY", {entry.links[0]}}, {"OFFER", {entry.links[1]}}};
    inJob([&](const BxgyJob& job) {
        service->joinBack(job, "S", entry, byRow);
        return 0;
    });
    EXPECT_EQ(lineById("ADD")->parentOrderableId, "S");
    EXPECT_EQ(lineById("ADD")->quantity, 3);
    EXPECT_EQ(lineById("ADD")->totalAmount, 300);
    EXPECT_EQ(lineById("MSG")->parentOrderableId, "S");
    EXPECT_TRUE(lineById(offerList[0].id)->deletedAt.has_value());
    EXPECT_TRUE(lineById(offerList[1].id)->deletedAt.has_value());
}

// A line that keeps units keeps its children: the following add-on shrinks to its units, an
// add-on of its own quantity stays as it is, copies go under the offer row.
TEST_F(BxgyChildRowsTest, ChildrenOfALineThatKeepsUnitsStayAndAreCopied) {
    line(item("S", "11", 3, 1000, kReconcileT0 - 20'000));
    line(child("ADD", OrderableTypeEnum::addon, "S", 3, 100));
    line(child("ONE", OrderableTypeEnum::addon, "S", 1, 100));
    line(child("MSG", OrderableTypeEnum::productionMessage, "S", 1, 0));
    const auto service = registry.get<BxgyChildRowsService>();
    const auto moved = inJob([&](const BxgyJob& job) {
        return service->shareOut(job, {{"S", 2}}, {{"OFFER", "S", 1}}, {{"S", 3}});
    });
    EXPECT_EQ(lineById("ADD")->quantity, 2);
    EXPECT_EQ(lineById("ADD")->parentOrderableId, "S");
    EXPECT_EQ(lineById("ONE")->quantity, 1);
    EXPECT_EQ(lineById("ONE")->parentOrderableId, "S");
    EXPECT_EQ(lineById("MSG")->parentOrderableId, "S");
    const auto list = moved.at({"OFFER", "S"});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].originId, "ADD");
    EXPECT_EQ(lineById(list[0].id)->quantity, 1);
    EXPECT_EQ(list[1].originId, "MSG");
}

// ---- fee lines -----------------------------------------------------------------------------

class BxgyFeeLinesTest : public BxgyReconcileTest {
protected:
    void SetUp() override {
        BxgyReconcileTest::SetUp();
        seed(db::VariantsCompanion::insert(7, 11),
             db::FeesCompanion::insert(31, std::optional<std::string>("Deposit"), std::optional<std::string>("EUR"),
                                       std::optional<std::int64_t>(1), std::optional<std::int64_t>(20)),
             db::FeeablesCompanion::insert(1, std::optional<std::int64_t>(31), std::optional<std::int64_t>(11),
                                           std::optional<std::string>("variant")));
    }
    static OrderableModel fee(const std::string& id, const std::string& parent, std::int64_t quantity) {
        auto row = item(id, "31", quantity, 20, kReconcileT0 - 5'000);
        row.orderableType = OrderableTypeEnum::fee;
        row.parentOrderableId = parent;
        return row;
    }
    std::vector<OrderableModel> feesUnder(const std::string& parent) {
        std::vector<OrderableModel> out;
        for (const auto& line : liveLines())
            if (line.orderableType == OrderableTypeEnum::fee && line.parentOrderableId == parent) out.push_back(line);
        return out;
    }
};

// The source's fee line goes with it; the buy row and the offer row get fee lines of their units.
TEST_F(BxgyFeeLinesTest, FeeLinesFollowTheRowsTheOfferWrote) {
    offer({});
    line(item("L", "11", 3, 1000, kReconcileT0 - 20'000));
    line(fee("F", "L", 3));
    reconcile();
    EXPECT_TRUE(lineById("F")->deletedAt.has_value());
    const auto live = liveLines();
    const auto* buy = find(live, isBuyRowLine);
    const auto* reward = find(live, isOfferRowLine);
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(reward, nullptr);
    const auto buyFees = feesUnder(*buy->id);
    ASSERT_EQ(buyFees.size(), 1u);
    EXPECT_EQ(buyFees[0].quantity, 2);
    EXPECT_EQ(buyFees[0].totalAmount, 40);
    ASSERT_EQ(feesUnder(*reward->id).size(), 1u);
    EXPECT_EQ(feesUnder(*reward->id)[0].quantity, 1);
}

struct BxgyFeeCase {
    const char* name;
    std::function<void(OrderableModel& item, OrderableModel& fee)> change;
    bool written;
    std::int64_t quantity;
    std::int64_t total;
};
void PrintTo(const BxgyFeeCase& c, std::ostream* os) { *os << c.name; }

class BxgyFeeCasesTest : public BxgyFeeLinesTest, public ::testing::WithParamInterface<BxgyFeeCase> {};

TEST_P(BxgyFeeCasesTest, AnItemLinesFeeLinesAreWrittenOnlyWhenOutOfStep) {
    auto itemLine = item("L", "11", 1, 1000, kReconcileT0 - 20'000);
    auto feeLine = fee("F", "L", 3);
    GetParam().change(itemLine, feeLine);
    line(itemLine);
    line(feeLine);
    const auto service = registry.get<BxgyFeeReconcileService>();
    const bool written = inJob([&](const BxgyJob& job) { return service->reconcile(job, kReconcileOrder); });
    EXPECT_EQ(written, GetParam().written);
    const auto fees = feesUnder("L");
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].quantity, GetParam().quantity);
    EXPECT_EQ(fees[0].totalAmount, GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BxgyFeeCasesTest,
    ::testing::Values(BxgyFeeCase{"ShortenedLine", [](OrderableModel&, OrderableModel&) {}, true, 1, 20},
                      BxgyFeeCase{"InStepEvenAtAnOldAmount",
                                  [](OrderableModel&, OrderableModel& f) {
                                      f.quantity = 1;
                                      f.totalAmount = 15;
                                  },
                                  false, 1, 15},
                      BxgyFeeCase{"NoCatalogueFee", [](OrderableModel& i, OrderableModel&) { i.orderableId = "99"; },
                                  false, 3, 60},
                      BxgyFeeCase{"SoldByMeasure",
                                  [](OrderableModel& i, OrderableModel&) {
                                      i.quantity = 1500;
                                      i.quantityUnitId = "kg";
                                      i.quantityBaseUnitId = "g";
                                      i.quantityUnitFactor = 1000.0;
                                  },
                                  true, 1500, 30}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brelo::ordering
