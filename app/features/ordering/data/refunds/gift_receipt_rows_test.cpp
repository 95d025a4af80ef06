// The gift-receipt rows the refunds read (counts per sold line, reprintable receipts, codes),
// the code generator, and the stored refunds of sold lines, on a real database.

#include "app/data/database_module.h"
#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/ordering/data/refunds/generate_gift_receipt_code_use_case.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/data/refunds/refund_rows_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::GiftReceiptStateEnum;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

db::GiftReceiptsCompanion giftReceiptRow(const std::string& id, const std::string& sourceLineId,
                                         std::optional<GiftReceiptStateEnum> state, const std::string& code = "",
                                         const std::string& orderId = "past-1") {
    auto row = db::GiftReceiptsCompanion::insert(code.empty() ? "QZGR:" + id : code, orderId, sourceLineId, 333, 56, "EUR");
    row.id = id;
    row.state = state;
    return row;
}

db::GiftReceiptsCompanion deletedRow(db::GiftReceiptsCompanion row) {
    row.deletedAt = std::optional<std::int64_t>(1'700'000'000'000'000);
    return row;
}

db::GiftReceiptsCompanion issuedAt(db::GiftReceiptsCompanion row, std::optional<std::int64_t> at) {
    row.issuedAt = at;
    return row;
}

class GiftReceiptRowsTest : public db::daos::testing::DaoTest {
protected:
    GiftReceiptsDao dao{testDatabase.shared()};
};

TEST_F(GiftReceiptRowsTest, CountsLeaveOutVoidedAndDeletedReceipts) {
    seed(giftReceiptRow("a1", "line-a", GiftReceiptStateEnum::issued),
         giftReceiptRow("a2", "line-a", GiftReceiptStateEnum::returned),
         giftReceiptRow("a3", "line-a", std::nullopt),  // no state yet: still covers its unit
         giftReceiptRow("a4", "line-a", GiftReceiptStateEnum::voided),
         deletedRow(giftReceiptRow("a5", "line-a", GiftReceiptStateEnum::issued)),
         giftReceiptRow("b1", "line-b", GiftReceiptStateEnum::voided),
         giftReceiptRow("c1", "line-c", GiftReceiptStateEnum::issued),
         giftReceiptRow("z1", "not-asked", GiftReceiptStateEnum::issued));

    const auto counts = awaitTask(dao.countsBySourceOrderableIds({"line-a", "line-b", "line-c", "line-none"}));
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{"line-a", 3}, {"line-c", 1}}));
    EXPECT_EQ(awaitTask(dao.countBySourceOrderableId("line-a")), 3);
    EXPECT_EQ(awaitTask(dao.countBySourceOrderableId("line-b")), 0);
    EXPECT_THAT(awaitTask(dao.countsBySourceOrderableIds({})), IsEmpty());
}

TEST_F(GiftReceiptRowsTest, ReprintableReceiptsAreTheIssuedOnesInIssueOrder) {
    seed(issuedAt(giftReceiptRow("r3", "l1", GiftReceiptStateEnum::issued), 300),
         issuedAt(giftReceiptRow("r1", "l1", std::nullopt), 100),
         issuedAt(giftReceiptRow("r2b", "l2", GiftReceiptStateEnum::issued), 200),
         issuedAt(giftReceiptRow("r2a", "l2", GiftReceiptStateEnum::issued), 200),
         issuedAt(giftReceiptRow("returned", "l1", GiftReceiptStateEnum::returned), 150),
         issuedAt(giftReceiptRow("voided", "l1", GiftReceiptStateEnum::voided), 150),
         deletedRow(issuedAt(giftReceiptRow("deleted", "l1", GiftReceiptStateEnum::issued), 150)),
         issuedAt(giftReceiptRow("other-order", "l9", GiftReceiptStateEnum::issued, "", "past-2"), 150));
    // A state written by another client in lower case is still issued.
    storeUnrepresentableValue("gift_receipts", "UPDATE gift_receipts SET state = 'issued' WHERE id = 'r3'");

    std::vector<std::string> ids;
    for (const auto& row : awaitTask(dao.getReprintableByOrderId("past-1"))) ids.push_back(row.id);
    EXPECT_THAT(ids, ElementsAre("r1", "r2a", "r2b", "r3"));
}

// Bytes handed out in the order given; each call takes the next batch.
class ScriptedRandomSource final : public SecureRandomSource {
public:
    explicit ScriptedRandomSource(std::deque<std::uint8_t> fill) : _fills(std::move(fill)) {}
    std::vector<std::uint8_t> bytes(std::size_t count) override {
        ++calls;
        const std::uint8_t value = _fills.empty() ? 0 : _fills.front();
        if (!_fills.empty()) _fills.pop_front();
        return std::vector<std::uint8_t>(count, value);
    }
    int calls = 0;

private:
    std::deque<std::uint8_t> _fills;
};

TEST_F(GiftReceiptRowsTest, CodesMapEveryByteIntoTheAlphabetWithoutLookAlikes) {
    // Every byte value: 256 wraps onto the 32 characters eight times.
    for (int value = 0; value < 256; ++value) {
        ScriptedRandomSource random({static_cast<std::uint8_t>(value)});
        const std::string code = GenerateGiftReceiptCodeUseCase::drawCode(random);
        const char expected = kGiftReceiptCodeAlphabet[static_cast<std::size_t>(value % 32)];
        EXPECT_EQ(code, std::string("QZGR:") + std::string(4, expected) + "-" + std::string(4, expected) + "-" +
                            std::string(4, expected))
            << value;
    }
    OpenSslRandomSource secure;
    const std::regex scanned("^QZGR:[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}$");
    std::set<std::string> codes;
    for (int i = 0; i < 300; ++i) {
        const std::string code = GenerateGiftReceiptCodeUseCase::drawCode(secure);
        EXPECT_EQ(code.size(), 19u) << code;
        EXPECT_TRUE(std::regex_match(code, scanned)) << code;
        EXPECT_EQ(code.substr(5).find_first_of("01IO"), std::string::npos) << code;
        codes.insert(code);
    }
    EXPECT_GT(codes.size(), 290u) << "the secure source should practically never repeat a code";
}

TEST_F(GiftReceiptRowsTest, ACodeAlreadyHeldIsDrawnAgainButADeletedReceiptsCodeIsFree) {
    seed(giftReceiptRow("held", "l1", GiftReceiptStateEnum::issued, "QZGR:2222-2222-2222"),
         deletedRow(giftReceiptRow("gone", "l1", GiftReceiptStateEnum::issued, "QZGR:3333-3333-3333")));
    auto random = std::make_shared<ScriptedRandomSource>(std::deque<std::uint8_t>{0, 1});
    GenerateGiftReceiptCodeUseCase generate(std::make_shared<GiftReceiptsDao>(testDatabase.shared()), random);
    EXPECT_EQ(awaitTask(generate.call()), "QZGR:3333-3333-3333");
    EXPECT_EQ(random->calls, 2);
}

TEST_F(GiftReceiptRowsTest, FiveCodesAllHeldStopTheIssue) {
    seed(giftReceiptRow("held", "l1", GiftReceiptStateEnum::voided, "QZGR:2222-2222-2222"));
    auto random = std::make_shared<ScriptedRandomSource>(std::deque<std::uint8_t>{0, 0, 0, 0, 0, 1});
    GenerateGiftReceiptCodeUseCase generate(std::make_shared<GiftReceiptsDao>(testDatabase.shared()), random);
    try {
        awaitTask(generate.call());
        FAIL() << "expected the generation to give up";
    } catch (const GiftReceiptCodeGenerationException& e) {
        EXPECT_EQ(e.attempts(), 5);
        EXPECT_STREQ(e.what(),
                     "GiftReceiptCodeGenerationException: failed to generate a unique gift-receipt code after 5 attempts.");
    }
    EXPECT_EQ(random->calls, 5);
}

// ---- stored refunds of sold lines

db::OrdersCompanion storedOrder(const std::string& id, bool deleted = false) {
    auto order = db::OrdersCompanion::insert(id, db::OrderTypeEnum::order, db::SalesChannelEnum::pos, db::CurrencyEnum::euro, 0, 0);
    if (deleted) order.deletedAt = std::optional<std::int64_t>(1'700'000'000'000'000);
    return order;
}

db::OrderablesCompanion storedRefund(const std::string& id, const std::string& orderId, std::optional<std::string> link,
                                     std::optional<std::string> notes, std::int64_t quantity) {
    auto line = db::OrderablesCompanion::insert(id, orderId);
    line.isRefund = std::int64_t{1};
    line.refundedOrderableId = std::move(link);
    line.notes = std::move(notes);
    line.quantity = std::optional<std::int64_t>(quantity);
    return line;
}

db::LocalSlaveOrderablesCompanion replicaRefund(const std::string& id, const std::string& orderId,
                                                std::optional<std::string> link, std::optional<std::string> notes,
                                                std::int64_t quantity) {
    auto line = db::LocalSlaveOrderablesCompanion::insert(id, orderId);
    line.isRefund = std::int64_t{1};
    line.refundedOrderableId = std::move(link);
    line.notes = std::move(notes);
    line.quantity = std::optional<std::int64_t>(quantity);
    return line;
}

TEST_F(GiftReceiptRowsTest, StoredRefundsComeFromBothStoresWithoutGiftReceiptReturns) {
    seed(storedOrder("sale-2"), storedOrder("dropped", true),
         storedRefund("r-link", "sale-2", std::string("src-1"), std::nullopt, 1),
         storedRefund("r-void", "sale-2", std::nullopt, std::string("src-2"), 2),  // a processed line's void copy
         storedRefund("r-gift", "sale-2", std::string("src-1"), std::string("gift_receipt_return:gr-1:0"), 1),
         storedRefund("r-gift-done", "sale-2", std::string("src-1"), std::string("gift_receipt_return:gr-2:0:consumed"), 1),
         storedRefund("r-dropped", "dropped", std::string("src-1"), std::nullopt, 5),
         storedRefund("shared-id", "sale-2", std::string("src-2"), std::nullopt, 1),
         replicaRefund("rep-1", "sat-order", std::string("src-1"), std::nullopt, 3),
         replicaRefund("shared-id", "sat-order", std::string("src-1"), std::nullopt, 9),
         replicaRefund("rep-gift", "sat-order", std::string("src-1"), std::string("gift_receipt_return:gr-3:1"), 1));

    RefundRowsReader reader(testDatabase.shared());
    auto rows = awaitTask(reader.call({"src-1", "src-2"}));
    // The order tables' rows come first; a replica row with an id already read is the same line.
    ASSERT_EQ(rows.size(), 4u);
    std::sort(rows.begin(), rows.begin() + 3, [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_THAT(rows, ElementsAre(StoredRefundRow{"r-link", std::nullopt, 1, "src-1"},
                                  StoredRefundRow{"r-void", std::string("src-2"), 2, "src-2"},
                                  StoredRefundRow{"shared-id", std::nullopt, 1, "src-2"},
                                  StoredRefundRow{"rep-1", std::nullopt, 3, "src-1"}));
    EXPECT_THAT(awaitTask(reader.call({})), IsEmpty());
}

}  // namespace
}  // namespace brelo::ordering
