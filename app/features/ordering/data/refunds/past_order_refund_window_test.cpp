// The refund window of a past order, from its payments, their fiscal receipts, the Z windows
// and this till's open Z number, over a real database.

#include "app/data/database_module.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_payments.h"
#include "app/features/ordering/data/refunds/check_past_order_refund_window_use_case.h"
#include "app/features/ordering/data/refunds/stored_refund_window_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

constexpr std::int64_t kRefundWindowTill = 7;

class RefundWindowTest : public db::daos::testing::DaoTest {
public:  // the cases' set-ups call these
    // A payment of the past order, optionally inside a Z window.
    void payment(const std::string& id, std::optional<std::string> zWindow = std::nullopt,
                 std::optional<std::string> parent = std::nullopt, bool deleted = false,
                 std::optional<std::string> otherOrder = std::nullopt,
                 db::TransactionTypeEnum type = db::TransactionTypeEnum::purchase) {
        auto row = db::TransactionsCompanion::insert(db::CurrencyEnum::euro, 1000);
        row.id = prefix + id;
        const std::string orderId = otherOrder.value_or(order);
        if (zWindow) zWindow = db::daos::testing::id26(prefix + *zWindow);
        if (parent) parent = prefix + *parent;
        row.type = std::optional<db::TransactionTypeEnum>(type);
        row.transactionType = std::optional<db::TransactionTransactionTypeEnum>(db::TransactionTransactionTypeEnum::order);
        row.transactionId = std::optional<std::string>(orderId);
        row.zWindowId = std::move(zWindow);
        row.parentId = std::move(parent);
        if (deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row);
    }
    void receipt(const std::string& transactionId, const std::string& id, std::optional<std::int64_t> device,
                 std::optional<std::int64_t> zNumber, bool deleted = false) {
        auto row = db::FiscalReceiptsCompanion::insert(prefix + id);
        row.posDeviceId = device;
        row.zReportNumber = zNumber;
        if (deleted) row.deletedAt = std::optional<std::int64_t>(1);
        seed(row, db::TransactionFiscalReceiptsCompanion::insert(prefix + "link-" + id, prefix + transactionId, prefix + id));
    }
    void zWindow(const std::string& id, bool closed) {
        auto row = db::ZWindowsCompanion::insert(db::daos::testing::id26(prefix + id), db::daos::testing::id26("printer-1"), 3);
        if (closed) row.closedAt = std::optional<std::int64_t>(2);
        seed(row);
    }
    // The Z series of this till at `counter` (Z number counter + 1 is open).
    void zCounter(std::int64_t counter) {
        db::SequencesCompanion series;
        series.id = std::optional<std::string>(prefix + "z-series");
        series.token = std::optional<std::string>(StoredRefundWindowSources::zNumberToken(till));
        db::SequenceCountersCompanion count;
        count.id = std::optional<std::string>(prefix + "z-counter");
        count.sequenceId = std::optional<std::string>(prefix + "z-series");
        count.currentValue = std::optional<std::int64_t>(counter);
        seed(series, count);
    }

    PastOrderRefundWindow window(const RefundWindowSources& sources, std::optional<std::int64_t> device) {
        return run([&](db::Executor& ex) { return CheckPastOrderRefundWindowUseCase::check(ex, sources, device, order); });
    }
    PastOrderRefundWindow window() { return window(StoredRefundWindowSources{}, till); }

    // Each case has an order, a till and ids of its own.
    std::string order = "past-1";
    std::string prefix;
    std::int64_t till = kRefundWindowTill;
};

// The stored reads, with a Z number that cannot be read.
class RefundWindowUnreadableZ final : public RefundWindowSources {
public:
    std::vector<RefundWindowPayment> getTransactionsByOrder(db::Executor& ex, const std::string& orderId) const override {
        return stored.getTransactionsByOrder(ex, orderId);
    }
    bool isZWindowSealed(db::Executor& ex, const std::string& id) const override { return stored.isZWindowSealed(ex, id); }
    std::int64_t openZReportNumber(db::Executor&, std::int64_t) const override {
        throw std::runtime_error("sequence table locked");
    }
    StoredRefundWindowSources stored;
};

TEST_F(RefundWindowTest, EachWindowFromThePaymentsAndTheirReceipts) {
    const struct {
        const char* name;
        std::function<void(RefundWindowTest&)> given;
        PastOrderRefundWindow expected;
    } cases[] = {
        {"no payment", [](RefundWindowTest&) {}, PastOrderRefundWindow::notPaid},
        {"only a deleted payment, a child payment and an adjustment",
         [](RefundWindowTest& t) {
             t.payment("gone", std::nullopt, std::nullopt, true);
             t.payment("child", std::nullopt, std::string("gone"));
             t.payment("fix", std::nullopt, std::nullopt, false, std::nullopt, db::TransactionTypeEnum::adjustment);
             t.payment("other-order", std::nullopt, std::nullopt, false, std::string("another-order"));
         },
         PastOrderRefundWindow::notPaid},
        {"receipted under the open Z",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1", std::string("zw-open"));
             t.zWindow("zw-open", false);
             t.receipt("t1", "fr1", t.till, 5);
         },
         PastOrderRefundWindow::open},
        {"split payment, one receipted and one not",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1");
             t.receipt("t1", "fr1", t.till, 5);
             t.payment("t2");
         },
         PastOrderRefundWindow::noReceipt},
        {"a deleted receipt does not count",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1");
             t.receipt("t1", "fr1", t.till, 5, true);
         },
         PastOrderRefundWindow::noReceipt},
        {"receipted under the previous Z",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1");
             t.receipt("t1", "fr1", t.till, 4);
         },
         PastOrderRefundWindow::sealed},
        {"its Z window closed",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1", std::string("zw-closed"));
             t.zWindow("zw-closed", true);
             t.receipt("t1", "fr1", t.till, 5);
         },
         PastOrderRefundWindow::sealed},
        {"a Z window no longer stored is closed",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1", std::string("zw-missing"));
             t.receipt("t1", "fr1", t.till, 5);
         },
         PastOrderRefundWindow::sealed},
        {"receipted by another till, even with the Z closed",
         [](RefundWindowTest& t) {
             t.zCounter(4);
             t.payment("t1", std::string("zw-closed"));
             t.zWindow("zw-closed", true);
             t.receipt("t1", "fr1", t.till + 1, 2);
         },
         PastOrderRefundWindow::otherTill},
        {"a receipt without a till",
         [](RefundWindowTest& t) {
             t.payment("t1");
             t.receipt("t1", "fr1", std::nullopt, 1);
         },
         PastOrderRefundWindow::otherTill},
        {"no Z series yet: the first Z is open",
         [](RefundWindowTest& t) {
             t.payment("t1");
             t.receipt("t1", "fr1", t.till, 1);
         },
         PastOrderRefundWindow::open},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        order = "past-" + std::to_string(number);
        prefix = "c" + std::to_string(number) + "-";
        till = 100 + number;
        c.given(*this);
        EXPECT_EQ(window(), c.expected) << toString(window());
    }
}

TEST_F(RefundWindowTest, AnUnreadableDeviceOrZNumberIsUnknownWithItsText) {
    payment("t1");
    receipt("t1", "fr1", kRefundWindowTill, 1);
    EXPECT_EQ(window(RefundWindowUnreadableZ{}, kRefundWindowTill), PastOrderRefundWindow::unknown);
    EXPECT_EQ(window(StoredRefundWindowSources{}, std::nullopt), PastOrderRefundWindow::unknown);
    EXPECT_EQ(pastOrderRefundWindowMessage(PastOrderRefundWindow::unknown),
              "This till's Z could not be read, so the refund was stopped. Try again.");
    // Without payments the Z number is not asked for.
    order = "past-unpaid";
    EXPECT_EQ(window(RefundWindowUnreadableZ{}, kRefundWindowTill), PastOrderRefundWindow::notPaid);
}

TEST_F(RefundWindowTest, TheUseCaseReadsThisTillsDevice) {
    zCounter(0);
    payment("t1");
    receipt("t1", "fr1", kRefundWindowTill, 1);
    // No device state: the till cannot be told, so the window is unknown.
    CheckPastOrderRefundWindowUseCase check(testDatabase.shared(), std::make_shared<StoredRefundWindowSources>(), nullptr);
    EXPECT_EQ(brelo::testing::awaitTask(check.call("past-1")), PastOrderRefundWindow::unknown);
}

}  // namespace
}  // namespace brelo::ordering
