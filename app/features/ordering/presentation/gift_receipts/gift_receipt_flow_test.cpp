#include "app/features/ordering/presentation/gift_receipts/gift_receipt_flow.h"

#include "app/database/generated/tables_fiscal.h"
#include "app/database/table.h"
#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"
#include "app/features/ordering/data/gift_receipts/local_gift_receipt_source.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/test_support/gift_receipt_fakes.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

using namespace testing;

class ScriptedGiftFlowPresenter final : public GiftReceiptFlowPresenter {
public:
    std::vector<std::string> events;  // toasts and the sheet, in order
    std::optional<GiftReceiptSelectionResult> choice;

    void showInfoToast(const std::string& text) override { events.push_back("toast: " + text); }
    QCoro::Task<std::optional<GiftReceiptSelectionResult>> showSelectionSheet(OrderWithDetailsPtr,
                                                                              std::shared_ptr<GiftReceiptSource>) override {
        events.push_back("sheet");
        co_return choice;
    }
    bool isShown() const override { return true; }
};

class FixedGiftFlowSettings final : public GiftReceiptFlowSettings {
public:
    std::optional<PrinterDetailsDto> printer = PrinterDetailsDto{"p1", "Front", std::string("t1")};
    bool preview = false;
    std::vector<std::string> templatesAsked;

    QCoro::Task<std::optional<PrinterDetailsDto>> receiptPrinter() override { co_return printer; }
    std::optional<std::string> giftReceiptMessage() const override { return std::string("Thank you"); }
    std::optional<std::string> signedInStaffId() const override { return std::string("staff-9"); }
    bool isPrintPreviewActive() const override { return preview; }
    QCoro::Task<std::optional<GiftReceiptTemplate>> receiptTemplate(std::string id) override {
        templatesAsked.push_back(id);
        co_return GiftReceiptTemplate{id, "Shop"};
    }
};

class GiftReceiptFlowTest : public WholeTillFixture {
protected:
    GiftReceiptFlowServices services() {
        auto factory = std::make_shared<GiftReceiptTicketFactory>();
        auto issue = std::make_shared<IssueGiftReceiptsUseCase>(IssueGiftReceiptsUseCase::Collaborators{
            .nextCode = [this]() -> QCoro::Task<std::string> { co_return "QZGR:FLOW-" + std::to_string(++codes); },
            .tickets = factory,
            .printJobs = printJobs,
            .posDeviceId = {},
            .expiry = {},
            .clock = clock,
            .log = log});
        return GiftReceiptFlowServices{settings, issue, preview};
    }
    std::shared_ptr<LocalGiftReceiptSource> source() {
        auto reprints = std::make_shared<ReprintGiftReceiptsUseCase>(database, std::make_shared<GiftReceiptTicketFactory>(),
                                                                     printJobs, clock, log);
        return std::make_shared<LocalGiftReceiptSource>(database, reprints);
    }
    void runFlow(const OrderWithDetailsPtr& order) {
        brelo::testing::awaitTask(runGiftReceiptFlow(presenter, services(), order, source()));
    }
    std::int64_t storedReceipts() {
        return run([](db::Executor& ex) {
            return db::readInteger(ex.runSelect("SELECT COUNT(*) FROM gift_receipts", {}).values.at(0).at(0));
        });
    }

    ScriptedGiftFlowPresenter presenter;
    std::shared_ptr<FixedGiftFlowSettings> settings = std::make_shared<FixedGiftFlowSettings>();
    std::shared_ptr<RecordingGiftReceiptPrintJobs> printJobs = std::make_shared<RecordingGiftReceiptPrintJobs>();
    std::shared_ptr<RecordingGiftReceiptPreview> preview = std::make_shared<RecordingGiftReceiptPreview>();
    std::shared_ptr<brelo::testing::FakeClock> clock = std::make_shared<brelo::testing::FakeClock>();
    int codes = 0;
};

TEST_F(GiftReceiptFlowTest, WithoutAUsableReceiptPrinterOnlyTheToastShows) {
    settings->printer = std::nullopt;
    presenter.choice = GiftReceiptSelectionResult{{{"a", 1}}, {}};
    runFlow(giftOrder({giftVariantLine("a", 1)}));
    EXPECT_EQ(presenter.events, std::vector<std::string>{"toast: No receipt printer configured."});
    EXPECT_EQ(storedReceipts(), 0);
}

TEST_F(GiftReceiptFlowTest, ClosingTheSheetOrChoosingNothingDoesNothing) {
    for (const auto& choice : {std::optional<GiftReceiptSelectionResult>{}, std::optional(GiftReceiptSelectionResult{})}) {
        presenter.events.clear();
        presenter.choice = choice;
        settings->preview = true;
        runFlow(giftOrder({giftVariantLine("a", 1)}));
        EXPECT_EQ(presenter.events, std::vector<std::string>{"sheet"});
    }
    EXPECT_EQ(storedReceipts(), 0);
    EXPECT_TRUE(printJobs->jobs.empty());
    EXPECT_TRUE(preview->shown.empty());
    EXPECT_TRUE(settings->templatesAsked.empty());
}

TEST_F(GiftReceiptFlowTest, MoreThanTwoHundredUnitsWarnFirstAndIssueTwoHundred) {
    presenter.choice = GiftReceiptSelectionResult{{{"a", 250}}, {}};
    runFlow(giftOrder({giftVariantLine("a", 300)}));
    EXPECT_EQ(presenter.events,
              (std::vector<std::string>{"sheet", "toast: Up to 200 gift receipts per item are printed at a time. Press "
                                                 "Print again for the rest."}));
    EXPECT_EQ(storedReceipts(), 200);
    ASSERT_EQ(printJobs->jobs.size(), 200u);
    EXPECT_EQ(printJobs->jobs[0].data.receiptTemplate, (GiftReceiptTemplate{"t1", "Shop"}));
    EXPECT_EQ(printJobs->jobs[0].data.giftReceiptMessage, "Thank you");
}

TEST_F(GiftReceiptFlowTest, APreviewShowsIssuedThenReprintedTicketsAndSkipsAreCounted) {
    const auto order = giftOrder({giftVariantLine("a", 3), giftVariantLine("b", 1)});
    presenter.choice = GiftReceiptSelectionResult{{{"a", 2}}, {}};
    runFlow(order);
    const auto rows = run([](db::Executor& ex) { return db::select<db::GiftReceiptsTable>(ex, "1 ORDER BY issued_at"); });
    ASSERT_EQ(rows.size(), 2u);
    run([id = rows[0].id](db::Executor& ex) { ex.runUpdate("UPDATE gift_receipts SET deleted_at = 1 WHERE id = ?", {id}); });

    printJobs->jobs.clear();
    presenter.events.clear();
    settings->preview = true;
    presenter.choice = GiftReceiptSelectionResult{{{"b", 1}}, {rows[0].id, rows[1].id}};
    runFlow(order);
    EXPECT_EQ(presenter.events,
              (std::vector<std::string>{"sheet", "toast: 1 gift receipt could no longer be reprinted and was skipped."}));
    EXPECT_TRUE(printJobs->jobs.empty());
    ASSERT_EQ(preview->shown.size(), 1u);
    ASSERT_EQ(preview->shown[0].size(), 2u);
    EXPECT_EQ(preview->shown[0][0].reprintedAt, std::nullopt);
    EXPECT_EQ(preview->shown[0][1].code, rows[1].code);
    EXPECT_TRUE(preview->shown[0][1].reprintedAt.has_value());
    EXPECT_EQ(storedReceipts(), 3);
}

TEST(GiftReceiptSkippedToast, CountsOneOrMany) {
    EXPECT_EQ(giftReceiptsSkippedToast(1), "1 gift receipt could no longer be reprinted and was skipped.");
    EXPECT_EQ(giftReceiptsSkippedToast(3), "3 gift receipts could no longer be reprinted and were skipped.");
}

}  // namespace
}  // namespace brelo::ordering
