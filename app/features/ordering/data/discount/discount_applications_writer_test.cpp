// The discount writer on a real database file: applying discounts with their clamp and line
// summaries, the allocations following changed lines, removal and the discount columns, on a
// till of each role.

#include "app/features/ordering/data/discount/discount_applications_writer.h"

#include "app/database/converters.h"

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/features/ordering/domain/bxgy/bxgy_line_views.h"
#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/pricing_storage/data/discount_allocations_dao.h"
#include "app/features/ordering/test_support/discount_writer_fixtures.h"
#include "app/features/ordering/test_support/order_line_fixtures.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/utils/ulid.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/run_in_job.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using db::DiscountAllocationMethodEnum;
using db::DiscountApplicationTypeEnum;
using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;
using ::testing::IsEmpty;

// A line to seed: `quantity` × `unitPrice` unless told otherwise.
struct WriterLineSeed {
    std::string id;
    std::int64_t quantity = 1;
    std::optional<std::int64_t> unitPrice;
    std::optional<std::int64_t> originalUnitPrice;
    std::optional<std::string> unitIdentifier;
    std::optional<std::int64_t> vatId;
    std::optional<DiscountTypeEnum> discountType;
    std::optional<std::int64_t> discountTotal;
    std::optional<std::int64_t> discountAmount;
    std::optional<std::int64_t> discountedUnitPrice;
    std::optional<std::int64_t> totalAmount;
    std::string orderId = "order-1";
};

OrderableModel writerLineModel(const WriterLineSeed& seed) {
    OrderableModel line;
    line.id = seed.id;
    line.orderId = seed.orderId;
    line.orderableType = db::OrderableTypeEnum::variant;
    line.orderableId = "11";
    line.quantity = seed.quantity;
    line.quantityUnitId = seed.unitIdentifier;
    line.unitPrice = seed.unitPrice;
    line.originalUnitPrice = seed.originalUnitPrice ? seed.originalUnitPrice : seed.unitPrice;
    line.vatId = seed.vatId;
    line.discountType = seed.discountType;
    line.discountTotal = seed.discountTotal;
    line.discountAmount = seed.discountAmount;
    line.discountedUnitPrice = seed.discountedUnitPrice;
    line.totalAmount = seed.totalAmount;
    line.unitCurrency = db::CurrencyEnum::euro;
    line.totalCurrency = db::CurrencyEnum::euro;
    return line;
}

DiscountTargetUnitDto writerTarget(std::string lineId, std::int64_t amount) { return {std::move(lineId), amount}; }

DiscountWriteRequestDto writerRequest(DiscountTypeEnum valueType, std::int64_t value,
                                      DiscountTargetSelectionEnum selection, DiscountAllocationMethodEnum method,
                                      std::vector<DiscountTargetUnitDto> targets, std::string orderId = "order-1") {
    return DiscountWriteRequestDto({.orderId = std::move(orderId),
                                    .title = "Discount",
                                    .type = DiscountApplicationTypeEnum::manual,
                                    .valueType = valueType,
                                    .value = value,
                                    .targetSelection = selection,
                                    .allocationMethod = method,
                                    .targets = std::move(targets),
                                    .salesChannel = "POS",
                                    .attribution = DiscountAttribution{"cashier-1", std::nullopt}});
}

DiscountWriteRequestDto writerLineDiscount(DiscountTypeEnum valueType, std::int64_t value,
                                           std::vector<DiscountTargetUnitDto> targets) {
    return writerRequest(valueType, value, DiscountTargetSelectionEnum::explicit_, DiscountAllocationMethodEnum::one,
                         std::move(targets));
}

DiscountWriteRequestDto writerOrderDiscount(
    DiscountTypeEnum valueType, std::int64_t value, std::vector<DiscountTargetUnitDto> targets,
    DiscountAllocationMethodEnum method = DiscountAllocationMethodEnum::across) {
    return writerRequest(valueType, value, DiscountTargetSelectionEnum::all, method, std::move(targets));
}

class DiscountWriterTest : public ::testing::Test {
protected:
    void SetUp() override { useRole(DeviceRole::standalone); }

    // The writer of a till of `role` over the test's database.
    void useRole(std::optional<DeviceRole> role) {
        roleState = role ? testing::deviceRoleStateOf(*role) : testing::unknownDeviceRoleState();
        auto state = roleState;
        auto own = std::make_shared<testing::OwnTableLineStore>(testDatabase.shared(), clock);
        auto replica = std::make_shared<testing::ReplicaTableLineStore>(testDatabase.shared(), clock);
        auto lines = [state, own, replica]() -> std::shared_ptr<OrderableDataProvider> {
            const auto satellite = tillIsSatellite(*state);
            if (!satellite) throw DeviceRoleNotReadyError();
            if (*satellite) return replica;
            return own;
        };
        writer = std::make_shared<DiscountApplicationsWriter>(
            testDatabase.shared(),
            std::make_shared<DynamicDiscountApplicationsDataProvider>(
                roleState, std::make_shared<LocalDiscountApplicationsDataProvider>(clock),
                std::make_shared<PrimaryDiscountApplicationsDataProvider>(clock)),
            std::make_shared<DynamicDiscountAllocationsDataProvider>(
                roleState, std::make_shared<LocalDiscountAllocationsDataProvider>(clock),
                std::make_shared<PrimaryDiscountAllocationsDataProvider>(clock)),
            lines, std::make_shared<ProportionalClampCalculator>(), std::make_shared<CalculateVatUseCase>(),
            testing::vatCacheOf(), std::make_shared<OrderableQuantityScale>(testing::unitCache({{"kg", "kg", 1000.0}})),
            clock);
    }

    template <typename F>
    auto run(F&& fn) {
        return brelo::testing::runInJob(testDatabase.database(), std::forward<F>(fn));
    }

    void seedLine(const WriterLineSeed& seed) {
        const auto line = writerLineModel(seed);
        run([this, line](db::Executor& ex) { db::daos::OrderablesDao::create(ex, *clock, line); });
    }
    void seedReplicaLine(const WriterLineSeed& seed) {
        const auto row = db::daos::OrderablesDao::toCompanion(*clock, writerLineModel(seed));
        db::LocalSlaveOrderablesCompanion replica;
        replica.id = row.id;
        replica.orderId = row.orderId;
        replica.orderableType = row.orderableType;
        replica.orderableId = row.orderableId;
        replica.quantity = row.quantity;
        replica.quantityUnitId = row.quantityUnitId;
        replica.unitPrice = row.unitPrice;
        replica.originalUnitPrice = row.originalUnitPrice;
        replica.vatId = row.vatId;
        replica.discountType = row.discountType;
        replica.unitCurrency = row.unitCurrency;
        replica.totalCurrency = row.totalCurrency;
        replica.createdAt = row.createdAt;
        replica.updatedAt = row.updatedAt;
        run([replica](db::Executor& ex) { db::insert(ex, replica); });
    }
    void markPaid(const std::string& lineId) {
        run([this, lineId](db::Executor& ex) {
            TransactionOrderablesDao::addTransactionOrderable(ex, *clock, newUlid(), lineId, "payment-1", 1.0);
        });
    }

    std::string apply(const DiscountWriteRequestDto& request, bool preserveExisting = false) {
        return brelo::testing::awaitTask(writer->apply(request, preserveExisting));
    }

    OrderableModel storedLine(const std::string& id) {
        auto row = run([id](db::Executor& ex) { return db::daos::OrderablesDao::getById(ex, id); });
        EXPECT_TRUE(row.has_value()) << id;
        return row ? OrderableModel::fromOrderable(*row) : OrderableModel{};
    }
    // The live allocations of an application, by line.
    std::map<std::string, std::int64_t> amountsOf(const std::string& applicationId) {
        std::map<std::string, std::int64_t> out;
        for (const auto& row : run([applicationId](db::Executor& ex) {
                 return db::select<db::DiscountAllocationsTable>(
                     ex, "\"discount_application_id\" = ? AND \"deleted_at\" IS NULL", {applicationId});
             })) {
            out[row.allocatableId.value_or("")] += row.amount.value_or(0);
        }
        return out;
    }
    std::vector<db::DiscountAllocation> liveAllocationsOn(const std::string& lineId) {
        return run([lineId](db::Executor& ex) {
            return db::select<db::DiscountAllocationsTable>(
                ex, "\"allocatable_id\" = ? AND \"deleted_at\" IS NULL ORDER BY \"id\"", {lineId});
        });
    }
    db::DiscountApplication storedApplication(const std::string& id) {
        auto rows =
            run([id](db::Executor& ex) { return db::select<db::DiscountApplicationsTable>(ex, "\"id\" = ?", {id}); });
        EXPECT_EQ(rows.size(), 1u) << id;
        return rows.empty() ? db::DiscountApplication{} : rows.front();
    }
    std::int64_t rowCount(const std::string& table) {
        return run([table](db::Executor& ex) {
            return db::readInteger(ex.runSelect("SELECT COUNT(*) FROM " + table, {}).values.front().at(0));
        });
    }

    std::shared_ptr<brelo::testing::FakeClock> clock = std::make_shared<brelo::testing::FakeClock>();
    brelo::testing::TestDatabase testDatabase;
    std::shared_ptr<DeviceRoleState> roleState;
    std::shared_ptr<DiscountApplicationsWriter> writer;
};

// ---- apply: allocations, clamp and totals ---------------------------------------------------

TEST_F(DiscountWriterTest, ALineNamedTwiceGetsOneAllocationOfTheSumAndTheSummaryOfIt) {
    seedLine({.id = "A", .quantity = 3, .unitPrice = 1000, .vatId = 1});
    const auto id =
        apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 250, {writerTarget("A", 200), writerTarget("A", 50)}));

    EXPECT_EQ(amountsOf(id), (std::map<std::string, std::int64_t>{{"A", 250}}));
    const auto application = storedApplication(id);
    EXPECT_EQ(application.totalAllocatedAmount, 250);
    EXPECT_EQ(application.discountableType, "order");
    EXPECT_EQ(application.discountableId, "order-1");
    EXPECT_EQ(application.amountCurrency, "EUR");
    EXPECT_EQ(application.targetType, db::DiscountTargetTypeEnum::lineItem);
    EXPECT_EQ(application.issuedByUserId, "cashier-1");
    EXPECT_EQ(application.createdAt, clock->nowMicros());
    EXPECT_EQ(id.size(), 26u);
    EXPECT_TRUE(isValidUlid(id));

    // 250 off 3 × 1000: 83 a unit, 2750 left, whose VAT at 18 % is 419.
    const auto line = storedLine("A");
    EXPECT_EQ(line.discountType, DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(line.discountAmount, 250);
    EXPECT_EQ(line.discountTotal, 250);
    EXPECT_EQ(line.discountedUnitPrice, 917);
    EXPECT_EQ(line.undiscountedTotal, 3000);
    EXPECT_EQ(line.totalAmount, 2750);
    EXPECT_EQ(line.vatAmount, 419);
}

// Line subtotal 1000 holding 700 of another discount, a new request of 500.
TEST_F(DiscountWriterTest, AnExistingAllocationStaysWhenPreservedAndGivesWayInProportionOtherwise) {
    for (const bool preserve : {true, false}) {
        SCOPED_TRACE(preserve ? "preserveExisting" : "clamped in proportion");
        const std::string lineId = preserve ? "P" : "C";
        seedLine({.id = lineId, .quantity = 1, .unitPrice = 1000});
        const auto first = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 700, {writerTarget(lineId, 700)}));
        clock->advance(std::chrono::seconds(1));
        const auto second =
            apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 500, {writerTarget(lineId, 500)}), preserve);

        if (preserve) {
            EXPECT_EQ(amountsOf(first), (std::map<std::string, std::int64_t>{{lineId, 700}}));
            EXPECT_EQ(amountsOf(second), (std::map<std::string, std::int64_t>{{lineId, 300}}));
            EXPECT_EQ(storedApplication(first).totalAllocatedAmount, 700);
            EXPECT_EQ(storedApplication(second).totalAllocatedAmount, 300);
        } else {
            EXPECT_EQ(amountsOf(first), (std::map<std::string, std::int64_t>{{lineId, 583}}));
            EXPECT_EQ(amountsOf(second), (std::map<std::string, std::int64_t>{{lineId, 417}}));
            EXPECT_EQ(storedApplication(first).totalAllocatedAmount, 583);
            EXPECT_EQ(storedApplication(second).totalAllocatedAmount, 417);
        }
        EXPECT_EQ(storedLine(lineId).discountTotal, 1000);
        EXPECT_EQ(storedLine(lineId).totalAmount, 0);
    }
}

TEST_F(DiscountWriterTest, AnOfferRowKeepsItsAllocationsAsIfPreserved) {
    seedLine({.id = "R", .quantity = 1, .unitPrice = 1000, .discountType = DiscountTypeEnum::buyXGetY});
    const auto offer = apply(writerRequest(DiscountTypeEnum::buyXGetY, 1000, DiscountTargetSelectionEnum::entitled,
                                           DiscountAllocationMethodEnum::each, {writerTarget("R", 700)}));
    const auto second = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 500, {writerTarget("R", 500)}));
    EXPECT_EQ(amountsOf(offer), (std::map<std::string, std::int64_t>{{"R", 700}}));
    EXPECT_EQ(amountsOf(second), (std::map<std::string, std::int64_t>{{"R", 300}}));
}

TEST_F(DiscountWriterTest, AFixedAcrossDiscountMovesWhatOneLineCannotCarryToTheOthers) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 1000});
    seedLine({.id = "B", .quantity = 1, .unitPrice = 100});
    const auto id = apply(
        writerOrderDiscount(DiscountTypeEnum::fixedAmount, 1000, {writerTarget("A", 500), writerTarget("B", 500)}));
    EXPECT_EQ(amountsOf(id), (std::map<std::string, std::int64_t>{{"A", 900}, {"B", 100}}));
    EXPECT_EQ(storedApplication(id).totalAllocatedAmount, 1000);
    EXPECT_EQ(storedLine("A").totalAmount, 100);
    EXPECT_EQ(storedLine("B").totalAmount, 0);
}

TEST_F(DiscountWriterTest, OnlyAFixedAcrossDiscountSpreadsItsShortfall) {
    struct Case {
        const char* name;
        DiscountTypeEnum valueType;
        DiscountAllocationMethodEnum method;
        bool preserve;
    };
    const Case cases[] = {
        {"percentage across", DiscountTypeEnum::percentage, DiscountAllocationMethodEnum::across, false},
        {"fixed each", DiscountTypeEnum::fixedAmount, DiscountAllocationMethodEnum::each, false},
        {"fixed across, preserving", DiscountTypeEnum::fixedAmount, DiscountAllocationMethodEnum::across, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n++);
        seedLine({.id = a, .quantity = 1, .unitPrice = 1000});
        seedLine({.id = b, .quantity = 1, .unitPrice = 100});
        const auto id = apply(
            writerOrderDiscount(c.valueType, 1000, {writerTarget(a, 500), writerTarget(b, 500)}, c.method), c.preserve);
        EXPECT_EQ(amountsOf(id), (std::map<std::string, std::int64_t>{{a, 500}, {b, 100}}));
        EXPECT_EQ(storedApplication(id).totalAllocatedAmount, 600);
    }
}

TEST_F(DiscountWriterTest, PaidLinesTakeNothingOfALinePricingDiscountAndKeepTheirColumns) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 1000, .totalAmount = 1000});
    seedLine({.id = "B", .quantity = 1, .unitPrice = 500, .totalAmount = 500});
    markPaid("A");
    markPaid("B");
    const auto id =
        apply(writerOrderDiscount(DiscountTypeEnum::percentage, 1000, {writerTarget("A", 100), writerTarget("B", 50)},
                                  DiscountAllocationMethodEnum::each));
    EXPECT_THAT(amountsOf(id), IsEmpty());
    EXPECT_EQ(storedApplication(id).totalAllocatedAmount, 0);
    EXPECT_EQ(storedLine("A").discountTotal, std::nullopt);
    EXPECT_EQ(storedLine("A").totalAmount, 1000);

    // A free-item discount is not line pricing: a paid gift line still gets its allocation.
    const auto gift = apply(writerRequest(DiscountTypeEnum::freeItems, 10000, DiscountTargetSelectionEnum::entitled,
                                          DiscountAllocationMethodEnum::each, {writerTarget("B", 500)}));
    EXPECT_EQ(amountsOf(gift), (std::map<std::string, std::int64_t>{{"B", 500}}));
}

TEST_F(DiscountWriterTest, AnApplicationWithoutTargetsIsStillWrittenWithTotalZero) {
    const auto id = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 500, {}));
    EXPECT_EQ(storedApplication(id).totalAllocatedAmount, 0);
    EXPECT_THAT(amountsOf(id), IsEmpty());
}

TEST_F(DiscountWriterTest, TargetsThatCannotBeReadKeepTheirAmountAndLinesWithoutValueGetZero) {
    seedLine({.id = "free", .quantity = 1, .unitPrice = 0});
    const auto id = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 300,
                                             {writerTarget("missing", 300), writerTarget("free", 80)}));
    EXPECT_EQ(amountsOf(id), (std::map<std::string, std::int64_t>{{"missing", 300}, {"free", 0}}));
    EXPECT_EQ(storedApplication(id).totalAllocatedAmount, 300);
}

TEST_F(DiscountWriterTest, IndexesCountApplicationsOfTheOrderAndTheTopOneIsGivenOutAgainAfterRemoval) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 1000});
    const auto indexOf = [this](const std::string& applicationId) {
        return run([applicationId](db::Executor& ex) {
                   return db::select<db::DiscountAllocationsTable>(ex, "\"discount_application_id\" = ?",
                                                                   {applicationId});
               })
            .at(0)
            .discountApplicationIndex;
    };
    const auto first = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)}));
    apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {}));  // no allocation: no index used
    const auto second = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)}));
    EXPECT_EQ(indexOf(first), 0);
    EXPECT_EQ(indexOf(second), 1);
    // Another order numbers on its own.
    seedLine({.id = "X", .quantity = 1, .unitPrice = 1000, .orderId = "order-2"});
    const auto other = apply(writerRequest(DiscountTypeEnum::fixedAmount, 100, DiscountTargetSelectionEnum::all,
                                           DiscountAllocationMethodEnum::across, {writerTarget("X", 100)}, "order-2"));
    EXPECT_EQ(indexOf(other), 0);

    brelo::testing::awaitTask(writer->remove(second));
    const auto third = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)}));
    EXPECT_EQ(indexOf(third), 1);
}

// ---- line summaries ---------------------------------------------------------------------------

TEST_F(DiscountWriterTest, TheLatestDiscountOnALineDecidesItsDiscountType) {
    seedLine({.id = "A", .quantity = 2, .unitPrice = 1000});
    apply(writerLineDiscount(DiscountTypeEnum::percentage, 1000, {writerTarget("A", 200)}));
    auto line = storedLine("A");
    EXPECT_EQ(line.discountType, DiscountTypeEnum::percentage);
    EXPECT_EQ(line.discountAmount, 10);

    clock->advance(std::chrono::seconds(1));
    apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 200, {writerTarget("A", 200)}));
    line = storedLine("A");
    EXPECT_EQ(line.discountType, DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(line.discountAmount, 400);
    EXPECT_EQ(line.discountTotal, 400);
    EXPECT_EQ(line.totalAmount, 1600);
    EXPECT_EQ(line.discountedUnitPrice, 800);
}

TEST_F(DiscountWriterTest, DiscountsWrittenInTheSameInstantCountInTheOrderOfTheirIds) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 1000});
    // Two allocations of one instant, the newer id stored first: the newer id is the latest.
    const std::string older = newUlid();
    const std::string newer = newUlid();
    run([&](db::Executor& ex) {
        for (const auto& [allocationId, valueType] :
             {std::pair{newer, DiscountTypeEnum::percentage}, std::pair{older, DiscountTypeEnum::fixedAmount}}) {
            auto application = db::DiscountApplicationsCompanion::insert("app-" + allocationId);
            application.discountableType = std::optional<std::string>("order");
            application.discountableId = std::optional<std::string>("order-1");
            application.valueType = db::conv::DiscountTypeConverter::Value(valueType);
            application.targetSelection =
                db::conv::DiscountTargetSelectionConverter::Value(DiscountTargetSelectionEnum::all);
            db::insert(ex, application);
            auto allocation = db::DiscountAllocationsCompanion::insert("app-" + allocationId);
            allocation.id = allocationId;
            allocation.allocatableType = std::optional<std::string>("orderable");
            allocation.allocatableId = std::optional<std::string>("A");
            allocation.amount = std::optional<std::int64_t>(100);
            allocation.createdAt = std::optional<std::int64_t>(clock->nowMicros());
            db::insert(ex, allocation);
        }
    });
    brelo::testing::awaitTask(writer->recomputeLineSummary("A"));
    EXPECT_EQ(storedLine("A").discountType, DiscountTypeEnum::percentage);
    EXPECT_EQ(storedLine("A").discountAmount, 20);
}

TEST_F(DiscountWriterTest, ALineSoldByMeasureIsSummarisedInItsUnits) {
    // 1500 g at 800 a kilogram, 120 off as a percentage.
    seedLine({.id = "W", .quantity = 1500, .unitPrice = 800, .unitIdentifier = "kg"});
    apply(writerLineDiscount(DiscountTypeEnum::percentage, 1000, {writerTarget("W", 120)}));
    const auto line = storedLine("W");
    EXPECT_EQ(line.undiscountedTotal, 1200);
    EXPECT_EQ(line.discountedUnitPrice, 720);
    EXPECT_EQ(line.discountAmount, 10);
    EXPECT_EQ(line.totalAmount, 1080);
}

TEST_F(DiscountWriterTest, AnOfferRowIsSummarisedByItsOwnRuleAndNotRewrittenWhenUnchanged) {
    seedLine({.id = "R", .quantity = 2, .unitPrice = 500, .discountType = DiscountTypeEnum::buyXGetY});
    apply(writerRequest(DiscountTypeEnum::buyXGetY, 10000, DiscountTargetSelectionEnum::entitled,
                        DiscountAllocationMethodEnum::each, {writerTarget("R", 300)}));
    apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("R", 100)}));
    auto row = storedLine("R");
    EXPECT_EQ(row.discountType, DiscountTypeEnum::buyXGetY);
    EXPECT_EQ(row.totalAmount, 600);
    EXPECT_EQ(row.discountTotal, 400);
    EXPECT_EQ(row.discountedUnitPrice, 300);
    EXPECT_EQ(row.discountAmount, 150);
    EXPECT_EQ(row.undiscountedTotal, 1000);

    const auto written = row.updatedAt;
    clock->advance(std::chrono::seconds(5));
    brelo::testing::awaitTask(writer->recomputeLineSummary("R"));
    EXPECT_EQ(storedLine("R").updatedAt, written);
}

TEST_F(DiscountWriterTest, AllocationsAboveTheSubtotalLeaveATotalOfZero) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 500});
    // An allocation carried over from another till, already above the line's value.
    const auto applicationId = newUlid();
    run([&](db::Executor& ex) {
        auto application = db::DiscountApplicationsCompanion::insert(applicationId);
        application.discountableType = std::optional<std::string>("order");
        application.discountableId = std::optional<std::string>("order-1");
        application.valueType = db::conv::DiscountTypeConverter::Value(DiscountTypeEnum::fixedAmount);
        application.targetSelection =
            db::conv::DiscountTargetSelectionConverter::Value(DiscountTargetSelectionEnum::explicit_);
        db::insert(ex, application);
        auto allocation = db::DiscountAllocationsCompanion::insert(applicationId);
        allocation.id = newUlid();
        allocation.allocatableType = std::optional<std::string>("orderable");
        allocation.allocatableId = std::optional<std::string>("A");
        allocation.amount = std::optional<std::int64_t>(800);
        db::insert(ex, allocation);
    });
    brelo::testing::awaitTask(writer->recomputeLineSummary("A"));
    const auto line = storedLine("A");
    EXPECT_EQ(line.discountTotal, 500);
    EXPECT_EQ(line.totalAmount, 0);
    EXPECT_EQ(line.vatAmount, 0);
}

// ---- removal and discount columns -----------------------------------------------------------

TEST_F(DiscountWriterTest, RemovingAPercentageDiscountRecomputesTheUnpaidLinesOnly) {
    for (const char* id : {"A", "B", "C"}) seedLine({.id = id, .quantity = 1, .unitPrice = 1000, .vatId = 1});
    const auto discount = apply(writerOrderDiscount(
        DiscountTypeEnum::percentage, 1000, {writerTarget("A", 100), writerTarget("B", 100), writerTarget("C", 100)},
        DiscountAllocationMethodEnum::each));
    EXPECT_EQ(storedLine("C").totalAmount, 900);
    markPaid("C");
    brelo::testing::awaitTask(writer->remove(discount));

    EXPECT_TRUE(storedApplication(discount).deletedAt.has_value());
    EXPECT_THAT(amountsOf(discount), IsEmpty());
    for (const char* id : {"A", "B"}) {
        const auto line = storedLine(id);
        EXPECT_EQ(line.discountType, std::nullopt) << id;
        EXPECT_EQ(line.discountAmount, std::nullopt) << id;
        EXPECT_EQ(line.discountTotal, 0) << id;
        EXPECT_EQ(line.totalAmount, 1000) << id;
        EXPECT_EQ(line.discountedUnitPrice, 1000) << id;
        EXPECT_EQ(line.vatAmount, 153) << id;
    }
    const auto paid = storedLine("C");
    EXPECT_EQ(paid.discountTotal, 100);
    EXPECT_EQ(paid.totalAmount, 900);
    EXPECT_EQ(paid.discountType, DiscountTypeEnum::percentage);
}

TEST_F(DiscountWriterTest, RemovingAFreeItemDiscountLeavesTheSummariesAlone) {
    // A gift line sells at 0; its original price bounds what the gift allocates.
    seedLine({.id = "G",
              .quantity = 1,
              .unitPrice = 0,
              .originalUnitPrice = 450,
              .discountType = DiscountTypeEnum::freeItems,
              .discountTotal = 450,
              .totalAmount = 0});
    const auto gift = apply(writerRequest(DiscountTypeEnum::freeItems, 10000, DiscountTargetSelectionEnum::entitled,
                                          DiscountAllocationMethodEnum::each, {writerTarget("G", 450)}));
    EXPECT_EQ(amountsOf(gift), (std::map<std::string, std::int64_t>{{"G", 450}}));
    brelo::testing::awaitTask(writer->remove(gift));
    EXPECT_TRUE(storedApplication(gift).deletedAt.has_value());
    EXPECT_EQ(storedLine("G").discountTotal, 450);
    EXPECT_EQ(storedLine("G").totalAmount, 0);
    // Removing it again, or an unknown id, finds nothing to recompute.
    EXPECT_NO_THROW(brelo::testing::awaitTask(writer->remove(gift)));
    EXPECT_NO_THROW(brelo::testing::awaitTask(writer->remove("unknown")));
}

TEST_F(DiscountWriterTest, DiscountColumnsAreWrittenFromTheLineRecord) {
    seedLine({.id = "A", .quantity = 3, .unitPrice = 1000, .vatId = 1});
    auto record = writerLineModel({.id = "A",
                                   .quantity = 3,
                                   .unitPrice = 1000,
                                   .vatId = 1,
                                   .discountType = DiscountTypeEnum::fixedAmount,
                                   .discountTotal = 250,
                                   .discountAmount = 250,
                                   .totalAmount = 2750});
    brelo::testing::awaitTask(writer->writeDiscountColumns(record));
    const auto line = storedLine("A");
    EXPECT_EQ(line.undiscountedTotal, 2750);
    EXPECT_EQ(line.totalAmount, 2750);
    EXPECT_EQ(line.discountTotal, 250);
    EXPECT_EQ(line.discountedUnitPrice, 1000);
    EXPECT_EQ(line.discountType, DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(line.vatAmount, 419);

    record.id.reset();
    EXPECT_NO_THROW(brelo::testing::awaitTask(writer->writeDiscountColumns(record)));
}

TEST_F(DiscountWriterTest, RepricingTouchesOnlyLinesThatCarryAnOrderDiscount) {
    seedLine({.id = "M", .quantity = 1, .unitPrice = 1000});
    seedLine({.id = "O", .quantity = 1, .unitPrice = 1000});
    apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("M", 100)}));
    apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("O", 100)}));
    // The lines' prices change behind the writer's back.
    run([this](db::Executor& ex) {
        db::daos::OrderablesDao::writeLineDiscountSummary(ex, *clock, {.id = "M", .totalAmount = 1});
        db::daos::OrderablesDao::writeLineDiscountSummary(ex, *clock, {.id = "O", .totalAmount = 1});
    });
    brelo::testing::awaitTask(writer->repriceIfOrderDiscounted("M"));
    brelo::testing::awaitTask(writer->repriceIfOrderDiscounted("O"));
    EXPECT_EQ(storedLine("M").totalAmount, 1);
    EXPECT_EQ(storedLine("O").totalAmount, 900);
}

// ---- allocations following changed lines ----------------------------------------------------

TEST_F(DiscountWriterTest, RescalingTruncatesTheSharesAndRecomputesTheLine) {
    seedLine({.id = "A", .quantity = 3, .unitPrice = 1000});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 50, {writerTarget("A", 50)}));
    const auto offer = apply(writerRequest(DiscountTypeEnum::buyXGetY, 10000, DiscountTargetSelectionEnum::entitled,
                                           DiscountAllocationMethodEnum::each, {writerTarget("A", 40)}));

    struct Case {
        std::int64_t before, after;
    };
    for (const auto c : {Case{2, 2}, Case{0, 2}, Case{3, 0}}) {
        EXPECT_EQ(brelo::testing::awaitTask(writer->rescaleNonBxgyAllocationsForOrderable(c.before, "A", c.after)), 0)
            << c.before << " → " << c.after;
    }
    EXPECT_EQ(brelo::testing::awaitTask(writer->rescaleNonBxgyAllocationsForOrderable(3, "A", 2)), 2);
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"A", 66}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"A", 33}}));
    EXPECT_EQ(amountsOf(offer), (std::map<std::string, std::int64_t>{{"A", 40}}));
    EXPECT_EQ(storedApplication(manual).totalAllocatedAmount, 66);
    EXPECT_EQ(storedApplication(order).totalAllocatedAmount, 33);
    EXPECT_EQ(storedLine("A").discountTotal, 99);
}

TEST_F(DiscountWriterTest, SplittingMovesTheRoomOfTheNewLineFromTheOrderWideAllocations) {
    seedLine({.id = "S", .quantity = 1, .unitPrice = 5000});
    const auto first = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 400, {writerTarget("S", 400)}));
    const auto second = apply(writerOrderDiscount(DiscountTypeEnum::percentage, 200, {writerTarget("S", 200)},
                                                  DiscountAllocationMethodEnum::each));
    // The new line's own columns hold 300, of which 100 is its own manual line discount.
    seedLine({.id = "N", .quantity = 1, .unitPrice = 5000});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("N", 100)}));
    run([this](db::Executor& ex) {
        db::daos::OrderablesDao::writeLineDiscountSummary(ex, *clock, {.id = "N", .discountTotal = 300});
    });

    EXPECT_EQ(brelo::testing::awaitTask(writer->splitOrderScopedAllocationsToNewOrderable("N", "S")), 2);
    EXPECT_EQ(amountsOf(first), (std::map<std::string, std::int64_t>{{"N", 133}, {"S", 267}}));
    EXPECT_EQ(amountsOf(second), (std::map<std::string, std::int64_t>{{"N", 67}, {"S", 133}}));
    EXPECT_EQ(storedApplication(first).totalAllocatedAmount, 400);
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"N", 100}}));
    const auto moved = liveAllocationsOn("N");
    const auto sources = liveAllocationsOn("S");
    ASSERT_EQ(moved.size(), 3u);
    for (const auto& allocation : moved) {
        for (const auto& source : sources) {
            if (source.discountApplicationId != allocation.discountApplicationId) continue;
            EXPECT_EQ(allocation.discountApplicationIndex, source.discountApplicationIndex);
            EXPECT_EQ(allocation.amountCurrency, "EUR");
        }
    }
}

TEST_F(DiscountWriterTest, ASplitShareNeverTakesMoreThanItsSourceAllocationHolds) {
    seedLine({.id = "S", .quantity = 1, .unitPrice = 5000});
    const auto discount = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("S", 100)}));
    seedLine({.id = "N", .quantity = 1, .unitPrice = 5000, .discountTotal = 250});

    EXPECT_EQ(brelo::testing::awaitTask(writer->splitOrderScopedAllocationsToNewOrderable("N", "S")), 1);
    EXPECT_EQ(amountsOf(discount), (std::map<std::string, std::int64_t>{{"N", 100}, {"S", 0}}));
    EXPECT_EQ(storedApplication(discount).totalAllocatedAmount, 100);
}

TEST_F(DiscountWriterTest, SplittingIntoAnotherOrderLeavesTheOfferAllocationsOnTheSource) {
    seedLine({.id = "S", .quantity = 1, .unitPrice = 5000});
    const auto offer = apply(writerRequest(DiscountTypeEnum::buyXGetY, 10000, DiscountTargetSelectionEnum::entitled,
                                           DiscountAllocationMethodEnum::each, {writerTarget("S", 300)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 300, {writerTarget("S", 300)}));
    seedLine({.id = "N", .quantity = 1, .unitPrice = 5000, .discountTotal = 100, .orderId = "order-2"});
    EXPECT_EQ(brelo::testing::awaitTask(writer->splitOrderScopedAllocationsToNewOrderable("N", "S")), 1);
    EXPECT_EQ(amountsOf(offer), (std::map<std::string, std::int64_t>{{"S", 300}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"N", 100}, {"S", 200}}));
    // A line that cannot be read splits nothing.
    EXPECT_EQ(brelo::testing::awaitTask(writer->splitOrderScopedAllocationsToNewOrderable("missing", "S")), 0);
}

TEST_F(DiscountWriterTest, ResizingSharesTheLineDiscountOverItsExplicitAllocations) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 5000});
    const auto big = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 300, {writerTarget("A", 300)}));
    const auto small = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 70, {writerTarget("A", 70)}));
    // Its own columns now say 200.
    run([this](db::Executor& ex) {
        db::daos::OrderablesDao::writeLineDiscountSummary(ex, *clock, {.id = "A", .discountTotal = 200});
    });
    EXPECT_EQ(brelo::testing::awaitTask(writer->resizeNonBxgyAllocationsToLineDiscount("A")), 2);
    EXPECT_EQ(amountsOf(big), (std::map<std::string, std::int64_t>{{"A", 150}}));
    EXPECT_EQ(amountsOf(small), (std::map<std::string, std::int64_t>{{"A", 50}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"A", 70}}));
    EXPECT_EQ(storedApplication(big).totalAllocatedAmount, 150);
    EXPECT_EQ(brelo::testing::awaitTask(writer->resizeNonBxgyAllocationsToLineDiscount("A")), 0);
}

TEST_F(DiscountWriterTest, JoiningMergesTheAllocationsOfOneApplicationIntoTheFirst) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 5000});
    seedLine({.id = "B", .quantity = 1, .unitPrice = 5000});
    seedLine({.id = "C", .quantity = 1, .unitPrice = 5000});
    const auto id = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100,
                                              {writerTarget("A", 50), writerTarget("B", 30), writerTarget("C", 20)}));
    run([this](db::Executor& ex) {
        for (const char* line : {"B", "C"}) {
            for (auto& allocation :
                 db::select<db::DiscountAllocationsTable>(ex, "\"allocatable_id\" = ?", {std::string(line)})) {
                pricing_storage::DiscountAllocationsDao::updateAllocatableId(ex, *clock, allocation.id, "A");
            }
        }
    });
    const auto before = liveAllocationsOn("A");
    ASSERT_EQ(before.size(), 3u);

    EXPECT_EQ(brelo::testing::awaitTask(writer->joinNonBxgyAllocationsPerApplication("A")), 2);
    const auto after = liveAllocationsOn("A");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].amount, 100);
    EXPECT_EQ(storedApplication(id).totalAllocatedAmount, 100);
    EXPECT_EQ(brelo::testing::awaitTask(writer->joinNonBxgyAllocationsPerApplication("A")), 0);
}

TEST_F(DiscountWriterTest, CleaningUpRemovedLinesRetotalsSharedDiscountsAndRemovesEmptiedOnes) {
    for (const char* id : {"A", "B", "C"}) seedLine({.id = id, .quantity = 1, .unitPrice = 1000});
    const auto shared = apply(writerOrderDiscount(
        DiscountTypeEnum::fixedAmount, 300, {writerTarget("A", 100), writerTarget("B", 100), writerTarget("C", 100)}));
    const auto onlyA = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 50, {writerTarget("A", 50)}));
    const auto offer = apply(writerRequest(DiscountTypeEnum::buyXGetY, 10000, DiscountTargetSelectionEnum::entitled,
                                           DiscountAllocationMethodEnum::each, {writerTarget("A", 40)}));

    EXPECT_EQ(brelo::testing::awaitTask(writer->cleanupNonBxgyAllocationsForRemovedOrderables({"A", "B", "A"})), 3);
    EXPECT_EQ(amountsOf(shared), (std::map<std::string, std::int64_t>{{"C", 100}}));
    EXPECT_EQ(storedApplication(shared).totalAllocatedAmount, 100);
    EXPECT_FALSE(storedApplication(shared).deletedAt.has_value());
    EXPECT_TRUE(storedApplication(onlyA).deletedAt.has_value());
    EXPECT_EQ(amountsOf(offer), (std::map<std::string, std::int64_t>{{"A", 40}}));

    EXPECT_EQ(brelo::testing::awaitTask(writer->removeBxgyAllocationsForOrderable("B")), 0);
    EXPECT_EQ(brelo::testing::awaitTask(writer->removeBxgyAllocationsForOrderable("A")), 1);
    EXPECT_TRUE(storedApplication(offer).deletedAt.has_value());
    EXPECT_EQ(brelo::testing::awaitTask(writer->cleanupNonBxgyAllocationsForRemovedOrderable("B")), 0);
}

// ---- transactions and roles -----------------------------------------------------------------

TEST_F(DiscountWriterTest, InsideACallersJobTheWriterCommitsOrRollsBackWithIt) {
    seedLine({.id = "A", .quantity = 1, .unitPrice = 1000});
    const auto scope = writer->scope();
    const auto request = writerLineDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)});
    EXPECT_THROW(run([&](db::Executor& ex) {
                     db::transaction(ex, [&](db::Executor& tx) {
                         writer->apply(tx, scope, request);
                         throw std::runtime_error("the caller's next step failed");
                     });
                 }),
                 std::runtime_error);
    EXPECT_EQ(rowCount("discount_applications"), 0);
    EXPECT_EQ(rowCount("discount_allocations"), 0);
    EXPECT_EQ(storedLine("A").discountTotal, std::nullopt);

    const auto id = run([&](db::Executor& ex) {
        return db::transaction(ex, [&](db::Executor& tx) { return writer->apply(tx, scope, request); });
    });
    EXPECT_EQ(amountsOf(id), (std::map<std::string, std::int64_t>{{"A", 100}}));
    EXPECT_EQ(storedLine("A").discountTotal, 100);
}

TEST_F(DiscountWriterTest, OnASatelliteEveryRowIsWrittenToTheReplicaTables) {
    useRole(DeviceRole::slave);
    seedReplicaLine({.id = "A", .quantity = 2, .unitPrice = 1000, .vatId = 1});
    seedReplicaLine({.id = "B", .quantity = 1, .unitPrice = 500});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::percentage, 1000, {writerTarget("A", 200)}));
    const auto order = apply(
        writerOrderDiscount(DiscountTypeEnum::fixedAmount, 300, {writerTarget("A", 200), writerTarget("B", 100)}));

    EXPECT_EQ(rowCount("discount_applications"), 0);
    EXPECT_EQ(rowCount("discount_allocations"), 0);
    EXPECT_EQ(rowCount("local_slave_discount_applications"), 2);
    EXPECT_EQ(rowCount("local_slave_discount_allocations"), 3);
    const auto replicaLine =
        run([](db::Executor& ex) { return db::select<db::LocalSlaveOrderablesTable>(ex, "\"id\" = 'A'").at(0); });
    EXPECT_EQ(replicaLine.discountTotal, 400);
    EXPECT_EQ(replicaLine.totalAmount, 1600);
    EXPECT_EQ(replicaLine.discountType, DiscountTypeEnum::fixedAmount);
    EXPECT_EQ(replicaLine.vatAmount, 244);

    brelo::testing::awaitTask(writer->remove(manual));
    EXPECT_EQ(brelo::testing::awaitTask(writer->cleanupNonBxgyAllocationsForRemovedOrderable("B")), 1);
    const auto stored = run([order](db::Executor& ex) {
        return db::select<db::LocalSlaveDiscountApplicationsTable>(ex, "\"id\" = ?", {order}).at(0);
    });
    EXPECT_EQ(stored.totalAllocatedAmount, 200);
    EXPECT_EQ(rowCount("discount_applications"), 0);
}

// ---- views for buy-X-get-Y reconciliation ---------------------------------------------------

DiscountWriteRequestDto writerOffer(std::vector<DiscountTargetUnitDto> targets, std::string orderId = "order-1") {
    return writerRequest(DiscountTypeEnum::buyXGetY, 10000, DiscountTargetSelectionEnum::entitled,
                         DiscountAllocationMethodEnum::each, std::move(targets), std::move(orderId));
}

// Offers on two offer rows of order-1 and one of order-2, and an order discount on a plain line.
class DiscountWriterOfferClearTest : public DiscountWriterTest {
protected:
    void SetUp() override {
        DiscountWriterTest::SetUp();
        seedLine({.id = "R1", .quantity = 1, .unitPrice = 1000, .discountType = DiscountTypeEnum::buyXGetY});
        seedLine({.id = "R2", .quantity = 2, .unitPrice = 500, .discountType = DiscountTypeEnum::buyXGetY});
        seedLine({.id = "A", .quantity = 1, .unitPrice = 1000});
        seedLine({.id = "X", .quantity = 1, .unitPrice = 800, .discountType = DiscountTypeEnum::buyXGetY,
                  .orderId = "order-2"});
        firstOffer = apply(writerOffer({writerTarget("R1", 1000)}));
        secondOffer = apply(writerOffer({writerTarget("R2", 400), writerTarget("R2", 100)}));
        otherOrderOffer = apply(writerOffer({writerTarget("X", 800)}, "order-2"));
        orderDiscount = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("A", 100)}));
        clock->advance(std::chrono::seconds(5));
    }

    bool clear(const std::string& orderId) { return brelo::testing::awaitTask(writer->clearBxgyForOrder(orderId)); }
    bool isDeleted(const std::string& applicationId) { return storedApplication(applicationId).deletedAt.has_value(); }
    // The latest change to any discount row.
    std::int64_t latestDiscountChange() {
        return run([](db::Executor& ex) {
            return db::readInteger(
                ex.runSelect("SELECT MAX(m) FROM (SELECT MAX(\"updated_at\") AS m FROM discount_applications "
                             "UNION ALL SELECT MAX(\"updated_at\") FROM discount_allocations "
                             "UNION ALL SELECT MAX(\"deleted_at\") FROM discount_applications "
                             "UNION ALL SELECT MAX(\"deleted_at\") FROM discount_allocations)",
                             {})
                    .values.front()
                    .at(0));
        });
    }

    std::string firstOffer, secondOffer, otherOrderOffer, orderDiscount;
};

TEST_F(DiscountWriterOfferClearTest, ClearingRemovesTheOrdersOffersWithTheirAllocationsAndNothingElse) {
    const auto offerRowBefore = storedLine("R1");
    EXPECT_TRUE(clear("order-1"));

    EXPECT_TRUE(isDeleted(firstOffer));
    EXPECT_TRUE(isDeleted(secondOffer));
    EXPECT_THAT(amountsOf(firstOffer), IsEmpty());
    EXPECT_THAT(amountsOf(secondOffer), IsEmpty());
    EXPECT_THAT(liveAllocationsOn("R2"), IsEmpty());
    // Another order's offer and a priced discount of the same order stay.
    EXPECT_FALSE(isDeleted(otherOrderOffer));
    EXPECT_EQ(amountsOf(otherOrderOffer), (std::map<std::string, std::int64_t>{{"X", 800}}));
    EXPECT_FALSE(isDeleted(orderDiscount));
    EXPECT_EQ(amountsOf(orderDiscount), (std::map<std::string, std::int64_t>{{"A", 100}}));
    // The offer rows keep their discount columns: summaries are not recomputed here.
    const auto offerRowAfter = storedLine("R1");
    EXPECT_EQ(offerRowAfter.discountTotal, offerRowBefore.discountTotal);
    EXPECT_EQ(offerRowAfter.totalAmount, offerRowBefore.totalAmount);
    EXPECT_EQ(offerRowAfter.discountType, DiscountTypeEnum::buyXGetY);
}

TEST_F(DiscountWriterOfferClearTest, AnOrderWithoutOffersAnswersFalseAndWritesNothing) {
    EXPECT_TRUE(clear("order-1"));
    clock->advance(std::chrono::seconds(5));
    const auto before = latestDiscountChange();
    for (const char* orderId : {"order-1", "order-unknown"}) {
        SCOPED_TRACE(orderId);
        EXPECT_FALSE(clear(orderId));
        EXPECT_EQ(latestDiscountChange(), before);
    }
    EXPECT_FALSE(isDeleted(otherOrderOffer));
}

TEST_F(DiscountWriterOfferClearTest, AFailureWhileClearingLeavesEveryOfferAndAllocationAsItWas) {
    // The allocations are deleted first; the applications' delete then fails.
    run([](db::Executor& ex) {
        ex.runCustom("CREATE TRIGGER refuse_offer_delete BEFORE UPDATE OF \"deleted_at\" ON discount_applications "
                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    });
    EXPECT_ANY_THROW(clear("order-1"));

    EXPECT_FALSE(isDeleted(firstOffer));
    EXPECT_FALSE(isDeleted(secondOffer));
    EXPECT_EQ(amountsOf(firstOffer), (std::map<std::string, std::int64_t>{{"R1", 1000}}));
    EXPECT_EQ(amountsOf(secondOffer), (std::map<std::string, std::int64_t>{{"R2", 500}}));

    run([](db::Executor& ex) { ex.runCustom("DROP TRIGGER refuse_offer_delete"); });
    EXPECT_TRUE(clear("order-1"));
    EXPECT_THAT(amountsOf(secondOffer), IsEmpty());
}

// Line A: 2 × 1000 with 10 % off the line (200) and 50 of an order discount; offer row R with
// 700 of its offer and 100 of the same order discount; line C with a line discount alone.
// The order discount of order-2 on a line of that order is not read for order-1.
TEST_F(DiscountWriterTest, TheLineOnlyViewsReadTheOrdersRecordsOnTheTillsOwnTables) {
    for (const auto role : {DeviceRole::standalone, DeviceRole::slave}) {
        SCOPED_TRACE(role == DeviceRole::slave ? "satellite" : "standalone");
        useRole(role);
        const std::string suffix = role == DeviceRole::slave ? "-s" : "";
        const std::string a = "A" + suffix, r = "R" + suffix, c = "C" + suffix, z = "Z" + suffix;
        const std::string order = "order-1" + suffix, otherOrder = "order-2" + suffix;
        auto seed = [&](const WriterLineSeed& line) { role == DeviceRole::slave ? seedReplicaLine(line) : seedLine(line); };
        seed({.id = a, .quantity = 2, .unitPrice = 1000, .orderId = order});
        seed({.id = r, .quantity = 1, .unitPrice = 1000, .discountType = DiscountTypeEnum::buyXGetY, .orderId = order});
        seed({.id = c, .quantity = 1, .unitPrice = 400, .orderId = order});
        seed({.id = z, .quantity = 1, .unitPrice = 400, .orderId = otherOrder});

        auto lineDiscount = [&](const std::string& id, std::int64_t amount) {
            apply(writerRequest(DiscountTypeEnum::percentage, 1000, DiscountTargetSelectionEnum::explicit_,
                                DiscountAllocationMethodEnum::one, {writerTarget(id, amount)}, order));
        };
        lineDiscount(a, 200);
        lineDiscount(c, 40);
        apply(writerOffer({writerTarget(r, 700)}, order));
        apply(writerRequest(DiscountTypeEnum::fixedAmount, 150, DiscountTargetSelectionEnum::all,
                            DiscountAllocationMethodEnum::across, {writerTarget(a, 50), writerTarget(r, 100)}, order));
        apply(writerRequest(DiscountTypeEnum::fixedAmount, 30, DiscountTargetSelectionEnum::all,
                            DiscountAllocationMethodEnum::across, {writerTarget(z, 30)}, otherOrder));

        const auto scope = writer->scope();
        const auto lines = run([&](db::Executor& ex) {
            std::vector<OrderableModel> out;
            for (const auto& id : {a, r, c}) out.push_back(*scope.orderables->getOrderableById(ex, id));
            return out;
        });
        // The stored columns carry both discounts.
        ASSERT_EQ(lines[0].discountTotal, 250);

        const auto views = brelo::testing::awaitTask(writer->lineDiscountOnly(lines));
        ASSERT_EQ(views.size(), 1u);
        const auto& view = views.at(a);
        EXPECT_EQ(view.discountType, DiscountTypeEnum::percentage);
        EXPECT_EQ(view.discountTotal, 200);
        EXPECT_EQ(view.totalAmount, 1800);
        EXPECT_EQ(view.discountAmount, 10);
        EXPECT_EQ(view.discountedUnitPrice, 900);
        EXPECT_EQ(view.undiscountedTotal, 2000);

        const auto savings = brelo::testing::awaitTask(writer->orderDiscountsOnOfferRows(lines));
        EXPECT_EQ(savings, (std::map<std::string, BxgyOrderSavingDto>{
                               {a, {.lineOnlyDiscountedUnitPrice = 900, .orderSaving = 50}},
                               {r, {.lineOnlyDiscountedUnitPrice = 0, .orderSaving = 100}}}));

        // The other order's line is seen with its own order's records.
        const auto otherLine =
            run([&](db::Executor& ex) { return *scope.orderables->getOrderableById(ex, z); });
        EXPECT_EQ(brelo::testing::awaitTask(writer->orderDiscountsOnOfferRows({otherLine})),
                  (std::map<std::string, BxgyOrderSavingDto>{{z, {.lineOnlyDiscountedUnitPrice = 400, .orderSaving = 30}}}));
    }
}

// The views read through the caller's executor: inside a job they see what it has written
// before committing.
TEST_F(DiscountWriterTest, TheLineOnlyViewsSeeTheCallersUncommittedWrites) {
    seedLine({.id = "A", .quantity = 2, .unitPrice = 1000});
    const auto scope = writer->scope();
    const auto saved = run([&](db::Executor& ex) {
        return db::transaction(ex, [&](db::Executor& tx) {
            writer->apply(tx, scope, writerOrderDiscount(DiscountTypeEnum::fixedAmount, 60, {writerTarget("A", 60)}));
            const auto line = *scope.orderables->getOrderableById(tx, "A");
            return writer->orderDiscountsOnOfferRows(tx, scope, {line});
        });
    });
    EXPECT_EQ(saved,
              (std::map<std::string, BxgyOrderSavingDto>{{"A", {.lineOnlyDiscountedUnitPrice = 1000, .orderSaving = 60}}}));
}

TEST_F(DiscountWriterTest, BeforeTheRoleIsKnownEveryCallFailsAndNothingIsWritten) {
    useRole(std::nullopt);
    const auto roleUnknown = ::testing::HasSubstr("DeviceRoleState.init() — discount writes have no role yet.");
    EXPECT_THAT(
        [this] { brelo::testing::awaitTask(writer->apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 1, {}))); },
        ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_THAT([this] { brelo::testing::awaitTask(writer->remove("x")); },
                ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_THAT([this] { brelo::testing::awaitTask(writer->recomputeLineSummary("x")); },
                ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_THAT([this] { brelo::testing::awaitTask(writer->cleanupNonBxgyAllocationsForRemovedOrderables({"x"})); },
                ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_THAT([this] { brelo::testing::awaitTask(writer->clearBxgyForOrder("order-1")); },
                ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_THAT([this] { brelo::testing::awaitTask(writer->lineDiscountOnly({writerLineModel({.id = "x"})})); },
                ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_THAT([this] { brelo::testing::awaitTask(writer->orderDiscountsOnOfferRows({writerLineModel({.id = "x"})})); },
                ::testing::ThrowsMessage<std::logic_error>(roleUnknown));
    EXPECT_EQ(rowCount("discount_applications"), 0);
    EXPECT_EQ(rowCount("local_slave_discount_applications"), 0);
}


// ---- other discounts following buy-X-get-Y offer and buy rows -------------------------------

class DiscountWriterMovesTest : public DiscountWriterTest {
protected:
    template <typename Core>
    auto inWriterJob(Core core) {
        const auto scope = writer->scope();
        return run([&](db::Executor& ex) { return db::transaction(ex, [&](db::Executor& tx) { return core(tx, scope); }); });
    }
    std::int64_t amountOf(const std::string& allocationId) {
        return run([allocationId](db::Executor& ex) {
                   return db::select<db::DiscountAllocationsTable>(ex, "\"id\" = ?", {allocationId});
               })
            .at(0)
            .amount.value_or(0);
    }
    std::string onlyAllocationOf(const std::string& applicationId) {
        const auto rows = run([applicationId](db::Executor& ex) {
            return db::select<db::DiscountAllocationsTable>(
                ex, "\"discount_application_id\" = ? AND \"deleted_at\" IS NULL", {applicationId});
        });
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? std::string() : rows.front().id;
    }
};

TEST_F(DiscountWriterMovesTest, MovingAtZeroKeepsTheAmountsInTheRecordAndRetotals) {
    seedLine({.id = "S", .quantity = 2, .unitPrice = 1000});
    seedLine({.id = "R", .quantity = 1, .unitPrice = 1000});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 120, {writerTarget("S", 120)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 80, {writerTarget("S", 80)}));
    const auto manualId = onlyAllocationOf(manual);
    const auto orderId = onlyAllocationOf(order);

    const auto moved = inWriterJob([&](db::Executor& ex, const auto& scope) {
        return writer->moveNonBxgyAllocations(ex, scope, "S", "R", /*atZero=*/true);
    });
    EXPECT_EQ(moved, (std::vector<db::BxgyMovedAllocation>{{manualId, 120}, {orderId, 80}}));
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"R", 0}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"R", 0}}));
    EXPECT_EQ(storedApplication(manual).totalAllocatedAmount, 0);
    EXPECT_EQ(storedApplication(order).totalAllocatedAmount, 0);

    // Given back: the recorded amounts return; an allocation that reached the row otherwise
    // comes along as it is; one another source moved there stays.
    seedLine({.id = "T", .quantity = 1, .unitPrice = 1000});
    const auto later = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 30, {writerTarget("R", 30)}));
    const auto foreign = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 10, {writerTarget("R", 10)}));
    const std::set<std::string> others = {onlyAllocationOf(foreign)};
    const auto returned = inWriterJob([&](db::Executor& ex, const auto& scope) {
        return writer->returnMovedAllocations(ex, scope, "R", others, moved, "T");
    });
    EXPECT_EQ(returned, (DiscountApplicationsWriter::ReturnedAllocations{.added = 1, .restored = 2}));
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"T", 120}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"T", 80}}));
    EXPECT_EQ(amountsOf(later), (std::map<std::string, std::int64_t>{{"T", 30}}));
    EXPECT_EQ(amountsOf(foreign), (std::map<std::string, std::int64_t>{{"R", 10}}));
    EXPECT_EQ(storedApplication(manual).totalAllocatedAmount, 120);
}

TEST_F(DiscountWriterMovesTest, OrderDiscountsStayWhenTheyMayNotFollow) {
    seedLine({.id = "S", .quantity = 2, .unitPrice = 1000});
    seedLine({.id = "R", .quantity = 2, .unitPrice = 1000});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 120, {writerTarget("S", 120)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 80, {writerTarget("S", 80)}));
    const auto moved = inWriterJob([&](db::Executor& ex, const auto& scope) {
        return writer->moveNonBxgyAllocations(ex, scope, "S", "R", false, /*withOrderDiscounts=*/false);
    });
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"R", 120}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"S", 80}}));
}

TEST_F(DiscountWriterMovesTest, AnOfferRowIsMirroredOnceAtItsDiscountTotal) {
    seedLine({.id = "S", .quantity = 1, .unitPrice = 5000});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 200, {writerTarget("S", 200)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("S", 100)}));
    seedLine({.id = "O", .quantity = 1, .unitPrice = 5000, .discountType = DiscountTypeEnum::buyXGetY, .discountTotal = 90});
    const auto mirror = [&] {
        return inWriterJob([&](db::Executor& ex, const auto& scope) {
            return writer->mirrorNonBxgyAllocationsOntoOfferRow(ex, scope, "O", "S");
        });
    };
    const auto made = mirror();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].amount, 60);
    EXPECT_EQ(made[1].amount, 30);
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"O", 60}, {"S", 200}}));
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"O", 30}, {"S", 100}}));
    EXPECT_EQ(storedApplication(manual).totalAllocatedAmount, 260);
    EXPECT_TRUE(mirror().empty());
}

TEST_F(DiscountWriterMovesTest, ABuyRowGetsItsShareOfTheOrderDiscountsOfItsUnits) {
    seedLine({.id = "S", .quantity = 3, .unitPrice = 1000});
    const auto manual = apply(writerLineDiscount(DiscountTypeEnum::fixedAmount, 150, {writerTarget("S", 150)}));
    const auto order = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("S", 100)}));
    seedLine({.id = "B", .quantity = 2, .unitPrice = 1000, .discountTotal = 0});
    const auto copies = inWriterJob([&](db::Executor& ex, const auto& scope) {
        return writer->copyLineRecordsOntoBuyRow(ex, scope, "B", "S", 3, 2, /*orderDiscountsFollow=*/true);
    });
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].amount, 67);
    EXPECT_EQ(amountsOf(order), (std::map<std::string, std::int64_t>{{"B", 67}, {"S", 100}}));
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"S", 150}}));

    // With a discount total of its own the buy row shares it over the source's line discounts;
    // order discounts that may not follow are not copied.
    seedLine({.id = "C", .quantity = 1, .unitPrice = 1000, .discountTotal = 50});
    const auto own = inWriterJob([&](db::Executor& ex, const auto& scope) {
        return writer->copyLineRecordsOntoBuyRow(ex, scope, "C", "S", 3, 1, false);
    });
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(amountsOf(manual), (std::map<std::string, std::int64_t>{{"C", 50}, {"S", 150}}));
    EXPECT_TRUE(inWriterJob([&](db::Executor& ex, const auto& scope) {
                    return writer->copyLineRecordsOntoBuyRow(ex, scope, "missing", "S", 3, 1, true);
                }).empty());
}

TEST_F(DiscountWriterMovesTest, MovedOrderDiscountsShrinkToTheUnitsOfTheirNewLine) {
    seedLine({.id = "S", .quantity = 3, .unitPrice = 1000});
    const auto first = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 100, {writerTarget("S", 100)}));
    const auto second = apply(writerOrderDiscount(DiscountTypeEnum::fixedAmount, 50, {writerTarget("S", 50)}));
    const std::set<std::string> ids = {onlyAllocationOf(first), onlyAllocationOf(second)};
    inWriterJob([&](db::Executor& ex, const auto& scope) {
        writer->scaleMovedOrderDiscountRecords(ex, scope, "S", ids, 2, 3);
        return 0;
    });
    EXPECT_EQ(amountsOf(first), (std::map<std::string, std::int64_t>{{"S", 100}}));
    inWriterJob([&](db::Executor& ex, const auto& scope) {
        writer->scaleMovedOrderDiscountRecords(ex, scope, "S", ids, 3, 2);
        return 0;
    });
    EXPECT_EQ(amountsOf(first), (std::map<std::string, std::int64_t>{{"S", 67}}));
    EXPECT_EQ(amountsOf(second), (std::map<std::string, std::int64_t>{{"S", 33}}));
    EXPECT_EQ(storedApplication(first).totalAllocatedAmount, 67);
}


// ---- rewriting an application in place ------------------------------------------------------

// Two twin orders with the same lines and the same discount: one is brought up to date in place,
// the other by removing the discount and writing it afresh; both must end the same.
class DiscountWriterInPlaceTest : public DiscountWriterTest {
public:
    // The cases' own changes reach these.
    using DiscountWriterTest::apply;
    using DiscountWriterTest::seedLine;

    struct Twin {
        std::string order;
        std::string application;
    };

    static std::string lineOf(const std::string& order, const std::string& line) { return order + "-" + line; }

    void seedTwins(const std::vector<WriterLineSeed>& lines, const std::string& inPlace = "in-place",
                   const std::string& fresh = "fresh") {
        for (const auto& order : {inPlace, fresh}) {
            for (auto seed : lines) {
                seed.id = lineOf(order, seed.id);
                seed.orderId = order;
                seedLine(seed);
            }
        }
    }

    DiscountWriteRequestDto requestOn(const std::string& order, const std::vector<std::pair<std::string, std::int64_t>>& amounts,
                                      std::int64_t value = 1000) {
        std::vector<DiscountTargetUnitDto> targets;
        for (const auto& [line, amount] : amounts) targets.push_back(writerTarget(lineOf(order, line), amount));
        return writerRequest(DiscountTypeEnum::percentage, value, DiscountTargetSelectionEnum::all,
                             DiscountAllocationMethodEnum::each, std::move(targets), order);
    }

    Twin applyOn(const std::string& order, const std::vector<std::pair<std::string, std::int64_t>>& amounts) {
        return {order, apply(requestOn(order, amounts), /*preserveExisting=*/true)};
    }

    bool rewriteInPlace(const Twin& twin, const DiscountWriteRequestDto& request) {
        const auto scope = writer->scope();
        const auto current = storedApplication(twin.application);
        return run([this, scope, current, request](db::Executor& ex) {
            return writer->rewriteInPlace(ex, scope, current, request);
        });
    }

    void rewriteFresh(const Twin& twin, const DiscountWriteRequestDto& request) {
        const auto scope = writer->scope();
        run([this, scope, twin, request](db::Executor& ex) {
            writer->remove(ex, scope, twin.application);
            writer->apply(ex, scope, request, /*preserveExisting=*/true);
        });
    }

    void setLine(const std::string& lineId, std::int64_t quantity, std::int64_t unitPrice) {
        run([lineId, quantity, unitPrice](db::Executor& ex) {
            db::OrderablesCompanion change;
            change.quantity = std::optional<std::int64_t>(quantity);
            change.unitPrice = std::optional<std::int64_t>(unitPrice);
            change.originalUnitPrice = std::optional<std::int64_t>(unitPrice);
            db::update(ex, change, "\"id\" = ?", {lineId});
        });
    }

    // What an order's live discount stands at: each line's share and discount columns, and the
    // application's total.
    struct Standing {
        std::map<std::string, std::int64_t> shares;
        std::map<std::string, std::vector<std::optional<std::int64_t>>> columns;
        std::optional<std::int64_t> total;
        bool operator==(const Standing&) const = default;
    };
    Standing standingOf(const std::string& order, const std::vector<std::string>& lines) {
        Standing standing;
        const auto applications = run([order](db::Executor& ex) {
            return db::select<db::DiscountApplicationsTable>(
                ex, "\"discountable_id\" = ? AND \"deleted_at\" IS NULL", {order});
        });
        EXPECT_EQ(applications.size(), 1u) << order;
        if (applications.empty()) return standing;
        standing.total = applications.front().totalAllocatedAmount;
        for (const auto& [line, amount] : amountsOf(applications.front().id)) {
            standing.shares[line.substr(order.size() + 1)] = amount;
        }
        for (const auto& line : lines) {
            const auto row = storedLine(lineOf(order, line));
            standing.columns[line] = {row.discountType ? std::optional<std::int64_t>(static_cast<int>(*row.discountType))
                                                       : std::nullopt,
                                      row.discountAmount,
                                      row.discountTotal,
                                      row.discountedUnitPrice,
                                      row.undiscountedTotal,
                                      row.totalAmount,
                                      row.vatAmount};
        }
        return standing;
    }
};

TEST_F(DiscountWriterInPlaceTest, TheRewriteStoresWhatRemovingAndWritingAfreshWould) {
    using Amounts = std::vector<std::pair<std::string, std::int64_t>>;
    struct Case {
        const char* name;
        std::function<void(DiscountWriterInPlaceTest&, const std::string& order)> change;
        Amounts after;
    };
    const Amounts before{{"A", 200}, {"B", 50}, {"C", 90}};
    const std::vector<Case> cases{
        {"a line's quantity grows", [](auto& t, const std::string& o) { t.setLine(lineOf(o, "A"), 3, 1000); },
         {{"A", 300}, {"B", 50}, {"C", 90}}},
        {"a line leaves the discount", [](auto&, const std::string&) {}, {{"A", 200}, {"C", 90}}},
        {"a new line joins it",
         [](auto& t, const std::string& o) {
             t.seedLine({.id = lineOf(o, "D"), .quantity = 1, .unitPrice = 400, .vatId = 1, .orderId = o});
         },
         {{"A", 200}, {"B", 50}, {"C", 90}, {"D", 40}}},
        {"a share above the line is cut to it", [](auto&, const std::string&) {}, {{"A", 2500}, {"B", 50}, {"C", 90}}},
        {"a repriced line keeps its share but not its old figures",
         [](auto& t, const std::string& o) { t.setLine(lineOf(o, "B"), 1, 600); }, {{"A", 250}, {"B", 50}, {"C", 90}}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string here = "in-place-" + std::to_string(round);
        const std::string there = "fresh-" + std::to_string(round++);
        seedTwins({{.id = "A", .quantity = 2, .unitPrice = 1000, .vatId = 1},
                   {.id = "B", .quantity = 1, .unitPrice = 500, .vatId = 1},
                   {.id = "C", .quantity = 3, .unitPrice = 300, .vatId = 1}},
                  here, there);
        const Twin inPlace = applyOn(here, before);
        const Twin fresh = applyOn(there, before);
        c.change(*this, here);
        c.change(*this, there);

        EXPECT_TRUE(rewriteInPlace(inPlace, requestOn(here, c.after)));
        rewriteFresh(fresh, requestOn(there, c.after));

        const std::vector<std::string> lines{"A", "B", "C"};
        EXPECT_EQ(standingOf(here, lines), standingOf(there, lines));
        // The application stays the same row.
        EXPECT_FALSE(storedApplication(inPlace.application).deletedAt.has_value());
    }
}

TEST_F(DiscountWriterInPlaceTest, AnUnchangedDiscountWritesNothing) {
    seedTwins({{.id = "A", .quantity = 2, .unitPrice = 1000, .vatId = 1}});
    const Twin twin = applyOn("in-place", {{"A", 200}});
    const auto outboxBefore = rowCount("sync_outbox");
    EXPECT_TRUE(rewriteInPlace(twin, requestOn("in-place", {{"A", 200}})));
    EXPECT_EQ(rowCount("sync_outbox"), outboxBefore);
}

TEST_F(DiscountWriterInPlaceTest, WhatCannotBeRewrittenInPlaceIsRefusedWithoutAWrite) {
    struct Case {
        const char* name;
        std::function<void(DiscountWriterInPlaceTest&, const std::string& order)> prepare;
        std::int64_t value;
        std::vector<std::pair<std::string, std::int64_t>> after;
    };
    const std::vector<Case> cases{
        {"another discount on the order",
         [](auto& t, const std::string& order) {
             t.apply(writerRequest(DiscountTypeEnum::fixedAmount, 100, DiscountTargetSelectionEnum::explicit_,
                                   DiscountAllocationMethodEnum::one, {writerTarget(lineOf(order, "B"), 100)}, order));
         },
         1000,
         {{"A", 300}}},
        {"the discount's own fields changed", [](auto&, const std::string&) {}, 1500, {{"A", 300}}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string order = "in-place-" + std::to_string(round++);
        seedTwins({{.id = "A", .quantity = 2, .unitPrice = 1000, .vatId = 1},
                   {.id = "B", .quantity = 1, .unitPrice = 500, .vatId = 1}},
                  order, order + "-unused");
        const Twin twin = applyOn(order, {{"A", 200}});
        c.prepare(*this, order);
        const auto outboxBefore = rowCount("sync_outbox");
        EXPECT_FALSE(rewriteInPlace(twin, requestOn(order, c.after, c.value)));
        EXPECT_EQ(rowCount("sync_outbox"), outboxBefore);
        EXPECT_EQ(amountsOf(twin.application), (std::map<std::string, std::int64_t>{{lineOf(order, "A"), 200}}));
    }
}

}  // namespace
}  // namespace brelo::ordering
