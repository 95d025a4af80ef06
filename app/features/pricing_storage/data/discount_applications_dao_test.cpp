#include "app/features/pricing_storage/data/discount_allocations_dao.h"
#include "app/features/pricing_storage/data/discount_applications_dao.h"
#include "app/features/pricing_storage/test_support/discount_application_seed.h"

#include "app/database/daos/dao_support.h"
#include "app/database/table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::AllocationSeed;
using testing::ApplicationSeed;
using testing::applicationRow;
using testing::DiscountApplicationDaoTest;
using testing::PricingSilentExecutor;
using ApplicationsDao = DiscountApplicationsDao;

std::vector<std::string> applicationIdsOf(const std::vector<db::DiscountApplication>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.id);
    return out;
}

// The row ids of the captured changes of `table` with `operation`, oldest first.
std::vector<std::string> capturedApplicationIds(const std::vector<std::tuple<std::string, std::string, std::string>>& changes,
                                     const std::string& operation) {
    std::vector<std::string> out;
    for (const auto& [op, id, payload] : changes) {
        if (op == operation) out.push_back(id);
    }
    return out;
}

class DiscountApplicationsDaoTest : public DiscountApplicationDaoTest {};

// ---- the numbering of applications within an order ------------------------------------

struct MaxIndexCase {
    const char* name;
    std::function<void(DiscountApplicationsDaoTest&)> seedOrder;
    std::int64_t expected;
};
void PrintTo(const MaxIndexCase& c, std::ostream* os) { *os << c.name; }

class DiscountApplicationsMaxIndexTest : public DiscountApplicationsDaoTest,
                                         public ::testing::WithParamInterface<MaxIndexCase> {
public:
    void app(const std::string& id, const ApplicationSeed& given = {}) { application(id, given); }
    void alloc(const std::string& id, const std::string& applicationId, const AllocationSeed& given) {
        allocation(id, applicationId, given);
    }
};

DiscountApplicationsMaxIndexTest& maxIndexFixture(DiscountApplicationsDaoTest& t) {
    return static_cast<DiscountApplicationsMaxIndexTest&>(t);
}

const MaxIndexCase kMaxIndexCases[] = {
    {"NothingStored", [](DiscountApplicationsDaoTest&) {}, -1},
    {"ApplicationWithoutAllocations", [](DiscountApplicationsDaoTest& t) { maxIndexFixture(t).app("a1"); }, -1},
    {"AllApplicationsRemoved",
     [](DiscountApplicationsDaoTest& t) {
         auto& f = maxIndexFixture(t);
         f.app("a1", {.removed = true});
         f.alloc("l1", "a1", {.index = 0});
         f.app("a2", {.removed = true});
         f.alloc("l2", "a2", {.index = 1});
     },
     -1},
    {"AllAllocationsRemoved",
     [](DiscountApplicationsDaoTest& t) {
         auto& f = maxIndexFixture(t);
         f.app("a1");
         f.alloc("l1", "a1", {.index = 0, .removed = true});
         f.app("a2");
         f.alloc("l2", "a2", {.index = 1, .removed = true});
     },
     -1},
    {"HighestLiveIndex",
     [](DiscountApplicationsDaoTest& t) {
         auto& f = maxIndexFixture(t);
         f.app("a1");
         f.alloc("l1", "a1", {.index = 0});
         f.app("a3");
         f.alloc("l3", "a3", {.index = 2});
         f.alloc("l3b", "a3", {.lineId = "line-2", .index = 2});
     },
     2},
    // The application with the highest number is gone: its number is given again.
    {"HighestApplicationRemoved",
     [](DiscountApplicationsDaoTest& t) {
         auto& f = maxIndexFixture(t);
         f.app("a1");
         f.alloc("l1", "a1", {.index = 0});
         f.app("a2", {.removed = true});
         f.alloc("l2", "a2", {.index = 1});
     },
     0},
    {"OtherOrdersAndOtherKindsLeftOut",
     [](DiscountApplicationsDaoTest& t) {
         auto& f = maxIndexFixture(t);
         f.app("a1");
         f.alloc("l1", "a1", {.index = 1});
         f.app("other", {.orderId = "order-2"});
         f.alloc("l2", "other", {.index = 7});
         f.app("line-level", {.discountableType = "orderable"});
         f.alloc("l3", "line-level", {.index = 8});
         f.app("untyped", {.discountableType = std::nullopt});
         f.alloc("l4", "untyped", {.index = 9});
     },
     1},
    {"AllocationsWithoutIndexOnly",
     [](DiscountApplicationsDaoTest& t) {
         auto& f = maxIndexFixture(t);
         f.app("a1");
         f.alloc("l1", "a1", {.index = std::nullopt});
     },
     -1},
};

TEST_P(DiscountApplicationsMaxIndexTest, NumbersFromTheHighestLiveAllocation) {
    GetParam().seedOrder(*this);
    const std::int64_t max = run([](db::Executor& ex) { return ApplicationsDao::maxIndexForOrder(ex, "order-1"); });
    EXPECT_EQ(max, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountApplicationsMaxIndexTest, ::testing::ValuesIn(kMaxIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- which applications the reads find ------------------------------------------------

// Every application of these cases is a buy-X-get-Y offer of discount 7, so that a live
// order-level one of "order-1" is found by every read.
struct ApplicationReadCase {
    const char* name;
    ApplicationSeed seed;
    bool inOrderReads;  // getForOrder, getForOrderIds, getBxgyForOrder, findByDiscountIdAndOrder
    bool inTrashed;     // getForOrderWithTrashed
    bool byId;          // getById
};
void PrintTo(const ApplicationReadCase& c, std::ostream* os) { *os << c.name; }

ApplicationSeed offerOf(ApplicationSeed seed) {
    seed.discountId = 7;
    seed.type = db::DiscountApplicationTypeEnum::automatic;
    seed.valueType = db::DiscountTypeEnum::buyXGetY;
    return seed;
}

class DiscountApplicationsReadTest : public DiscountApplicationsDaoTest,
                                     public ::testing::WithParamInterface<ApplicationReadCase> {};

const ApplicationReadCase kApplicationReadCases[] = {
    {"Live", offerOf({}), true, true, true},
    {"Removed", offerOf({.removed = true}), false, true, false},
    {"OfAnotherOrder", offerOf({.orderId = "order-2"}), false, false, true},
    {"GivenToALine", offerOf({.discountableType = "orderable"}), false, false, true},
    {"WithoutDiscountableType", offerOf({.discountableType = std::nullopt}), false, false, true},
    {"CapitalisedDiscountableType", offerOf({.discountableType = "ORDER"}), false, false, true},
};

TEST_P(DiscountApplicationsReadTest, FindsLiveOrderLevelApplications) {
    const auto& c = GetParam();
    application("neighbour", offerOf({}));
    application("x", c.seed);
    const auto expected = [](bool found) {
        return found ? std::set<std::string>{"neighbour", "x"} : std::set<std::string>{"neighbour"};
    };
    const auto idSet = [](const std::vector<db::DiscountApplication>& rows) {
        const auto ids = applicationIdsOf(rows);
        return std::set<std::string>(ids.begin(), ids.end());
    };

    EXPECT_EQ(idSet(run([](db::Executor& ex) { return ApplicationsDao::getForOrder(ex, "order-1"); })), expected(c.inOrderReads));
    EXPECT_EQ(idSet(run([](db::Executor& ex) {
                  return ApplicationsDao::getForOrderIds(ex, {"order-1", "order-3"});
              })),
              expected(c.inOrderReads));
    EXPECT_EQ(idSet(run([](db::Executor& ex) { return ApplicationsDao::getBxgyForOrder(ex, "order-1"); })),
              expected(c.inOrderReads));
    EXPECT_EQ(idSet(run([](db::Executor& ex) { return ApplicationsDao::findByDiscountIdAndOrder(ex, 7, "order-1"); })),
              expected(c.inOrderReads));
    EXPECT_EQ(idSet(run([](db::Executor& ex) { return ApplicationsDao::getForOrderWithTrashed(ex, "order-1"); })),
              expected(c.inTrashed));
    const auto byId = run([](db::Executor& ex) { return ApplicationsDao::getById(ex, "x"); });
    EXPECT_EQ(byId.has_value(), c.byId);
    if (byId) {
        EXPECT_EQ(*byId, applicationRow("x", c.seed));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountApplicationsReadTest, ::testing::ValuesIn(kApplicationReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscountApplicationsDaoTest, ReadsByOrderIdsSpanSeveralOrdersAndDiscountsByTheirOwnId) {
    application("a1");
    application("a2", {.orderId = "order-2", .discountId = 7});
    application("a3", {.orderId = "order-3", .discountId = 8});
    EXPECT_THAT(applicationIdsOf(run([](db::Executor& ex) { return ApplicationsDao::getForOrderIds(ex, {"order-2", "order-1"}); })),
                UnorderedElementsAre("a1", "a2"));
    EXPECT_THAT(applicationIdsOf(run([](db::Executor& ex) { return ApplicationsDao::findByDiscountIdAndOrder(ex, 8, "order-2"); })),
                IsEmpty());
    // A manual application has no discount: no discount id finds it.
    EXPECT_THAT(applicationIdsOf(run([](db::Executor& ex) { return ApplicationsDao::findByDiscountIdAndOrder(ex, 0, "order-1"); })),
                IsEmpty());
}

// The value type of a buy-X-get-Y read is matched as the exact stored code.
struct BxgyCodeCase {
    const char* name;
    const char* storedCode;  // nullptr: NULL
    bool found;
};
void PrintTo(const BxgyCodeCase& c, std::ostream* os) { *os << c.name; }

class DiscountApplicationsBxgyCodeTest : public DiscountApplicationsDaoTest,
                                         public ::testing::WithParamInterface<BxgyCodeCase> {};

const BxgyCodeCase kBxgyCodeCases[] = {
    {"Exact", "BUY_X_GET_Y", true},
    {"LowerCase", "buy_x_get_y", false},
    {"Percentage", "PERCENTAGE", false},
    {"FreeItems", "FREE_ITEMS", false},
    {"Null", nullptr, false},
};

TEST_P(DiscountApplicationsBxgyCodeTest, MatchesOnlyTheExactCode) {
    const auto& c = GetParam();
    application("x");
    // The typed record writes only the canonical codes; a code in other letters comes from an
    // older till or another writer.
    storeUnrepresentableValue("discount_applications", "UPDATE discount_applications SET value_type = ? WHERE id = 'x'",
                              {c.storedCode ? db::SqlValue(std::string(c.storedCode)) : db::SqlValue{}});
    const auto found = run([](db::Executor& ex) { return ApplicationsDao::getBxgyForOrder(ex, "order-1"); });
    EXPECT_EQ(applicationIdsOf(found), c.found ? std::vector<std::string>{"x"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountApplicationsBxgyCodeTest, ::testing::ValuesIn(kBxgyCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the manual line discount of one line -----------------------------------------------

struct ManualLineCase {
    const char* name;
    std::function<void(DiscountApplicationsDaoTest&)> seedOrder;
    enum { Found, None, Fails } outcome;
};
void PrintTo(const ManualLineCase& c, std::ostream* os) { *os << c.name; }

class DiscountApplicationsManualLineTest : public DiscountApplicationsDaoTest,
                                           public ::testing::WithParamInterface<ManualLineCase> {
public:
    void app(const std::string& id, const ApplicationSeed& given = {}) { application(id, given); }
    void alloc(const std::string& id, const std::string& applicationId, const AllocationSeed& given = {}) {
        allocation(id, applicationId, given);
    }
};

DiscountApplicationsManualLineTest& manualFixture(DiscountApplicationsDaoTest& t) {
    return static_cast<DiscountApplicationsManualLineTest&>(t);
}

// One application "m" with one allocation on "line-1", changed in one respect.
std::function<void(DiscountApplicationsDaoTest&)> manualWith(ApplicationSeed app, AllocationSeed alloc = {}) {
    return [app, alloc](DiscountApplicationsDaoTest& t) {
        manualFixture(t).app("m", app);
        manualFixture(t).alloc("al", "m", alloc);
    };
}

const ManualLineCase kManualLineCases[] = {
    {"ManualExplicitWithoutDiscount", manualWith({}), ManualLineCase::Found},
    {"TiedToACatalogueDiscount", manualWith({.discountId = 3}), ManualLineCase::None},
    {"TargetsAll", manualWith({.targetSelection = db::DiscountTargetSelectionEnum::all}), ManualLineCase::None},
    {"TargetsEntitled", manualWith({.targetSelection = db::DiscountTargetSelectionEnum::entitled}),
     ManualLineCase::None},
    {"Automatic", manualWith({.type = db::DiscountApplicationTypeEnum::automatic}), ManualLineCase::None},
    {"ApplicationRemoved", manualWith({.removed = true}), ManualLineCase::None},
    {"OfAnotherOrder", manualWith({.orderId = "order-2"}), ManualLineCase::None},
    {"AllocationRemoved", manualWith({}, {.removed = true}), ManualLineCase::None},
    {"AllocationOnAnotherLine", manualWith({}, {.lineId = "line-2"}), ManualLineCase::None},
    {"AllocationNotOnALine", manualWith({}, {.allocatableType = "order"}), ManualLineCase::None},
    // A removed allocation beside the live one does not count twice.
    {"RemovedAllocationBesideALiveOne",
     [](DiscountApplicationsDaoTest& t) {
         manualWith({})(t);
         manualFixture(t).alloc("old", "m", {.removed = true});
     },
     ManualLineCase::Found},
    {"TwoLiveAllocationsOnTheLine",
     [](DiscountApplicationsDaoTest& t) {
         manualWith({})(t);
         manualFixture(t).alloc("al2", "m");
     },
     ManualLineCase::Fails},
    {"TwoManualApplicationsOnTheLine",
     [](DiscountApplicationsDaoTest& t) {
         manualWith({})(t);
         manualFixture(t).app("m2");
         manualFixture(t).alloc("al2", "m2");
     },
     ManualLineCase::Fails},
};

TEST_P(DiscountApplicationsManualLineTest, FindsTheOneManualDiscountOfTheLine) {
    const auto& c = GetParam();
    c.seedOrder(*this);
    auto task = database.read(&ApplicationsDao::findManualLineDiscountForOrderable, std::string("order-1"), std::string("line-1"));
    if (c.outcome == ManualLineCase::Fails) {
        EXPECT_THROW(brelo::testing::wait(std::move(task)), db::daos::TooManyRowsException);
        return;
    }
    const auto found = brelo::testing::wait(std::move(task));
    ASSERT_EQ(found.has_value(), c.outcome == ManualLineCase::Found);
    if (found) {
        EXPECT_EQ(found->id, "m");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountApplicationsManualLineTest, ::testing::ValuesIn(kManualLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- writes ------------------------------------------------------------------------------

TEST_F(DiscountApplicationsDaoTest, RemovingAnApplicationTwiceStampsItAnew) {
    application("a1");
    application("a2");
    const std::int64_t first = clock.nowMicros();
    EXPECT_EQ(run([this](db::Executor& ex) { return ApplicationsDao::deleteById(ex, clock, "a1"); }), 1);
    clock.advance(std::chrono::seconds(5));
    const std::int64_t second = clock.nowMicros();
    ASSERT_NE(first, second);
    EXPECT_EQ(run([this](db::Executor& ex) { return ApplicationsDao::deleteById(ex, clock, "a1"); }), 1);

    const auto stored = storedApplication("a1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deletedAt, second);
    EXPECT_EQ(stored->updatedAt, second);
    auto expected = applicationRow("a1");
    expected.deletedAt = second;
    expected.updatedAt = second;
    EXPECT_EQ(*stored, expected);
    EXPECT_EQ(storedApplication("a2"), applicationRow("a2"));
    // Both removals travel to the back office as updates of the row.
    EXPECT_THAT(capturedApplicationIds(outbox("discount_applications"), "update"), ElementsAre("a1", "a1"));
    EXPECT_EQ(run([this](db::Executor& ex) { return ApplicationsDao::deleteById(ex, clock, "missing"); }), 0);
}

TEST_F(DiscountApplicationsDaoTest, RemovingAListStampsEveryListedRowOnce) {
    application("a1");
    application("a2", {.removed = true});
    application("a3");
    EXPECT_EQ(run([this](db::Executor& ex) { return ApplicationsDao::deleteByIds(ex, clock, {"a1", "a2"}); }), 2);
    EXPECT_EQ(storedApplication("a1")->deletedAt, clock.nowMicros());
    EXPECT_EQ(storedApplication("a2")->deletedAt, clock.nowMicros());
    EXPECT_EQ(storedApplication("a3"), applicationRow("a3"));
    EXPECT_THAT(capturedApplicationIds(outbox("discount_applications"), "update"), UnorderedElementsAre("a1", "a2"));
    EXPECT_EQ(run([this](db::Executor& ex) { return ApplicationsDao::deleteByIds(ex, clock, {"missing", "a3"}); }), 1);
    EXPECT_EQ(storedApplication("a3")->deletedAt, clock.nowMicros());
}

struct ValueAndTitleCase {
    const char* name;
    DiscountApplicationsDao::OptionalUserId issuedBy;
    DiscountApplicationsDao::OptionalUserId approvedBy;
    std::optional<std::string> expectedIssuedBy;
    std::optional<std::string> expectedApprovedBy;
};
void PrintTo(const ValueAndTitleCase& c, std::ostream* os) { *os << c.name; }

class DiscountApplicationsValueAndTitleTest : public DiscountApplicationsDaoTest,
                                              public ::testing::WithParamInterface<ValueAndTitleCase> {};

using UserSlot = DiscountApplicationsDao::OptionalUserId;

const ValueAndTitleCase kValueAndTitleCases[] = {
    {"BothAbsentKeepTheUsers", {}, {}, "cashier", "manager"},
    {"BothNullClearTheUsers", UserSlot(std::nullopt), UserSlot(std::nullopt), std::nullopt, std::nullopt},
    {"BothGiven", UserSlot("u2"), UserSlot("boss"), "u2", "boss"},
    {"IssuerOnly", UserSlot("u2"), {}, "u2", "manager"},
    {"ApproverClearedOnly", {}, UserSlot(std::nullopt), "cashier", std::nullopt},
};

TEST_P(DiscountApplicationsValueAndTitleTest, WritesTheUsersOnlyWhenGiven) {
    const auto& c = GetParam();
    auto row = applicationRow("a1", {.removed = true});
    row.approvedByUserId = "manager";
    seed(row);
    application("a2");
    clock.advance(std::chrono::seconds(1));

    EXPECT_EQ(run([this, &c](db::Executor& ex) {
                  return ApplicationsDao::updateValueAndTitle(ex, clock, "a1", std::optional<std::string>("New"), 2500,
                                                  std::nullopt, c.issuedBy, c.approvedBy);
              }),
              1);
    auto expected = row;
    expected.title = "New";
    expected.value = 2500;
    expected.totalAllocatedAmount = std::nullopt;
    expected.issuedByUserId = c.expectedIssuedBy;
    expected.approvedByUserId = c.expectedApprovedBy;
    expected.updatedAt = clock.nowMicros();
    EXPECT_EQ(storedApplication("a1"), expected);
    EXPECT_EQ(storedApplication("a2"), applicationRow("a2"));
    EXPECT_THAT(capturedApplicationIds(outbox("discount_applications"), "update"), ElementsAre("a1"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountApplicationsValueAndTitleTest, ::testing::ValuesIn(kValueAndTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscountApplicationsDaoTest, ApproverAndTotalAreWrittenOnTheNamedRows) {
    application("a1");
    application("a2");
    application("a3");
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(run([this](db::Executor& ex) {
                  return ApplicationsDao::setApprover(ex, clock, "boss", std::set<std::string>{"a1", "a3", "missing"});
              }),
              2);
    EXPECT_EQ(run([this](db::Executor& ex) { return ApplicationsDao::updateTotalAllocatedAmount(ex, clock, "a2", 777); }), 1);

    for (const auto* id : {"a1", "a3"}) {
        SCOPED_TRACE(id);
        auto expected = applicationRow(id);
        expected.approvedByUserId = "boss";
        expected.updatedAt = clock.nowMicros();
        EXPECT_EQ(storedApplication(id), expected);
    }
    auto expected = applicationRow("a2");
    expected.totalAllocatedAmount = 777;
    expected.updatedAt = clock.nowMicros();
    EXPECT_EQ(storedApplication("a2"), expected);
}

TEST_F(DiscountApplicationsDaoTest, AnEmptyRecordGetsAFreshLowerCaseId) {
    run([](db::Executor& ex) { return ApplicationsDao::insertApplication(ex, db::DiscountApplicationsCompanion{}); });
    const auto rows = run([](db::Executor& ex) { return db::select<db::DiscountApplicationsTable>(ex); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_THAT(rows.front().id, ::testing::MatchesRegex("[0-9a-hjkmnp-tv-z]{26}"));
    db::DiscountApplication expected;
    expected.id = rows.front().id;
    EXPECT_EQ(rows.front(), expected);
    EXPECT_THAT(capturedApplicationIds(outbox("discount_applications"), "insert"), ElementsAre(rows.front().id));

    // A stored id is a conflict, not a replacement.
    auto again = db::DiscountApplicationsCompanion::insert(rows.front().id);
    again.title = std::optional<std::string>("other");
    auto task = database.write(&ApplicationsDao::insertApplication, again);
    EXPECT_ANY_THROW(brelo::testing::wait(std::move(task)));
    EXPECT_EQ(storedApplication(rows.front().id), expected);
}

TEST_F(DiscountApplicationsDaoTest, UpsertReplacesStoredRowsWhole) {
    application("a1");
    auto replacement = applicationRow("a1");
    replacement.issuedByUserId = std::nullopt;
    replacement.title = "Replaced";
    const auto added = applicationRow("a2", {.orderId = "order-2"});
    run([&](db::Executor& ex) { ApplicationsDao::upsertMultiple(ex, {replacement, added}); });
    EXPECT_EQ(storedApplication("a1"), replacement);
    EXPECT_EQ(storedApplication("a2"), added);
    EXPECT_THAT(capturedApplicationIds(outbox("discount_applications"), "insert"), ElementsAre("a1", "a1", "a2"));
}

// The discount engine runs its writes on its own transaction's executor: when it fails, none
// of them is kept, the batch of an upsert included, and nothing reaches the outbox.
TEST_F(DiscountApplicationsDaoTest, WritesInTheCallersTransactionFailTogether) {
    application("a0");
    EXPECT_THROW(run([this](db::Executor& ex) {
                     db::transaction(ex, [this](db::Executor& tx) {
                         ApplicationsDao::insertApplication(tx, db::DiscountApplicationsCompanion::insert("a1"));
                         ApplicationsDao::upsertMultiple(tx, {applicationRow("a2")});
                         DiscountAllocationsDao::insertAllocation(tx,
                                                                  db::DiscountAllocationsCompanion::insert("a1", "l1"));
                         ApplicationsDao::deleteById(tx, clock, "a0");
                         throw std::runtime_error("the engine gave up");
                     });
                 }),
                 std::runtime_error);
    EXPECT_EQ(storedApplication("a0"), applicationRow("a0"));
    EXPECT_FALSE(storedApplication("a1"));
    EXPECT_FALSE(storedApplication("a2"));
    EXPECT_FALSE(storedAllocation("l1"));
    EXPECT_THAT(outbox("discount_applications"), ::testing::SizeIs(1));
    EXPECT_THAT(outbox("discount_allocations"), IsEmpty());
}

// Calls given nothing to work on answer at once and never reach the database.
TEST_F(DiscountApplicationsDaoTest, EmptyListsRunNoStatement) {
    PricingSilentExecutor silent;
    EXPECT_THAT(ApplicationsDao::getForOrderIds(silent, {}), IsEmpty());
    EXPECT_EQ(ApplicationsDao::deleteByIds(silent, clock, {}), 0);
    EXPECT_EQ(ApplicationsDao::setApprover(silent, clock, "boss", {}), 0);
    EXPECT_NO_THROW(ApplicationsDao::upsertMultiple(silent, {}));
}

// A change that cannot reach the outbox is not stored either.
TEST_F(DiscountApplicationsDaoTest, AWriteWhoseOutboxCaptureFailsIsNotStored) {
    application("a1");
    refuseOutboxWrites();
    {
        auto task = database.write(&ApplicationsDao::deleteById, std::cref(static_cast<const Clock&>(clock)), std::string("a1"));
        EXPECT_ANY_THROW(brelo::testing::wait(std::move(task)));
    }
    {
        const std::vector<db::DiscountApplication> rows{applicationRow("a2"), applicationRow("a3")};
        auto task = database.write(&ApplicationsDao::upsertMultiple, rows);
        EXPECT_ANY_THROW(brelo::testing::wait(std::move(task)));
    }
    EXPECT_EQ(storedApplication("a1"), applicationRow("a1"));
    EXPECT_FALSE(storedApplication("a2"));
    EXPECT_FALSE(storedApplication("a3"));
}

}  // namespace
}  // namespace brelo::pricing_storage
