#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"

#include "app/database/generated/tables_fiscal.h"
#include "app/database/table.h"
#include "app/features/ordering/data/gift_receipts/local_gift_receipt_source.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/test_support/gift_receipt_fakes.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

using namespace testing;

TEST(GiftReceiptUnitShare, SplitsIntoWholeCentsLargerFirst) {
    struct Case {
        std::int64_t amount, parts;
        std::vector<std::int64_t> shares;
    };
    for (const Case& c : {Case{1000, 3, {334, 333, 333}}, Case{1001, 3, {334, 334, 333}}, Case{0, 2, {0, 0}},
                          Case{2, 4, {1, 1, 0, 0}}, Case{-1000, 3, {-333, -333, -334}}}) {
        std::vector<std::int64_t> shares;
        for (std::int64_t k = 0; k < c.parts; ++k) shares.push_back(giftReceiptUnitShare(c.amount, c.parts, k));
        EXPECT_EQ(shares, c.shares) << c.amount << "/" << c.parts;
    }
    EXPECT_EQ(giftReceiptUnitShare(1000, 0, 0), 0);
}

class IssueGiftReceiptsTest : public WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        clock->setLocalZone(QTimeZone("Europe/Malta"));
    }

    std::shared_ptr<IssueGiftReceiptsUseCase> issuer() {
        return std::make_shared<IssueGiftReceiptsUseCase>(IssueGiftReceiptsUseCase::Collaborators{
            .nextCode = [this]() -> QCoro::Task<std::string> { co_return nextCodes.empty() ? "QZGR:CODE-" + std::to_string(++codeCounter)
                                                                                         : popCode(); },
            .tickets = factory,
            .printJobs = printJobs,
            .posDeviceId = [] { return std::optional<std::int64_t>(7); },
            .expiry = expiry,
            .clock = clock,
            .log = log});
    }
    std::string popCode() {
        auto code = nextCodes.front();
        nextCodes.erase(nextCodes.begin());
        return code;
    }
    std::shared_ptr<LocalGiftReceiptSource> source() {
        auto reprints = std::make_shared<ReprintGiftReceiptsUseCase>(database, factory, printJobs, clock, log);
        return std::make_shared<LocalGiftReceiptSource>(database, reprints);
    }
    std::vector<PrintGiftReceiptDto> issue(const OrderWithDetailsPtr& order, std::map<std::string, std::int64_t> chosen,
                                           bool preview = false) {
        return brelo::testing::awaitTask(issuer()->call(IssueGiftReceiptsUseCase::Request{
            .message = std::string("Enjoy"),
            .order = order,
            .printPreview = preview,
            .printer = PrinterDetailsDto{"p1", "Front", std::nullopt},
            .receiptTemplate = std::nullopt,
            .mintQuantities = std::move(chosen),
            .source = source(),
            .staffId = std::string("staff-1")}));
    }
    std::vector<db::GiftReceipt> rows(const std::string& lineId) {
        return run([lineId](db::Executor& ex) {
            return db::select<db::GiftReceiptsTable>(ex, "\"source_orderable_id\" = ? ORDER BY \"issued_at\", \"id\"", {lineId});
        });
    }
    std::vector<std::int64_t> values(const std::string& lineId) {
        std::vector<std::int64_t> out;
        for (const auto& row : rows(lineId)) out.push_back(row.unitValuePaid);
        return out;
    }
    static OrderableWithDetailsDto paidLine(std::string id, std::int64_t quantity, std::int64_t total, std::int64_t vat = 0) {
        auto line = giftVariantLine(std::move(id), quantity);
        auto row = line.orderable();
        row.totalAmount = total;
        row.vatAmount = vat;
        return line.copyWithOrderable(row);
    }

    std::shared_ptr<brelo::testing::FakeClock> clock = std::make_shared<brelo::testing::FakeClock>();
    std::shared_ptr<GiftReceiptTicketFactory> factory = std::make_shared<GiftReceiptTicketFactory>();
    std::shared_ptr<RecordingGiftReceiptPrintJobs> printJobs = std::make_shared<RecordingGiftReceiptPrintJobs>();
    GiftReceiptExpirySettings expiry;
    std::vector<std::string> nextCodes;
    int codeCounter = 0;
};

TEST_F(IssueGiftReceiptsTest, UnitSharesAreTheSameIssuedTogetherOrApart) {
    auto fee = feeLine(lineRow("fee-a", OrderableTypeEnum::fee, std::string("a")));
    fee.orderable.totalAmount = 20;
    fee.orderable.vatAmount = 2;
    const auto order = giftOrder({paidLine("a", 3, 1000, 100), fee, paidLine("b", 3, 1000)});
    const auto tickets = issue(order, {{"a", 3}});
    ASSERT_EQ(tickets.size(), 3u);
    EXPECT_EQ(values("a"), (std::vector<std::int64_t>{334, 333, 333}));
    const auto stored = rows("a");
    EXPECT_EQ(stored[0].unitVatAmount, 34);
    EXPECT_EQ(stored[0].unitFeeAmount, 7);
    EXPECT_EQ(stored[2].unitFeeVatAmount, 0);
    EXPECT_EQ(stored[0].state, db::GiftReceiptStateEnum::issued);
    EXPECT_EQ(stored[0].posDeviceId, 7);
    EXPECT_EQ(stored[0].userId, "staff-1");
    EXPECT_EQ(stored[0].currency, "EUR");
    EXPECT_EQ(stored[0].id.size(), 26u);
    EXPECT_EQ(printJobs->jobs.size(), 3u);
    EXPECT_EQ(printJobs->jobs[0].data.code, stored[0].code);
    EXPECT_EQ(tickets[0].giftReceiptMessage, "Enjoy");

    issue(order, {{"b", 1}});
    issue(order, {{"b", 2}});
    EXPECT_EQ(values("b"), (std::vector<std::int64_t>{334, 333, 333}));
}

TEST_F(IssueGiftReceiptsTest, NeverIssuesPastTheLinesQuantity) {
    const auto order = giftOrder({paidLine("a", 3, 900)});
    issue(order, {{"a", 1}});
    EXPECT_EQ(issue(order, {{"a", 5}}).size(), 2u);
    EXPECT_EQ(rows("a").size(), 3u);
    EXPECT_TRUE(issue(order, {{"a", 5}, {"missing", 2}, {"a0", 0}}).empty());
    EXPECT_EQ(log->entries().back().message,
              "IssueGiftReceiptsUseCase :: orderable a already has 3/3 gift receipts — nothing left to issue.");
}

TEST_F(IssueGiftReceiptsTest, IssuesAtMostTwoHundredPerLineAndRun) {
    const auto order = giftOrder({paidLine("a", 300, 30000)});
    EXPECT_EQ(issue(order, {{"a", 250}}).size(), 200u);
    bool warned = false;
    for (const auto& e : log->entries()) {
        warned |= e.message == "IssueGiftReceiptsUseCase :: orderable a — 250 selected, issuing 200 (per-run cap). "
                               "The rest stay issuable on the next press.";
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(issue(order, {{"a", 250}}).size(), 100u);
}

TEST_F(IssueGiftReceiptsTest, ExpiryFollowsTheSettingsAndTheOrdersTimeOfDay) {
    auto variant = paidLine("v", 1, 100);
    auto menuItem = menuItemLine(lineRow("m", OrderableTypeEnum::menuItem));
    // 31 January 2026, 14:30 in Malta.
    const QDateTime created(QDate(2026, 1, 31), QTime(14, 30), QTimeZone("Europe/Malta"));
    OrderWithDetails details = *giftOrder({variant, menuItem});
    details.order.createdAt = MarkedTime::utcAt(created.toMSecsSinceEpoch() * 1000);
    const auto order = shareOrderWithDetails(details);
    auto expiryOf = [&](const std::string& id) -> std::optional<QDateTime> {
        const auto stored = rows(id);
        if (stored.empty() || !stored.back().expiresAt) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*stored.back().expiresAt / 1000, QTimeZone("Europe/Malta"));
    };

    issue(order, {{"v", 1}, {"m", 1}});
    EXPECT_EQ(expiryOf("v"), std::nullopt);  // expiry off

    run([](db::Executor& ex) { ex.runCustom("DELETE FROM gift_receipts"); });
    expiry.enabled = [] { return true; };
    expiry.variantMonths = [](const std::optional<std::string>& id) -> std::int64_t { return id == "11" ? 1 : 6; };
    issue(order, {{"v", 1}, {"m", 1}});
    EXPECT_EQ(expiryOf("v"), QDateTime(QDate(2026, 2, 28), QTime(14, 30), QTimeZone("Europe/Malta")));
    // A menu item takes the default: 12 months when unset.
    EXPECT_EQ(expiryOf("m"), QDateTime(QDate(2027, 1, 31), QTime(14, 30), QTimeZone("Europe/Malta")));
}

TEST_F(IssueGiftReceiptsTest, AFailingLineIsRolledBackWholeAndTheOthersIssue) {
    run([](db::Executor& ex) {
        ex.runCustom("CREATE TRIGGER gift_fault BEFORE INSERT ON gift_receipts WHEN NEW.code = 'BAD' "
                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    nextCodes = {"GOOD-1", "BAD", "GOOD-2"};
    const auto order = giftOrder({paidLine("a", 2, 200), paidLine("b", 1, 100)});
    const auto tickets = issue(order, {{"a", 2}, {"b", 1}});
    EXPECT_TRUE(rows("a").empty());
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_EQ(tickets[0].code, "GOOD-2");
    EXPECT_EQ(rows("b").size(), 1u);
    EXPECT_EQ(printJobs->jobs.size(), 1u);
    bool logged = false;
    for (const auto& e : log->entries()) {
        logged |= e.message == "IssueGiftReceiptsUseCase :: failed for orderable a — the whole line was rolled back and "
                               "will be retried on next issuance." &&
                  e.errorText.find("disk full") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(IssueGiftReceiptsTest, WithPrintPreviewRowsAreStoredAndNothingIsQueued) {
    const auto order = giftOrder({paidLine("a", 2, 200)});
    EXPECT_EQ(issue(order, {{"a", 2}}, true).size(), 2u);
    EXPECT_EQ(rows("a").size(), 2u);
    EXPECT_TRUE(printJobs->jobs.empty());
}

TEST_F(IssueGiftReceiptsTest, AReprintSkipsAReceiptReturnedSinceTheSheetOpened) {
    const auto order = giftOrder({paidLine("a", 2, 200)});
    issue(order, {{"a", 2}});
    const auto stored = rows("a");
    run([id = stored[0].id](db::Executor& ex) {
        ex.runUpdate("UPDATE gift_receipts SET state = 'RETURNED' WHERE id = ?", {id});
    });
    printJobs->jobs.clear();
    clock->setNow(clock->nowMicros() + 5'000'000);
    const auto reprinted = brelo::testing::awaitTask(source()->reprint(
        *order, GiftReceiptReprintRequest{.message = std::nullopt,
                                          .printPreview = false,
                                          .printer = PrinterDetailsDto{"p1", "Front", std::nullopt},
                                          .receiptIds = {stored[0].id, stored[1].id},
                                          .receiptTemplate = std::nullopt}));
    ASSERT_EQ(reprinted.size(), 1u);
    EXPECT_EQ(reprinted[0].code, stored[1].code);
    EXPECT_EQ(reprinted[0].reprintedAt, clock->nowMicros());
    EXPECT_EQ(printJobs->jobs.size(), 1u);
    EXPECT_EQ(log->entries().back().message,
              "ReprintGiftReceiptsUseCase :: 1 of 2 selected gift receipts on order order-1 are no longer reprintable "
              "(returned, voided or deleted since the modal opened) and were skipped.");
    // Only the receipt still issued is offered for reprint, and counts leave voided ones out.
    const auto offered = brelo::testing::awaitTask(source()->reprintableFor(*order));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].title, "Espresso beans");
    run([id = stored[1].id](db::Executor& ex) {
        ex.runUpdate("UPDATE gift_receipts SET state = 'VOIDED' WHERE id = ?", {id});
    });
    const auto counts = brelo::testing::awaitTask(source()->issuedCountsFor(*order, {"a", "zz"}));
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{"a", 1}}));
}

// The till's registry hands out this till's source, which counts what is stored.
TEST_F(IssueGiftReceiptsTest, TheLocalSourceComesFromTheRegistry) {
    const auto order = giftOrder({paidLine("a", 2, 200)});
    issue(order, {{"a", 1}});
    auto registered = registry.get<LocalGiftReceiptSource>();
    EXPECT_NE(registered, registry.get<LocalGiftReceiptSource>());
    EXPECT_EQ(brelo::testing::awaitTask(registered->issuedCountsFor(*order, {"a"})),
              (std::map<std::string, std::int64_t>{{"a", 1}}));
    EXPECT_NE(registry.get<GroupOrderablesByTaxonUseCase>(), nullptr);
}

}  // namespace
}  // namespace brelo::ordering
