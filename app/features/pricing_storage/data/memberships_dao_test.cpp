// Memberships, plans and cards as the till reads them, and the segment members they make: which
// membership is live at a moment, which one the summary shows with which card, the variants,
// discounts and checkout fields plans name, and the members of `customer_segment_members`.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/data/memberships_dao.h"

#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace brelo::pricing_storage {
namespace {

// Counts the selects that reach the database.
class MembershipSelectCounter final : public db::Interceptor {
public:
    db::Rows runSelect(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        ++selects;
        return next.runSelect(sql, args);
    }
    std::atomic<int> selects = 0;
};

using db::daos::testing::id26;

constexpr std::int64_t kMembershipHour = 3'600'000'000LL;
constexpr std::int64_t kMembershipDay = 24 * kMembershipHour;

std::int64_t systemNowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct PlanSeed {
    std::string id;
    std::string name = "Plan";
    std::optional<std::int64_t> memberSegmentId;
    bool deleted = false;
    std::optional<std::int64_t> variantId;
    std::optional<std::int64_t> discountId;
    std::optional<std::int64_t> cardNoFieldId;
    std::string status = "published";
};

struct MembershipSeed {
    std::string id;
    std::string userId;
    std::string planId;
    std::string status = "active";
    std::optional<std::int64_t> enrolledAt;
    std::optional<std::int64_t> expiresAt;
    bool deleted = false;
};

class MembershipsDaoTest : public db::daos::testing::DaoTest {
protected:
    void plan(const PlanSeed& given) {
        auto row = db::MembershipPlansCompanion::insert(given.id, given.name, given.status, "manual");
        row.memberSegmentId = given.memberSegmentId;
        row.variantId = given.variantId;
        row.discountId = given.discountId;
        row.cardNoCheckoutFieldId = given.cardNoFieldId;
        if (given.deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row);
    }
    void membership(const MembershipSeed& given) {
        auto row = db::MembershipsCompanion::insert(given.id, given.userId, given.planId, given.status);
        row.enrolledAt = given.enrolledAt;
        row.expiresAt = given.expiresAt;
        if (given.deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row);
    }
    void card(const std::string& id, const std::string& membershipId, const std::string& status,
              std::optional<std::string> cardNo, std::optional<std::int64_t> createdAt) {
        auto row = db::MembershipCardsCompanion::insert(id, membershipId, status, cardNo);
        row.createdAt = createdAt;
        seed(row);
    }
    void segment(std::int64_t id, bool deleted = false) {
        auto row = db::CustomerSegmentsCompanion::insert(id, "Segment " + std::to_string(id));
        if (deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row);
    }
    void link(const std::string& id, std::int64_t segmentId, const std::string& type, const std::string& memberId) {
        seed(db::SegmentablesCompanion::insert(id, segmentId, type, memberId));
    }
    void discount(std::int64_t id, std::optional<std::int64_t> active, std::optional<std::int64_t> automatic,
                  bool deleted = false) {
        auto row = db::DiscountsCompanion::insert(id, std::optional<std::string>("M" + std::to_string(id)),
                                                  std::optional<std::string>("Members"),
                                                  std::optional<db::DiscountTypeEnum>(db::DiscountTypeEnum::percentage));
        row.active = active;
        row.automatic = automatic;
        if (deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row);
    }

    // The rows of the segment view, as (member type, member id, segment id).
    std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> members() {
        return brelo::testing::wait(database.read([](db::Executor& executor) {
            std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> out;
            const auto rows = executor.runSelect(
                "SELECT member_type, member_id, customer_segment_id FROM customer_segment_members "
                "ORDER BY member_type, member_id, customer_segment_id",
                {});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                db::RowView row(rows, i);
                const auto& segmentId = row["customer_segment_id"];
                out.emplace_back(db::readText(row["member_type"]), db::readText(row["member_id"]),
                                 db::isNull(segmentId) ? std::nullopt
                                                       : std::optional<std::string>(db::readText(segmentId)));
            }
            return out;
        }));
    }
    bool isMember(const std::string& userId, const std::string& segmentId) {
        for (const auto& [type, id, segment] : members()) {
            if (type == "user" && id == userId && segment == segmentId) return true;
        }
        return false;
    }

    template <typename Fn, typename... Args>
    auto query(Fn fn, Args... args) {
        return brelo::testing::wait(database.read(fn, std::move(args)...));
    }
};

// One membership per case, of its own plan whose live members join segment 7 (8 for the
// deleted segment); the view reads SQLite's clock, which is never before `now`.
struct LiveCase {
    const char* name;
    std::function<void(PlanSeed&, MembershipSeed&, std::int64_t now)> adjust;
    bool live;    // hasActiveMembership at now
    bool member;  // a row of the segment view
};

TEST_F(MembershipsDaoTest, LiveMembershipsAtAMomentAndTheSegmentMembersTheyMake) {
    const std::int64_t now = systemNowMicros();
    segment(7);
    segment(8, /*deleted=*/true);
    const std::vector<LiveCase> cases = {
        {"open-ended", [](auto&, auto&, auto) {}, true, true},
        {"expires in an hour", [](auto&, auto& m, auto t) { m.expiresAt = t + kMembershipHour; }, true, true},
        {"expires now", [](auto&, auto& m, auto t) { m.expiresAt = t; }, false, false},
        {"expired an hour ago", [](auto&, auto& m, auto t) { m.expiresAt = t - kMembershipHour; }, false, false},
        {"status Active", [](auto&, auto& m, auto) { m.status = "Active"; }, false, false},
        {"status expired", [](auto&, auto& m, auto) { m.status = "expired"; }, false, false},
        {"membership deleted", [](auto&, auto& m, auto) { m.deleted = true; }, false, false},
        {"enrolled tomorrow", [](auto&, auto& m, auto t) { m.enrolledAt = t + kMembershipDay; }, true, true},
        {"plan deleted", [](auto& p, auto&, auto) { p.deleted = true; }, true, false},
        {"plan names no segment", [](auto& p, auto&, auto) { p.memberSegmentId.reset(); }, true, false},
        {"plan in any status", [](auto& p, auto&, auto) { p.status = "archived"; }, true, true},
        {"segment deleted", [](auto& p, auto&, auto) { p.memberSegmentId = 8; }, true, false},
        {"segment not stored", [](auto& p, auto&, auto) { p.memberSegmentId = 9; }, true, true},
        {"plan not stored", [](auto& p, auto&, auto) { p.id = id26("GONE"); }, true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string user = "user-" + std::to_string(i);
        PlanSeed p{id26("P" + std::to_string(i))};
        p.memberSegmentId = 7;
        MembershipSeed m{id26("M" + std::to_string(i)), user, ""};
        cases[i].adjust(p, m, now);
        m.planId = p.id;
        if (p.id != id26("GONE")) plan(p);
        membership(m);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string user = "user-" + std::to_string(i);
        EXPECT_EQ(query(&MembershipsDao::hasActiveMembership, now, user, std::optional<std::string>()), cases[i].live);
        bool member = false;
        for (const auto& [type, id, segment] : members()) member = member || id == user;
        EXPECT_EQ(member, cases[i].member);
    }
}

TEST_F(MembershipsDaoTest, ThePlanFilterOfTheLiveTestNamesOnePlan) {
    plan({id26("A")});
    plan({id26("B")});
    membership({id26("M1"), "u1", id26("A")});
    membership({id26("M2"), "u1", id26("B")});
    membership({id26("M3"), "u1", id26("C"), "expired"});
    const auto has = [&](std::optional<std::string> planId) {
        return query(&MembershipsDao::hasActiveMembership, std::int64_t{1}, std::string("u1"), std::move(planId));
    };
    EXPECT_TRUE(has(std::nullopt));
    EXPECT_TRUE(has(id26("A")));
    EXPECT_TRUE(has(id26("B")));
    EXPECT_FALSE(has(id26("C")));
    EXPECT_FALSE(query(&MembershipsDao::hasActiveMembership, std::int64_t{1}, std::string("u2"),
                       std::optional<std::string>()));
}

TEST_F(MembershipsDaoTest, TheSegmentViewUnitesLinksAndLiveMembershipsWithTheSegmentAsDecimalText) {
    segment(7);
    segment(30);
    link(id26("L1"), 7, "user", "u1");
    link(id26("L2"), 7, "company", "c1");
    link(id26("L3"), 12, "user", "u2");  // its segment is not stored: still a member
    link(id26("L4"), 7, "team", "t1");   // listed, though no price query matches it
    plan({id26("P"), "Gold", 7});
    membership({id26("M1"), "u1", id26("P")});  // also linked: the row appears twice
    membership({id26("M2"), "c1", id26("P")});  // a membership always makes a "user" member
    using Row = std::tuple<std::string, std::string, std::optional<std::string>>;
    EXPECT_EQ(members(), (std::vector<Row>{{"company", "c1", "7"},
                                           {"team", "t1", "7"},
                                           {"user", "c1", "7"},
                                           {"user", "u1", "7"},
                                           {"user", "u1", "7"},
                                           {"user", "u2", "12"}}));

    // Retiring segment 7 removes its linked and its plan members; the links stay stored.
    db::CustomerSegmentsCompanion retire;
    retire.deletedAt = std::optional<std::int64_t>(5);
    run([&](db::Executor& executor) { return db::update(executor, retire, "id = ?", {std::int64_t{7}}); });
    EXPECT_EQ(members(), (std::vector<Row>{{"user", "u2", "12"}}));
    const auto links = brelo::testing::wait(
        database.read([](db::Executor& executor) { return db::select<db::SegmentablesTable>(executor); }));
    EXPECT_EQ(links.size(), 4u);
}

// The memberships of one user, and the plan name the summary shows.
struct SummaryCase {
    const char* name;
    std::vector<MembershipSeed> memberships;  // plan ids: "A" (undeleted), "D" (deleted)
    std::optional<std::string> shows;         // the tail of the membership shown, or none
    std::optional<std::string> status = std::nullopt;
};

TEST_F(MembershipsDaoTest, TheSummaryRanksLiveFirstThenLatestExpiryThenLatestEnrolment) {
    constexpr std::int64_t t = 1'800'000'000'000'000LL;
    const std::string a = id26("A");
    const std::string d = id26("D");
    // The tail names the membership; its one card carries the tail as its number.
    const auto m = [](std::string tail, std::string planId, std::string status, std::optional<std::int64_t> expires,
                      std::optional<std::int64_t> enrolled = std::nullopt) {
        return MembershipSeed{tail, "", std::move(planId), std::move(status), enrolled, expires};
    };
    const std::vector<SummaryCase> cases = {
        {"next month's expiry before none",
         {m("OPEN", a, "active", std::nullopt), m("MONTH", a, "active", t + 30 * kMembershipDay)},
         "MONTH"},
        {"a live one before a later dated one that is not live",
         {m("LIVE", a, "active", std::nullopt), m("EXP", a, "expired", t + 300 * kMembershipDay)},
         "LIVE"},
        {"active but past its expiry ranks with the others and keeps its status",
         {m("PAST", a, "active", t - kMembershipDay), m("REV", a, "revoked", t - 2 * kMembershipDay)},
         "PAST",
         "active"},
        {"expiring exactly now is not live",
         {m("NOW", a, "active", t), m("LATER", a, "expired", t + kMembershipDay)},
         "LATER"},
        {"among the others the latest expiry",
         {m("OLD", a, "expired", t - 9 * kMembershipDay), m("NEW", a, "revoked", t - kMembershipDay)},
         "NEW",
         "revoked"},
        {"same expiry: the latest enrolment, none last",
         {m("E1", a, "expired", t - kMembershipDay, t - 90 * kMembershipDay),
          m("E2", a, "expired", t - kMembershipDay, t - 30 * kMembershipDay),
          m("E3", a, "expired", t - kMembershipDay)},
         "E2"},
        {"a deleted plan is skipped even when live",
         {m("GONE", d, "active", std::nullopt), m("KEPT", a, "expired", t - kMembershipDay)},
         "KEPT"},
        {"a deleted membership is skipped",
         {MembershipSeed{"DEL", "", a, "active", std::nullopt, std::nullopt, true},
          m("KEPT", a, "expired", t - kMembershipDay)},
         "KEPT"},
        {"only deleted plans: none", {m("GONE", d, "active", std::nullopt)}, std::nullopt},
        {"no membership: none", {}, std::nullopt},
    };
    plan({a, "Gold"});
    plan({d, "Old", std::nullopt, true});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (auto given : cases[i].memberships) {
            const std::string tail = given.id;
            given.userId = "user-" + std::to_string(i);
            given.id = id26(std::to_string(i) + tail);
            membership(given);
            card(id26("C" + std::to_string(i) + tail), given.id, "active", tail, 1);
        }
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto summary =
            query(&MembershipsDao::getMembershipSummaryForUser, t, std::string("user-" + std::to_string(i)));
        ASSERT_EQ(summary.has_value(), cases[i].shows.has_value());
        if (!summary) continue;
        EXPECT_EQ(summary->cardNo, cases[i].shows);
        for (const auto& given : cases[i].memberships) {
            if (given.id == *cases[i].shows) {
                EXPECT_EQ(summary->expiresAt, given.expiresAt);
            }
        }
        EXPECT_EQ(summary->planName, std::optional<std::string>("Gold"));
        if (cases[i].status) {
            EXPECT_EQ(summary->status, cases[i].status);
        }
    }
}

TEST_F(MembershipsDaoTest, TheSummaryCardIsAnActiveOneBeforeOthersThenTheNewestUsedAsStored) {
    plan({id26("A"), "Gold"});
    const auto member = [&](const std::string& user, const std::string& tail) {
        membership({id26(tail), user, id26("A")});
        return id26(tail);
    };
    const auto cardOf = [&](const std::string& user) {
        const auto summary = query(&MembershipsDao::getMembershipSummaryForUser, std::int64_t{1}, user);
        return summary ? summary->cardNo : std::optional<std::string>("<no summary>");
    };
    const auto m1 = member("u1", "M1");
    card(id26("C11"), m1, "active", "OLD-ACTIVE", 100);
    card(id26("C12"), m1, "blocked", "NEW-BLOCKED", 900);
    const auto m2 = member("u2", "M2");
    card(id26("C21"), m2, "active", "OLDER", 100);
    card(id26("C22"), m2, "active", "NEWER", 200);
    card(id26("C23"), m2, "active", "UNDATED", std::nullopt);
    const auto m3 = member("u3", "M3");
    card(id26("C31"), m3, "active", "", 100);
    member("u4", "M4");

    EXPECT_EQ(cardOf("u1"), "OLD-ACTIVE");
    EXPECT_EQ(cardOf("u2"), "NEWER");
    EXPECT_EQ(cardOf("u3"), "");
    EXPECT_EQ(cardOf("u4"), std::nullopt);
    // The badge list leaves out a card without a number.
    const auto cards = query(&MembershipsDao::getCardsForMemberships, std::vector<std::string>{m1, m3, m3});
    std::vector<std::string> numbers;
    for (const auto& c : cards) numbers.push_back(*c.cardNo);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"NEW-BLOCKED", "OLD-ACTIVE"}));
}

TEST_F(MembershipsDaoTest, TheMembershipsOfUsersAreTheUndeletedOnesInAnyStatus) {
    membership({id26("M1"), "u1", id26("A"), "expired"});
    membership({id26("M2"), "u1", id26("A"), "active", std::nullopt, std::nullopt, true});
    membership({id26("M3"), "u2", id26("A")});
    membership({id26("M4"), "u3", id26("A")});
    auto found = query(&MembershipsDao::getMembershipsForUsers, std::vector<std::string>{"u1", "u2", "u2", "u9"});
    std::vector<std::string> ids;
    for (const auto& row : found) ids.push_back(row.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{id26("M1"), id26("M3")}));
}

TEST(MembershipsDaoEmptyListTest, EmptyIdListsAnswerEmptyWithoutAStatement) {
    auto counter = std::make_shared<MembershipSelectCounter>();
    brelo::testing::TestDatabaseOptions options;
    options.statementLog = counter;
    brelo::testing::TestDatabase testDatabase(options);
    DatabaseMembershipsDao dao(testDatabase.shared());
    const int before = counter->selects;
    EXPECT_TRUE(brelo::testing::wait(dao.getMembershipsForUsers({})).empty());
    EXPECT_TRUE(brelo::testing::wait(dao.getCardsForMemberships({})).empty());
    EXPECT_TRUE(brelo::testing::wait(testDatabase.database().read(&MembershipsDao::getMembershipsForUsers,
                                                                  std::vector<std::string>{}))
                    .empty());
    EXPECT_EQ(counter->selects, before);
    EXPECT_FALSE(brelo::testing::wait(dao.getMembershipsForUsers({"u1"})).size());
    EXPECT_GT(counter->selects, before);  // the counter sees the reads it should
}

TEST_F(MembershipsDaoTest, PlansInAnyStatusNameVariantsDiscountsAndCardFieldsOnceUnlessDeleted) {
    discount(1, 1, 1);
    discount(2, 1, 0);                          // not automatic
    discount(3, 1, std::nullopt);               // automatic unknown
    discount(4, std::nullopt, 1);               // active unknown
    discount(5, 1, 1, /*deleted=*/true);
    plan({id26("A"), "A", std::nullopt, false, 10, 1, 100, "draft"});
    plan({id26("B"), "B", std::nullopt, false, 10, 1, 100});
    plan({id26("C"), "C", std::nullopt, false, 11, 2, 101});
    plan({id26("D"), "D", std::nullopt, false, std::nullopt, 3, std::nullopt});
    plan({id26("E"), "E", std::nullopt, false, std::nullopt, 4});
    plan({id26("F"), "F", std::nullopt, false, std::nullopt, 5});
    plan({id26("G"), "G", std::nullopt, true, 12, 1, 102});  // deleted
    plan({id26("H"), "H", std::nullopt, false, std::nullopt, 6});  // its discount is not stored
    using Ids = MembershipsDao::Ids;
    EXPECT_EQ(query(&MembershipsDao::getMembershipVariantIds), (Ids{10, 11}));
    EXPECT_EQ(query(&MembershipsDao::getAllAutomaticMembershipDiscountIds), (Ids{1}));
    EXPECT_EQ(query(&MembershipsDao::getMembershipCardNoCheckoutFieldIds), (Ids{100, 101}));
}

TEST_F(MembershipsDaoTest, AnyPlanMeansAnUndeletedOne) {
    EXPECT_FALSE(query(&MembershipsDao::hasAnyMembershipPlan));
    plan({id26("G"), "G", std::nullopt, true});
    EXPECT_FALSE(query(&MembershipsDao::hasAnyMembershipPlan));
    plan({id26("A")});
    EXPECT_TRUE(query(&MembershipsDao::hasAnyMembershipPlan));
}

TEST_F(MembershipsDaoTest, TheVariantWatchEmitsTheWholeSetAtOnceAndAfterEveryPlanChange) {
    plan({id26("A"), "A", std::nullopt, false, 10});
    DatabaseMembershipsDao dao(testDatabase.shared());
    std::vector<MembershipsDao::Ids> seen;
    auto handle = dao.watchMembershipVariantIds([&](const MembershipsDao::Ids& ids) { seen.push_back(ids); });
    const auto waitFor = [&](std::size_t count) {
        brelo::testing::processEventsUntil([&] { return seen.size() >= count; });
        ASSERT_EQ(seen.size(), count);
    };
    waitFor(1);
    EXPECT_EQ(seen.back(), (MembershipsDao::Ids{10}));
    plan({id26("B"), "B", std::nullopt, false, 20});
    waitFor(2);
    EXPECT_EQ(seen.back(), (MembershipsDao::Ids{10, 20}));
    db::MembershipPlansCompanion retire;
    retire.deletedAt = std::optional<std::int64_t>(5);
    run([&](db::Executor& executor) { return db::update(executor, retire, "id = ?", {id26("A")}); });
    waitFor(3);
    EXPECT_EQ(seen.back(), (MembershipsDao::Ids{20}));
}

}  // namespace
}  // namespace brelo::pricing_storage
