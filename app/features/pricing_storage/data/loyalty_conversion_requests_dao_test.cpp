// The queue of loyalty conversion calls: which requests are due, how acknowledgements are
// queued again, the one staff request a customer may have in flight, the sweep at start-up
// and a stored kind the till does not know.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/data/loyalty_conversion_requests_dao.h"

#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using Dao = LoyaltyConversionRequestsDao;
using Kind = db::LoyaltyConversionRequestKind;
using Status = db::LoyaltyConversionRequestStatus;

constexpr std::int64_t kQueueDay = 86'400'000'000LL;
constexpr std::int64_t kQueueNow = 1'800'000'000'000'000LL;

struct RequestSeed {
    std::string id;
    Kind kind = Kind::staff;
    Status status = Status::sending;
    std::optional<std::int64_t> createdAt = kQueueNow - kQueueDay;
    std::optional<std::int64_t> updatedAt = kQueueNow - kQueueDay;
    std::optional<std::int64_t> nextAttemptAt;
    std::string customerId = "cust-1";
    std::optional<std::string> serverConversionId;
};

class LoyaltyConversionRequestsDaoTest : public db::daos::testing::DaoTest {
protected:
    void request(const RequestSeed& given) {
        auto row = db::LoyaltyConversionRequestsCompanion::insert(given.id, given.kind, given.customerId, given.status);
        row.createdAt = given.createdAt;
        row.updatedAt = given.updatedAt;
        row.nextAttemptAt = given.nextAttemptAt;
        row.serverConversionId = given.serverConversionId;
        seed(row);
    }
    std::optional<Dao::Request> find(const std::string& id) {
        return brelo::testing::wait(database.read(&Dao::findById, id));
    }
    std::vector<std::string> dueIds(std::int64_t now) {
        std::vector<std::string> ids;
        for (const auto& r : brelo::testing::wait(database.read(&Dao::due, now))) ids.push_back(r.id);
        return ids;
    }
    DatabaseLoyaltyConversionRequestsDao dao{testDatabase.shared()};
};

TEST_F(LoyaltyConversionRequestsDaoTest, DueArePendingRequestsWhoseNextAttemptIsNotAfterNowOldestFirst) {
    request({"at-now", Kind::staff, Status::sending, kQueueNow - 3, kQueueNow, kQueueNow});
    request({"a-micro-later", Kind::staff, Status::sending, kQueueNow - 4, kQueueNow, kQueueNow + 1});
    request({"ack-unset", Kind::autoAck, Status::ackPending, kQueueNow - 2, kQueueNow});
    request({"undated", Kind::autoAck, Status::ackPending, std::nullopt, kQueueNow});
    request({"issued", Kind::staff, Status::issued, kQueueNow - 9, kQueueNow});
    request({"acked", Kind::autoAck, Status::acked, kQueueNow - 9, kQueueNow});
    request({"dropped", Kind::staff, Status::dropped, kQueueNow - 9, kQueueNow});
    EXPECT_EQ(dueIds(kQueueNow), (std::vector<std::string>{"undated", "at-now", "ack-unset"}));
    EXPECT_EQ(dueIds(kQueueNow + 1), (std::vector<std::string>{"undated", "a-micro-later", "at-now", "ack-unset"}));
}

struct AckCase {
    const char* name;
    Status from;
};

TEST_F(LoyaltyConversionRequestsDaoTest, QueueingAnAckRevivesAFinishedRowAndLeavesAPendingOneAlone) {
    const std::vector<AckCase> cases = {
        {"acked", Status::acked}, {"dropped", Status::dropped}, {"issued", Status::issued}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("conv-") + c.name;
        request({id, Kind::autoAck, c.from, 10, 20, kQueueNow + kQueueDay, "cust-1", id});
        brelo::testing::wait(dao.scheduleRetry(id, "offline", kQueueNow + kQueueDay, 30));
        brelo::testing::wait(dao.queueAck(id, "cust-2", kQueueNow));
        const auto row = find(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->status, Status::ackPending);
        EXPECT_EQ(row->nextAttemptAt, std::nullopt);
        EXPECT_EQ(row->updatedAt, std::optional<std::int64_t>(kQueueNow));
        EXPECT_EQ(row->attempts, 1);
        EXPECT_EQ(row->lastError, std::optional<std::string>("offline"));
        EXPECT_EQ(row->customerId, "cust-1");
        EXPECT_EQ(row->createdAt, std::optional<std::int64_t>(10));
    }

    request({"pending", Kind::autoAck, Status::ackPending, 10, 20, kQueueNow + kQueueDay, "cust-1", "pending"});
    brelo::testing::wait(dao.scheduleRetry("pending", "offline", kQueueNow + kQueueDay, 30));
    const auto before = find("pending");
    brelo::testing::wait(dao.queueAck("pending", "cust-1", kQueueNow));
    EXPECT_EQ(find("pending"), before);

    brelo::testing::wait(dao.queueAck("fresh", "cust-3", kQueueNow));
    const auto fresh = find("fresh");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->kind, Kind::autoAck);
    EXPECT_EQ(fresh->status, Status::ackPending);
    EXPECT_EQ(fresh->serverConversionId, std::optional<std::string>("fresh"));
    EXPECT_EQ(fresh->attempts, 0);
    EXPECT_EQ(fresh->createdAt, std::optional<std::int64_t>(kQueueNow));
    EXPECT_TRUE(brelo::testing::wait(dao.hasQueuedSlipsFor("fresh")));
}

TEST_F(LoyaltyConversionRequestsDaoTest, AStaffRequestIsRefusedWhileAnotherOfTheCustomerIsSending) {
    EXPECT_TRUE(brelo::testing::wait(dao.insertStaff("cust-1", "r1", kQueueNow, R"({"points":100})", "staff-1")));
    EXPECT_FALSE(brelo::testing::wait(dao.insertStaff("cust-1", "r2", kQueueNow, "{}", std::nullopt)));
    EXPECT_EQ(find("r2"), std::nullopt);
    EXPECT_TRUE(brelo::testing::wait(dao.insertStaff("cust-2", "r3", kQueueNow, "{}", std::nullopt)));
    // An acknowledgement being sent does not count.
    brelo::testing::wait(dao.queueAck("conv-9", "cust-4", kQueueNow));
    EXPECT_TRUE(brelo::testing::wait(dao.insertStaff("cust-4", "r4", kQueueNow, "{}", std::nullopt)));

    const auto r1 = find("r1");
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->kind, Kind::staff);
    EXPECT_EQ(r1->status, Status::sending);
    EXPECT_EQ(r1->staffUserId, std::optional<std::string>("staff-1"));
    EXPECT_EQ(r1->requestBody, std::optional<std::string>(R"({"points":100})"));
    EXPECT_EQ(r1->attempts, 0);
    EXPECT_EQ(r1->createdAt, r1->updatedAt);

    // Once the first is issued (or dropped) the customer may ask again.
    EXPECT_EQ(brelo::testing::wait(dao.markIssued("r1", kQueueNow + 5, "{\"ok\":1}", "conv-1")), 1);
    EXPECT_TRUE(brelo::testing::wait(dao.insertStaff("cust-1", "r5", kQueueNow, "{}", std::nullopt)));
    EXPECT_EQ(brelo::testing::wait(dao.markDropped("r5", "refused", kQueueNow + 6)), 1);
    EXPECT_TRUE(brelo::testing::wait(dao.insertStaff("cust-1", "r6", kQueueNow, "{}", std::nullopt)));
    // An id already stored fails, and the transaction leaves nothing behind.
    EXPECT_THROW(brelo::testing::wait(dao.insertStaff("cust-7", "r1", kQueueNow, "{}", std::nullopt)), std::exception);
    EXPECT_FALSE(brelo::testing::wait(dao.hasSendingFor("cust-7")));
}

TEST_F(LoyaltyConversionRequestsDaoTest, StatusChangesWriteTheirColumnsAndAnswerTheRowsChanged) {
    request({"r1", Kind::staff, Status::sending, 10, 20});
    EXPECT_EQ(brelo::testing::wait(dao.scheduleRetry("r1", "timeout", 500, 40)), 1);
    EXPECT_EQ(brelo::testing::wait(dao.scheduleRetry("r1", "again", 600, 50)), 1);
    auto row = find("r1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->attempts, 2);
    EXPECT_EQ(row->nextAttemptAt, std::optional<std::int64_t>(600));
    EXPECT_EQ(row->lastError, std::optional<std::string>("again"));
    EXPECT_EQ(row->updatedAt, std::optional<std::int64_t>(50));
    EXPECT_EQ(row->status, Status::sending);

    EXPECT_EQ(brelo::testing::wait(dao.markIssued("r1", 70, "{\"vouchers\":[]}", "conv-1")), 1);
    row = find("r1");
    EXPECT_EQ(row->status, Status::issued);
    EXPECT_EQ(row->serverConversionId, std::optional<std::string>("conv-1"));
    EXPECT_EQ(row->nextAttemptAt, std::nullopt);
    EXPECT_EQ(row->lastError, std::nullopt);
    EXPECT_EQ(row->attempts, 2);
    EXPECT_TRUE(brelo::testing::wait(dao.hasQueuedSlipsFor("conv-1")));
    EXPECT_FALSE(brelo::testing::wait(dao.hasQueuedSlipsFor("conv-2")));

    for (const auto& missing : {"nobody"}) {
        EXPECT_EQ(brelo::testing::wait(dao.markAcked(missing, 1)), 0);
        EXPECT_EQ(brelo::testing::wait(dao.markDropped(missing, "x", 1)), 0);
        EXPECT_EQ(brelo::testing::wait(dao.scheduleRetry(missing, "x", 1, 1)), 0);
    }
}

TEST_F(LoyaltyConversionRequestsDaoTest, QueuedSlipsAreAnAckInAnyStatusOrARequestPastSending) {
    request({"ack-dropped", Kind::autoAck, Status::dropped, 1, 1, std::nullopt, "c", "conv-a"});
    request({"staff-sending", Kind::staff, Status::sending, 1, 1, std::nullopt, "c", "conv-b"});
    request({"staff-dropped", Kind::staff, Status::dropped, 1, 1, std::nullopt, "c", "conv-c"});
    request({"staff-acked", Kind::staff, Status::acked, 1, 1, std::nullopt, "c", "conv-d"});
    const std::vector<std::pair<const char*, bool>> cases = {
        {"conv-a", true}, {"conv-b", false}, {"conv-c", false}, {"conv-d", true}, {"conv-z", false}};
    for (const auto& [conversion, queued] : cases) {
        EXPECT_EQ(brelo::testing::wait(dao.hasQueuedSlipsFor(conversion)), queued) << conversion;
    }
}

TEST_F(LoyaltyConversionRequestsDaoTest, TheSweepGivesUpOldPendingRequestsAndPurgesOldFinishedOnes) {
    const std::int64_t giveUpBefore = kQueueNow - 7 * kQueueDay;
    const std::int64_t purgeBefore = kQueueNow - 30 * kQueueDay;
    request({"stale-staff", Kind::staff, Status::sending, giveUpBefore - 1, giveUpBefore - 1});
    request({"stale-ack", Kind::autoAck, Status::ackPending, giveUpBefore - 1, giveUpBefore - 1});
    request({"recent", Kind::staff, Status::sending, giveUpBefore, giveUpBefore, std::nullopt, "c2"});
    request({"uncreated", Kind::staff, Status::sending, std::nullopt, purgeBefore - 1, std::nullopt, "c3"});
    request({"old-issued", Kind::staff, Status::issued, purgeBefore - 9, purgeBefore - 1});
    request({"old-acked", Kind::autoAck, Status::acked, purgeBefore - 9, purgeBefore - 1});
    request({"old-dropped", Kind::staff, Status::dropped, purgeBefore - 9, purgeBefore - 1});
    request({"edge-dropped", Kind::staff, Status::dropped, purgeBefore - 9, purgeBefore});
    request({"unupdated", Kind::staff, Status::dropped, purgeBefore - 9, std::nullopt});

    auto givenUp = brelo::testing::wait(dao.sweep(purgeBefore, kQueueNow, giveUpBefore));
    std::sort(givenUp.begin(), givenUp.end());
    EXPECT_EQ(givenUp, (std::vector<std::string>{"stale-ack", "stale-staff"}));
    const auto stale = find("stale-staff");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, Status::dropped);
    EXPECT_EQ(stale->lastError, std::optional<std::string>("gave up: no answer"));
    EXPECT_EQ(stale->updatedAt, std::optional<std::int64_t>(kQueueNow));
    for (const char* kept : {"recent", "uncreated", "edge-dropped", "unupdated", "stale-ack"}) {
        EXPECT_TRUE(find(kept)) << kept;
    }
    for (const char* purged : {"old-issued", "old-acked", "old-dropped"}) EXPECT_FALSE(find(purged)) << purged;
    EXPECT_EQ(find("uncreated")->status, Status::sending);

    // Nothing left to give up: an empty answer, and the drops of the first sweep are purged by
    // the first sweep whose purge cut-off lies after them (30 days on).
    const std::int64_t later = kQueueNow + 30 * kQueueDay + 1;
    EXPECT_TRUE(brelo::testing::wait(dao.sweep(kQueueNow, later, giveUpBefore)).empty());
    EXPECT_TRUE(find("stale-staff"));
    EXPECT_TRUE(brelo::testing::wait(dao.sweep(kQueueNow + 1, later, giveUpBefore)).empty());
    EXPECT_FALSE(find("stale-staff"));
    EXPECT_FALSE(find("stale-ack"));
    EXPECT_TRUE(find("unupdated"));
}

TEST_F(LoyaltyConversionRequestsDaoTest, TheStaffWatchShowsSendingAndRecentlyIssuedRequestsLatestFirst) {
    request({"sending-old", Kind::staff, Status::sending, 1, 5});
    request({"issued-recent", Kind::staff, Status::issued, 1, 100});
    request({"issued-edge", Kind::staff, Status::issued, 1, 50});
    request({"issued-old", Kind::staff, Status::issued, 1, 49});
    request({"dropped", Kind::staff, Status::dropped, 1, 200});
    request({"ack", Kind::autoAck, Status::ackPending, 1, 300});
    request({"other", Kind::staff, Status::sending, 1, 400, std::nullopt, "cust-2"});
    std::vector<std::vector<std::string>> seen;
    auto handle = dao.watchStaffFor("cust-1", 50, [&](const std::vector<Dao::Request>& list) {
        std::vector<std::string> ids;
        for (const auto& r : list) ids.push_back(r.id);
        seen.push_back(ids);
    });
    brelo::testing::processEventsUntil([&] { return !seen.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), (std::vector<std::string>{"issued-recent", "issued-edge", "sending-old"}));
    brelo::testing::wait(dao.markDropped("sending-old", "refused", 500));
    brelo::testing::processEventsUntil([&] { return seen.size() >= 2; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), (std::vector<std::string>{"issued-recent", "issued-edge"}));
}

TEST_F(LoyaltyConversionRequestsDaoTest, AStoredKindOrStatusThatIsNoMemberNameFailsTheRead) {
    sql("INSERT INTO loyalty_conversion_requests (id, kind, customer_id, status) VALUES "
        "('bad-kind', 'Staff', 'c', 'sending'), ('bad-status', 'staff', 'c', 'ack_pending')");
    EXPECT_THROW(find("bad-kind"), std::exception);
    EXPECT_THROW(find("bad-status"), std::exception);
    EXPECT_THROW(dueIds(kQueueNow), std::exception);
}

}  // namespace
}  // namespace brelo::pricing_storage
