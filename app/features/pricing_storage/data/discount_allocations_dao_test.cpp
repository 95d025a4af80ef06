#include "app/features/pricing_storage/data/discount_allocations_dao.h"
#include "app/features/pricing_storage/test_support/discount_application_seed.h"

#include "app/database/table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::AllocationSeed;
using testing::ApplicationSeed;
using testing::allocationRow;
using testing::DiscountApplicationDaoTest;
using testing::PricingSilentExecutor;
using AllocationsDao = DiscountAllocationsDao;

std::vector<std::string> allocationIdsOf(const std::vector<db::DiscountAllocation>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.id);
    return out;
}

std::vector<std::string> allocationIdsOf(const std::vector<AllocationWithParentDto>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.allocation.id);
    return out;
}

std::vector<std::string> capturedAllocationIds(
    const std::vector<std::tuple<std::string, std::string, std::string>>& changes, const std::string& operation) {
    std::vector<std::string> out;
    for (const auto& [op, id, payload] : changes) {
        if (op == operation) out.push_back(id);
    }
    return out;
}

class DiscountAllocationsDaoTest : public DiscountApplicationDaoTest {};

// ---- what buy-X-get-Y offers take off an order -----------------------------------------

struct BxgySumCase {
    const char* name;
    std::function<void(DiscountAllocationsDaoTest&)> seedOrder;
    std::int64_t expected;
};
void PrintTo(const BxgySumCase& c, std::ostream* os) { *os << c.name; }

class DiscountAllocationsBxgySumTest : public DiscountAllocationsDaoTest,
                                       public ::testing::WithParamInterface<BxgySumCase> {
public:
    void app(const std::string& id, ApplicationSeed given) { application(id, given); }
    void alloc(const std::string& id, const std::string& applicationId, const AllocationSeed& given) {
        allocation(id, applicationId, given);
    }
};

DiscountAllocationsBxgySumTest& sumFixture(DiscountAllocationsDaoTest& t) {
    return static_cast<DiscountAllocationsBxgySumTest&>(t);
}

ApplicationSeed bxgyOfferApplication(ApplicationSeed seed = {}) {
    seed.type = db::DiscountApplicationTypeEnum::automatic;
    seed.valueType = db::DiscountTypeEnum::buyXGetY;
    seed.discountId = 9;
    return seed;
}

const BxgySumCase kBxgySumCases[] = {
    {"NoApplications", [](DiscountAllocationsDaoTest&) {}, 0},
    {"LiveOfferAllocationsAdd",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("b1", bxgyOfferApplication());
         f.alloc("l1", "b1", {.amount = 150});
         f.alloc("l2", "b1", {.lineId = "line-2", .amount = 50});
         f.app("b2", bxgyOfferApplication());
         f.alloc("l3", "b2", {.amount = 25});
     },
     225},
    {"RemovedAllocationLeftOut",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("b1", bxgyOfferApplication());
         f.alloc("l1", "b1", {.amount = 150});
         f.alloc("l2", "b1", {.amount = 50, .removed = true});
     },
     150},
    {"AllOfferAllocationsRemoved",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("b1", bxgyOfferApplication());
         f.alloc("l1", "b1", {.amount = 150, .removed = true});
     },
     0},
    // The engine removes an application before its allocations: those still live must not
    // count once their application is gone.
    {"LiveAllocationsOfARemovedOffer",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("b1", bxgyOfferApplication({.removed = true}));
         f.alloc("l1", "b1", {.amount = 150});
         f.app("b2", bxgyOfferApplication());
         f.alloc("l2", "b2", {.amount = 30});
     },
     30},
    {"OtherDiscountKindsLeftOut",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("p1", {});
         f.alloc("l1", "p1", {.amount = 150});
         f.app("f1", {.valueType = db::DiscountTypeEnum::freeItems});
         f.alloc("l2", "f1", {.amount = 70});
     },
     0},
    {"OtherOrderLeftOut",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("b1", bxgyOfferApplication({.orderId = "order-2"}));
         f.alloc("l1", "b1", {.amount = 150});
     },
     0},
    {"AllocationWithoutAmount",
     [](DiscountAllocationsDaoTest& t) {
         auto& f = sumFixture(t);
         f.app("b1", bxgyOfferApplication());
         f.alloc("l1", "b1", {.amount = std::nullopt});
         f.alloc("l2", "b1", {.amount = 40});
     },
     40},
};

TEST_P(DiscountAllocationsBxgySumTest, SumsTheLiveAllocationsOfLiveOffers) {
    GetParam().seedOrder(*this);
    EXPECT_EQ(run([](db::Executor& ex) { return AllocationsDao::sumBxgyForOrder(ex, "order-1"); }), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountAllocationsBxgySumTest, ::testing::ValuesIn(kBxgySumCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the allocations of a line and of an order -------------------------------------------

// One allocation "x" under application "ax", each changed in one respect; a plain neighbour
// on the same line is found by every read.
struct LineReadCase {
    const char* name;
    ApplicationSeed application;
    AllocationSeed allocation;
    bool storeApplication;
    bool byLine;            // getForOrderable
    bool byLineWithParent;  // getForOrderableWithParent
    bool byOrderWithParent;  // getForOrderWithParent
};
void PrintTo(const LineReadCase& c, std::ostream* os) { *os << c.name; }

class DiscountAllocationsLineReadTest : public DiscountAllocationsDaoTest,
                                        public ::testing::WithParamInterface<LineReadCase> {};

const LineReadCase kLineReadCases[] = {
    {"Live", {}, {}, true, true, true, true},
    {"ApplicationRemoved", {.removed = true}, {}, true, true, false, false},
    {"ApplicationMissing", {}, {}, false, true, false, false},
    {"AllocationRemoved", {}, {.removed = true}, true, false, false, false},
    {"NotOnAnOrderLine", {}, {.allocatableType = "order"}, true, false, false, false},
    {"WithoutAllocatableType", {}, {.allocatableType = std::nullopt}, true, false, false, false},
    {"OnAnotherLineOfTheOrder", {}, {.lineId = "line-2"}, true, false, false, true},
    {"ApplicationOfAnotherOrder", {.orderId = "order-2"}, {}, true, true, true, false},
    {"ApplicationGivenToALine", {.discountableType = "orderable"}, {}, true, true, true, false},
};

TEST_P(DiscountAllocationsLineReadTest, ReadsTheLiveAllocationsOfTheLine) {
    const auto& c = GetParam();
    application("neighbour-app");
    allocation("neighbour", "neighbour-app");
    if (c.storeApplication) application("ax", c.application);
    const auto stored = allocation("x", "ax", c.allocation);
    const auto expected = [](bool found) {
        return found ? std::vector<std::string>{"neighbour", "x"} : std::vector<std::string>{"neighbour"};
    };
    const auto sorted = [](std::vector<std::string> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    EXPECT_EQ(sorted(allocationIdsOf(run([](db::Executor& ex) { return AllocationsDao::getForOrderable(ex, "line-1"); }))),
              expected(c.byLine));
    const auto withParent = run([](db::Executor& ex) { return AllocationsDao::getForOrderableWithParent(ex, "line-1"); });
    EXPECT_EQ(sorted(allocationIdsOf(withParent)), expected(c.byLineWithParent));
    EXPECT_EQ(sorted(allocationIdsOf(run([](db::Executor& ex) { return AllocationsDao::getForOrderWithParent(ex, "order-1"); }))),
              expected(c.byOrderWithParent));
    for (const auto& dto : withParent) {
        if (dto.allocation.id == "x") {
            EXPECT_EQ(dto.allocation, stored);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountAllocationsLineReadTest, ::testing::ValuesIn(kLineReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscountAllocationsDaoTest, JoinedReadsCarryTheApplicationsFacts) {
    application("pct", {.valueType = db::DiscountTypeEnum::percentage,
                        .targetSelection = db::DiscountTargetSelectionEnum::explicit_, .value = 1250});
    application("fixed", {.valueType = db::DiscountTypeEnum::fixedAmount,
                          .targetSelection = db::DiscountTargetSelectionEnum::all, .value = 300});
    application("bare", {.valueType = std::nullopt, .targetSelection = std::nullopt, .value = std::nullopt});
    const auto a1 = allocation("a1", "pct");
    const auto a2 = allocation("a2", "fixed", {.index = 1, .amount = 300});
    const auto a3 = allocation("a3", "bare", {.lineId = "line-2", .index = 2});

    for (const auto& rows : {run([](db::Executor& ex) { return AllocationsDao::getForOrderWithParent(ex, "order-1"); }),
                             run([](db::Executor& ex) {
                                 auto out = AllocationsDao::getForOrderableWithParent(ex, "line-1");
                                 auto more = AllocationsDao::getForOrderableWithParent(ex, "line-2");
                                 out.insert(out.end(), more.begin(), more.end());
                                 return out;
                             })}) {
        ASSERT_EQ(rows.size(), 3u);
        for (const auto& dto : rows) {
            SCOPED_TRACE(dto.allocation.id);
            if (dto.allocation.id == "a1") {
                EXPECT_EQ(dto.allocation, a1);
                EXPECT_EQ(dto.valueType, db::DiscountTypeEnum::percentage);
                EXPECT_EQ(dto.targetSelection, db::DiscountTargetSelectionEnum::explicit_);
                EXPECT_EQ(dto.value, 1250);
            } else if (dto.allocation.id == "a2") {
                EXPECT_EQ(dto.allocation, a2);
                EXPECT_EQ(dto.valueType, db::DiscountTypeEnum::fixedAmount);
                EXPECT_EQ(dto.targetSelection, db::DiscountTargetSelectionEnum::all);
                EXPECT_EQ(dto.value, 300);
            } else {
                EXPECT_EQ(dto.allocation, a3);
                EXPECT_EQ(dto.valueType, std::nullopt);
                EXPECT_EQ(dto.targetSelection, std::nullopt);
                EXPECT_EQ(dto.value, std::nullopt);
            }
        }
    }
}

TEST_F(DiscountAllocationsDaoTest, ReadsByApplicationDoNotLookAtTheApplication) {
    application("a1");
    application("gone", {.removed = true});
    allocation("l1", "a1");
    allocation("l2", "a1", {.removed = true});
    allocation("l3", "gone");
    allocation("l4", "a2-never-stored", {.allocatableType = std::nullopt, .amount = std::nullopt});
    allocation("l5", "other");

    EXPECT_THAT(allocationIdsOf(run([](db::Executor& ex) {
                    return AllocationsDao::getForApplicationIds(ex, {"a1", "gone", "a2-never-stored"});
                })),
                UnorderedElementsAre("l1", "l3", "l4"));
    EXPECT_THAT(allocationIdsOf(run([](db::Executor& ex) {
                    return AllocationsDao::getForApplicationIdsWithTrashed(ex, {"a1", "gone"});
                })),
                UnorderedElementsAre("l1", "l2", "l3"));
    EXPECT_THAT(allocationIdsOf(run([](db::Executor& ex) { return AllocationsDao::getForApplication(ex, "a1"); })),
                ElementsAre("l1"));
}

// ---- writes ------------------------------------------------------------------------------

TEST_F(DiscountAllocationsDaoTest, MovingAnAllocationKeepsAmountIndexAndApplication) {
    application("a1");
    const auto moved = allocation("l1", "a1", {.index = 3, .amount = 250});
    const auto other = allocation("l2", "a1", {.index = 3, .amount = 100});
    clock.advance(std::chrono::seconds(2));

    EXPECT_EQ(run([this](db::Executor& ex) { return AllocationsDao::updateAllocatableId(ex, clock, "l1", "line-9"); }), 1);
    auto expected = moved;
    expected.allocatableId = "line-9";
    expected.updatedAt = clock.nowMicros();
    EXPECT_EQ(storedAllocation("l1"), expected);
    EXPECT_EQ(storedAllocation("l2"), other);
    EXPECT_THAT(allocationIdsOf(run([](db::Executor& ex) { return AllocationsDao::getForOrderable(ex, "line-9"); })),
                ElementsAre("l1"));
    EXPECT_THAT(capturedAllocationIds(outbox("discount_allocations"), "update"), ElementsAre("l1"));
}

TEST_F(DiscountAllocationsDaoTest, AmountsAndRemovalsStampTheirRows) {
    application("a1");
    application("a2");
    const auto untouched = allocation("keep", "a2");
    allocation("l1", "a1");
    allocation("l2", "a1", {.removed = true});
    allocation("l3", "a2", {.amount = 10});
    clock.advance(std::chrono::seconds(2));
    const std::int64_t now = clock.nowMicros();

    EXPECT_EQ(run([this](db::Executor& ex) { return AllocationsDao::updateAmount(ex, clock, "l3", 99); }), 1);
    EXPECT_EQ(storedAllocation("l3")->amount, 99);
    EXPECT_EQ(storedAllocation("l3")->updatedAt, now);

    // Already removed allocations of the application are stamped anew.
    EXPECT_EQ(run([this](db::Executor& ex) { return AllocationsDao::deleteForApplication(ex, clock, "a1"); }), 2);
    for (const auto* id : {"l1", "l2"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(storedAllocation(id)->deletedAt, now);
        EXPECT_EQ(storedAllocation(id)->updatedAt, now);
    }
    EXPECT_EQ(run([this](db::Executor& ex) { return AllocationsDao::deleteForApplication(ex, clock, "no-allocations"); }), 0);
    EXPECT_EQ(run([this](db::Executor& ex) { return AllocationsDao::deleteByIds(ex, clock, {"l3"}); }), 1);
    EXPECT_EQ(storedAllocation("l3")->deletedAt, now);
    EXPECT_EQ(storedAllocation("keep"), untouched);
    EXPECT_THAT(capturedAllocationIds(outbox("discount_allocations"), "update"),
                UnorderedElementsAre("l3", "l1", "l2", "l3"));
    EXPECT_EQ(run([this](db::Executor& ex) { return AllocationsDao::deleteByIds(ex, clock, {"missing", "l3"}); }), 1);
}

TEST_F(DiscountAllocationsDaoTest, AnInsertWithoutItsApplicationIsRefused) {
    db::DiscountAllocationsCompanion record;
    record.id = std::string("l1");
    record.amount = std::optional<std::int64_t>(10);
    auto task = database.write(&AllocationsDao::insertAllocation, record);
    EXPECT_THROW(brelo::testing::wait(std::move(task)), db::InvalidDataException);
    EXPECT_FALSE(storedAllocation("l1"));
    EXPECT_THAT(outbox("discount_allocations"), IsEmpty());

    run([](db::Executor& ex) { return AllocationsDao::insertAllocation(ex, db::DiscountAllocationsCompanion::insert("a1")); });
    const auto rows = run([](db::Executor& ex) { return db::select<db::DiscountAllocationsTable>(ex); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().id.size(), 26u);
    EXPECT_EQ(rows.front().discountApplicationId, "a1");
}

TEST_F(DiscountAllocationsDaoTest, UpsertReplacesStoredRowsWhole) {
    allocation("l1", "a1");
    auto replacement = allocationRow("l1", "a2", {.allocatableType = std::nullopt, .amount = 5});
    const auto added = allocationRow("l2", "a1");
    run([&](db::Executor& ex) { AllocationsDao::upsertMultiple(ex, {replacement, added}); });
    EXPECT_EQ(storedAllocation("l1"), replacement);
    EXPECT_EQ(storedAllocation("l2"), added);
}

TEST_F(DiscountAllocationsDaoTest, EmptyListsRunNoStatement) {
    PricingSilentExecutor silent;
    EXPECT_THAT(AllocationsDao::getForApplicationIds(silent, {}), IsEmpty());
    EXPECT_THAT(AllocationsDao::getForApplicationIdsWithTrashed(silent, {}), IsEmpty());
    EXPECT_EQ(AllocationsDao::deleteByIds(silent, clock, {}), 0);
    EXPECT_NO_THROW(AllocationsDao::upsertMultiple(silent, {}));
}

TEST_F(DiscountAllocationsDaoTest, AWriteWhoseOutboxCaptureFailsIsNotStored) {
    application("a1");
    const auto stored = allocation("l1", "a1");
    refuseOutboxWrites();
    auto task = database.write(&AllocationsDao::updateAllocatableId, std::cref(static_cast<const Clock&>(clock)),
                               std::string("l1"), std::string("line-9"));
    EXPECT_ANY_THROW(brelo::testing::wait(std::move(task)));
    EXPECT_EQ(storedAllocation("l1"), stored);
}

}  // namespace
}  // namespace brelo::pricing_storage
