// Vouchers found by a code typed at the till, read by code, listed for a customer, counted and
// issued, and the payments made with them: over a real database file with the outbox capture.

#include "app/database/daos/dao_support.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/pricing_storage/data/vouchers_dao.h"

#include "testing/process_events_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

using db::daos::testing::id26;

// Counts the selects that reach the database.
class VoucherSelectCounter final : public db::Interceptor {
public:
    db::Rows runSelect(db::Executor& next, const std::string& sql, const db::SqlArgs& args) override {
        ++selects;
        return next.runSelect(sql, args);
    }
    std::atomic<int> selects = 0;
};

struct VoucherSeed {
    std::string id;
    std::string code;
    std::optional<db::VoucherStateEnum> state = db::VoucherStateEnum::active;
    bool deleted = false;
    std::optional<std::string> userId;
    std::optional<std::int64_t> issuedAt;
    std::optional<std::string> sourceOrderableId;
    std::optional<std::string> refundTransactionId;
};

class VouchersDaoTest : public db::daos::testing::DaoTest {
protected:
    void voucher(const VoucherSeed& given) {
        auto row = db::VouchersCompanion::insert(given.code, 5000, 5000, "EUR", given.id, given.state);
        row.userId = given.userId;
        row.issuedAt = given.issuedAt;
        row.sourceOrderableId = given.sourceOrderableId;
        row.refundTransactionId = given.refundTransactionId;
        if (given.deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row);
    }
    std::optional<VoucherModel> findEntered(const std::string& entered) {
        return brelo::testing::wait(database.read(&VouchersDao::findByEnteredCode, entered));
    }
    std::vector<db::Voucher> storedVouchers() {
        return brelo::testing::wait(
            database.read([](db::Executor& executor) { return db::select<db::VouchersTable>(executor); }));
    }
};

struct EnteredCase {
    const char* entered;
    std::optional<std::string> foundId;  // none: nothing found
};

TEST_F(VouchersDaoTest, AnEnteredCodeFindsTheOneLiveVoucherItDesignates) {
    voucher({"gift", "GIFT-ABCD-1234"});
    voucher({"loyal", "L-ABCDEFGHJK"});
    voucher({"digits", "L-0011ABCDEF"});
    voucher({"dup1", "DUP-1"});
    voucher({"dup2", "DUP-1"});
    voucher({"solo", "SOLO-1"});
    voucher({"solo-gone", "SOLO-1", db::VoucherStateEnum::active, /*deleted=*/true});
    voucher({"gone", "GONE-1", db::VoucherStateEnum::active, /*deleted=*/true});
    voucher({"dash", "AB-12"});
    voucher({"plain", "AB12"});
    voucher({"void", "VOID-1", db::VoucherStateEnum::voided});
    voucher({"lower", "gift-lower/7"});
    voucher({"wild", "50%_off\\x"});
    voucher({"long", std::string(30000, 'Q')});
    const std::string typedLong(30000, 'q');
    const std::string typedLonger(30001, 'q');
    const std::vector<EnteredCase> cases = {
        {"GIFT-ABCD-1234", "gift"},
        {"  GIFT-ABCD-1234\t", "gift"},
        {"gift abcd 1234", "gift"},
        {"giftabcd1234", "gift"},
        {"gift/abcd/1234", "gift"},
        {"L-ABCDEFGHJK", "loyal"},
        {"l-abcdefghjk", "loyal"},
        {"L ABCDEFGHJK", "loyal"},
        {"L/ABCDEFGHJK", "loyal"},
        {"LABCDEFGHJK", "loyal"},
        {"L-OOIL ABCDEF", "digits"},  // O, O, I, L after a separator: 0, 0, 1, 1
        {"l/ooilabcdef", "digits"},
        {"LOOILABCDEF", std::nullopt},  // no separator after the L: read as typed
        {"DUP-1", std::nullopt},        // two live vouchers: ambiguous at every step
        {"dup 1", std::nullopt},
        {"SOLO-1", "solo"},             // a deleted twin does not make it ambiguous
        {"GONE-1", std::nullopt},
        {"AB-12", "dash"},              // the exact code wins before the ambiguous match key
        {"AB12", "plain"},
        {"ab 12", std::nullopt},
        {"VOID-1", "void"},             // found whatever its state
        {"NOPE", std::nullopt},
        {"GIFT LOWER 7", "lower"},      // stored in lower case
        {"50% _OFF\\X", "wild"},        // "%", "_" and "\\" stand for themselves
        {"%", std::nullopt},
        {"_", std::nullopt},
        {"50%", std::nullopt},
        {"q", std::nullopt},
        {typedLong.c_str(), "long"},      // a key too long for a LIKE pattern
        {typedLonger.c_str(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        const auto found = findEntered(c.entered);
        ASSERT_EQ(found.has_value(), c.foundId.has_value());
        if (found) {
            EXPECT_EQ(found->id, c.foundId);
        }
    }
    const auto voided = findEntered("VOID-1");
    ASSERT_TRUE(voided);
    EXPECT_FALSE(voided->isRedeemable());
}

TEST(VouchersDaoStatementTest, ATextOfBlanksOrSeparatorsOnlyAnswersNoneWithoutAStatement) {
    auto counter = std::make_shared<VoucherSelectCounter>();
    brelo::testing::TestDatabaseOptions options;
    options.statementLog = counter;
    brelo::testing::TestDatabase testDatabase(options);
    DatabaseVouchersDao dao(testDatabase.shared());
    const int before = counter->selects;
    for (const char* entered : {"", "   ", " - / -", "\t/\t"}) {
        SCOPED_TRACE(entered);
        EXPECT_EQ(brelo::testing::wait(dao.findByEnteredCode(entered)), std::nullopt);
    }
    EXPECT_EQ(counter->selects, before);
    EXPECT_TRUE(brelo::testing::wait(dao.getByRefundTransactionIds({})).empty());
    EXPECT_EQ(counter->selects, before);
    EXPECT_EQ(brelo::testing::wait(dao.findByEnteredCode("x")), std::nullopt);
    EXPECT_EQ(counter->selects, before + 2);  // exact and match key: "x" has no loyalty form
    EXPECT_EQ(brelo::testing::wait(dao.findByEnteredCode("l abcdefghjk")), std::nullopt);
    EXPECT_EQ(counter->selects, before + 5);  // exact, loyalty form and match key
}

TEST_F(VouchersDaoTest, ReadingByCodeIsExactAndFailsWhenTwoLiveVouchersShareIt) {
    voucher({"gift", "GIFT-1"});
    voucher({"gone", "GONE-1", db::VoucherStateEnum::active, true});
    voucher({"dup1", "DUP-1"});
    voucher({"dup2", "DUP-1"});
    EXPECT_EQ(brelo::testing::wait(database.read(&VouchersDao::getByCode, std::string("GIFT-1")))->id, "gift");
    EXPECT_EQ(brelo::testing::wait(database.read(&VouchersDao::getByCode, std::string("gift-1"))), std::nullopt);
    EXPECT_EQ(brelo::testing::wait(database.read(&VouchersDao::getByCode, std::string("GONE-1"))), std::nullopt);
    EXPECT_THROW(brelo::testing::wait(database.read(&VouchersDao::getByCode, std::string("DUP-1"))),
                 db::daos::TooManyRowsException);
}

TEST_F(VouchersDaoTest, AnIssuedVoucherGetsANewLowerCaseUlidUnlessItHasAnIdAndReachesTheOutbox) {
    DatabaseVouchersDao dao(testDatabase.shared());
    VoucherModel issued;
    issued.code = "GIFT-9";
    issued.originalAmount = 2500;
    issued.remainingBalance = 2500;
    issued.currency = "EUR";
    issued.state = db::VoucherStateEnum::active;
    issued.issuedAt = issued.createdAt = issued.updatedAt = 77;
    issued.offlineSyncRevokedAt = 99;  // the cloud sync's own column: never written here
    brelo::testing::wait(dao.insert(issued));
    auto named = issued;
    named.id = "given-id";
    named.code = "GIFT-10";
    brelo::testing::wait(dao.insert(named));
    EXPECT_THROW(brelo::testing::wait(dao.insert(named)), std::exception);

    auto stored = storedVouchers();
    ASSERT_EQ(stored.size(), 2u);
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.code == "GIFT-9" && b.code != a.code; });
    ASSERT_EQ(stored[0].code, "GIFT-9");
    EXPECT_EQ(stored[1].id, "given-id");
    const std::string& made = stored[0].id;
    EXPECT_EQ(made.size(), 26u);
    EXPECT_TRUE(std::none_of(made.begin(), made.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << made;
    auto expected = issued;
    expected.id = made;
    expected.offlineSyncRevokedAt.reset();
    EXPECT_EQ(VoucherModel::fromVoucher(stored[0]), expected) << VoucherModel::fromVoucher(stored[0]).toString();
    EXPECT_EQ(outbox("vouchers").size(), 2u);
}

TEST_F(VouchersDaoTest, APaymentWithoutALockIsRefusedWithItsTextAndNothingIsWritten) {
    DatabaseVoucherPaymentsDao dao(testDatabase.shared());
    VoucherPaymentModel payment{std::nullopt, "v1", "", "t1", 300, 10, 20, std::nullopt};
    const std::string text =
        "VoucherPaymentModel.voucherLockId is required \u2014 BE schema marks voucher_payments.voucher_lock_id NOT "
        "NULL UNIQUE so a payment is tied to exactly one lock.";
    for (int viaJob = 0; viaJob < 2; ++viaJob) {
        try {
            if (viaJob) {
                brelo::testing::wait(database.write(&VoucherPaymentsDao::insert, payment));
            } else {
                brelo::testing::wait(dao.insert(payment));
            }
            ADD_FAILURE() << "a payment without a lock was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
    const auto count = [&] {
        return brelo::testing::wait(database.read(
            [](db::Executor& executor) { return db::select<db::VoucherPaymentsTable>(executor).size(); }));
    };
    EXPECT_EQ(count(), 0u);

    payment.voucherLockId = "lock-1";
    brelo::testing::wait(dao.insert(payment));
    const auto rows = brelo::testing::wait(
        database.read([](db::Executor& executor) { return db::select<db::VoucherPaymentsTable>(executor); }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id.size(), 26u);
    EXPECT_EQ(rows[0].voucherLockId, std::optional<std::string>("lock-1"));
    EXPECT_EQ(rows[0].amount, 300);
    EXPECT_EQ(rows[0].createdAt, std::optional<std::int64_t>(10));
    EXPECT_EQ(rows[0].updatedAt, std::optional<std::int64_t>(20));
    EXPECT_EQ(outbox("voucher_payments").size(), 1u);
}

TEST_F(VouchersDaoTest, ACustomersLoyaltyVouchersAreWatchedNewestIssueFirstUndatedLast) {
    voucher({"old", "L-0000000001", db::VoucherStateEnum::active, false, "u1", 100});
    voucher({"new", "L-0000000002", db::VoucherStateEnum::redeemed, false, "u1", 300});
    voucher({"lower", "l-0000000003", db::VoucherStateEnum::active, false, "u1", 200});
    voucher({"undated", "L-0000000004", db::VoucherStateEnum::active, false, "u1"});
    voucher({"gift", "GIFT-1", db::VoucherStateEnum::active, false, "u1", 400});
    voucher({"other", "L-0000000005", db::VoucherStateEnum::active, false, "u2", 500});
    voucher({"gone", "L-0000000006", db::VoucherStateEnum::active, true, "u1", 600});
    DatabaseVouchersDao dao(testDatabase.shared());
    std::vector<std::vector<std::string>> seen;
    auto handle = dao.watchLoyaltyVouchersFor("u1", [&](const std::vector<VoucherModel>& list) {
        std::vector<std::string> ids;
        for (const auto& v : list) ids.push_back(*v.id);
        seen.push_back(ids);
    });
    brelo::testing::processEventsUntil([&] { return seen.size() >= 1; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), (std::vector<std::string>{"new", "lower", "old", "undated"}));
    voucher({"newest", "L-0000000007", db::VoucherStateEnum::active, false, "u1", 900});
    brelo::testing::processEventsUntil([&] { return seen.size() >= 2; });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), (std::vector<std::string>{"newest", "new", "lower", "old", "undated"}));
}

TEST_F(VouchersDaoTest, CountsAndRefundReadsSeeLiveVouchersOnlyAndEachOnce) {
    voucher({"a", "A", db::VoucherStateEnum::active, false, std::nullopt, std::nullopt, "line-1", "refund-1"});
    voucher({"b", "B", db::VoucherStateEnum::voided, false, std::nullopt, std::nullopt, "line-1", "refund-2"});
    voucher({"c", "C", db::VoucherStateEnum::active, true, std::nullopt, std::nullopt, "line-1", "refund-1"});
    const auto count = [&](const std::string& line) {
        return brelo::testing::wait(database.read(&VouchersDao::countBySourceOrderableId, line));
    };
    EXPECT_EQ(count("line-1"), 2);
    EXPECT_EQ(count("line-9"), 0);
    auto found = brelo::testing::wait(database.read(&VouchersDao::getByRefundTransactionIds,
                                                    std::vector<std::string>{"refund-1", "refund-2", "refund-1", "x"}));
    std::vector<std::string> ids;
    for (const auto& v : found) ids.push_back(*v.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace brelo::pricing_storage
