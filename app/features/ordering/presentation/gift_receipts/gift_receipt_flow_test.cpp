#include "app/features/ordering/presentation/gift_receipts/gift_receipt_flow.h"
#include "app/features/ordering/presentation/gift_receipts/gift_receipt_sheet_opener.h"
#include "app/features/ordering/presentation/gift_receipts/gift_receipt_flow_services.h"
#include "app/database/generated/tables_device.h"
#include <QtCore/QRegularExpression>
#include "app/features/ordering/domain/gift_receipts/gift_receipt_selection_bloc.h"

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

namespace brelo::ordering {
namespace {

// The sheet's state holder made from the till's registry loads through this till's source and
// the stored refunds: one unit issued and one refunded leave one of three.
TEST_F(GiftReceiptFlowTest, TheSheetLoadsThroughTheRegistrysSourceAndRefunds) {
    const auto order = giftOrder({giftVariantLine("a", 3)});
    presenter.choice = GiftReceiptSelectionResult{{{"a", 1}}, {}};
    runFlow(order);
    auto refund = lineRow("refund-1", OrderableTypeEnum::variant);
    refund.isRefund = 1;
    refund.refundedOrderableId = "a";
    refund.quantity = 1;
    refund.orderId = "order-1";
    run([refund](db::Executor& ex) {
        ex.runCustom("INSERT INTO orderables (id, order_id, orderable_type, quantity, is_refund, refunded_orderable_id) "
                     "VALUES (?, ?, 'variant', 1, 1, ?)",
                     {refund.id.value(), std::string("order-1"), std::string("a")});
    });
    auto bloc = createGiftReceiptSelectionBloc(registry, order, registry.get<LocalGiftReceiptSource>());
    ASSERT_TRUE(brelo::testing::processEventsUntil([&] { return !bloc->state().isLoading(); }));
    EXPECT_EQ(bloc->state().model.issuedQty("a"), 1);
    EXPECT_EQ(bloc->state().model.refundedQty("a"), 1);
    EXPECT_EQ(bloc->state().model.totalIssuableQuantity(), 1);
    EXPECT_EQ(bloc->state().model.reprintable.size(), 1u);
    bloc->close();
}

}  // namespace
}  // namespace brelo::ordering

namespace brelo::ordering {
namespace {

// Through the till's own wiring: without a receipt printer only the toast shows; with one, the
// registry's issuing stores a receipt with a real code, and the missing print queue is logged
// rather than reported as printed.
TEST_F(GiftReceiptFlowTest, TheTillsWiringChecksThePrinterAndIssuesWithRealCodes) {
    const auto order = giftOrder({giftVariantLine("a", 2)});
    presenter.choice = GiftReceiptSelectionResult{{{"a", 1}}, {}};
    brelo::testing::awaitTask(runGiftReceiptFlow(presenter, giftReceiptFlowServices(registry), order,
                                                 registry.get<LocalGiftReceiptSource>()));
    EXPECT_EQ(presenter.events, std::vector<std::string>{"toast: No receipt printer configured."});

    db::Printer printer;
    printer.id = "printer-1";
    printer.name = "Counter";
    printer.isActive = true;
    seed(printer);
    brelo::testing::awaitTask(registry.get<DeviceRoleState>()->init(DeviceRecord::fromJson(
        {{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}, {"receipt_printer_id", "printer-1"}})));
    presenter.events.clear();
    brelo::testing::awaitTask(runGiftReceiptFlow(presenter, giftReceiptFlowServices(registry), order,
                                                 registry.get<LocalGiftReceiptSource>()));
    EXPECT_EQ(presenter.events, std::vector<std::string>{"sheet"});
    const auto rows = run([](db::Executor& ex) { return db::select<db::GiftReceiptsTable>(ex); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(QRegularExpression("^QZGR:[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}$")
                    .match(QString::fromStdString(rows[0].code))
                    .hasMatch());
    EXPECT_EQ(rows[0].posDeviceId, 7);
    bool logged = false;
    for (const auto& e : log->entries()) logged |= e.errorText == UnavailableGiftReceiptPrintJobs::kMessage;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace brelo::ordering

namespace brelo::ordering {
namespace {

// Through the till's own wiring: the receipt printer names a stored receipt template, which the
// flow's settings find by id; a deleted template or an unknown id is none. The whole flow then
// runs with that printer.
TEST_F(GiftReceiptFlowTest, TheTillsWiringFindsTheReceiptTemplateThePrinterNames) {
    db::ReceiptTemplate shop;
    shop.id = "template-shop";
    shop.name = "Shop";
    shop.isActive = true;
    seed(shop);
    db::ReceiptTemplate gone;
    gone.id = "template-gone";
    gone.name = "Old";
    gone.isActive = true;
    gone.deletedAt = std::int64_t{1'700'000'000'000'000};
    seed(gone);
    db::Printer printer;
    printer.id = "printer-1";
    printer.name = "Counter";
    printer.isActive = true;
    printer.receiptTemplateId = std::string("template-shop");
    seed(printer);
    brelo::testing::awaitTask(registry.get<DeviceRoleState>()->init(DeviceRecord::fromJson(
        {{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}, {"receipt_printer_id", "printer-1"}})));

    const GiftReceiptFlowServices wired = giftReceiptFlowServices(registry);
    const auto found = brelo::testing::awaitTask(wired.settings->receiptPrinter());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->receiptTemplateId, std::optional<std::string>("template-shop"));

    const struct {
        std::string id;
        std::optional<GiftReceiptTemplate> expected;
    } cases[] = {
        {"template-shop", GiftReceiptTemplate{"template-shop", "Shop"}},
        {"template-gone", std::nullopt},
        {"template-unknown", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brelo::testing::awaitTask(wired.settings->receiptTemplate(c.id)), c.expected) << c.id;
    }

    const auto order = giftOrder({giftVariantLine("a", 1)});
    presenter.choice = GiftReceiptSelectionResult{{{"a", 1}}, {}};
    brelo::testing::awaitTask(runGiftReceiptFlow(presenter, wired, order, registry.get<LocalGiftReceiptSource>()));
    EXPECT_EQ(presenter.events, std::vector<std::string>{"sheet"});
    EXPECT_EQ(storedReceipts(), 1);
}

}  // namespace
}  // namespace brelo::ordering
