// The back office's gift-receipt source and its reprints, built by the till's own registry and
// talking to a fake back office on 127.0.0.1 (the registry's back-office client goes through
// the fake as its proxy); issued rows land in the registry's database.

#include "app/features/ordering/data/gift_receipts/remote_gift_receipt_source.h"

#include "app/data/database_module.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/features/ordering/data/gift_receipts/issue_gift_receipts_use_case.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_api_repository.h"
#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"
#include "app/features/ordering/test_support/gift_receipt_fakes.h"
#include "app/features/ordering/test_support/back_office_till.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/network/api_client.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/fake_back_office.h"
#include "testing/fake_clock.h"
#include "testing/process_events_until.h"
#include "testing/temp_dir.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkProxy>

#include <gtest/gtest.h>

#include <chrono>

namespace brelo::ordering {
namespace {

using Json = nlohmann::ordered_json;
using brelo::testing::FakeReply;
using namespace testing;

constexpr const char* kRemoteListPath = "/api/pos/v1/gift-receipts";

// A receipt of order-1 as the back office lists it; no title leaves out the source line.
Json remoteReceipt(const std::string& id, const std::string& line, const std::string& state,
                   std::optional<std::string> title = "Wool scarf") {
    Json row{{"id", id},
             {"code", "CODE-" + id},
             {"order_id", "order-1"},
             {"source_orderable_id", line},
             {"state", state},
             {"unit_value_paid", 333},
             {"issued_at", "2026-01-05T10:00:00Z"},
             {"expires_at", "2027-01-05T10:00:00Z"}};
    if (title) {
        row["source_orderable"] = {{"id", line},
                                   {"item", {{"type", "variant"}, {"value", {{"id", 11}, {"product", {{"title", *title}}}}}}}};
    }
    return row;
}

class RemoteGiftReceiptSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::openTillAgainstBackOffice(registry, _data, log, backOffice.port());
        database = registry.get<AppDatabase>();
    }
    void TearDown() override {
        for (int round = 0; round < 3; ++round) {
            brelo::testing::awaitTask(database->write([](db::Executor&) {}));
            brelo::testing::processEventsFor(std::chrono::milliseconds(10));
        }
        testing::closeTillAgainstBackOffice();
    }

    void listing(const Json& receipts) {
        backOffice.reply("GET", kRemoteListPath, FakeReply::json(200, Json{{"data", receipts}}));
    }
    std::size_t listings() const { return backOffice.requestsTo(kRemoteListPath).size(); }

    static OrderableWithDetailsDto paidRemoteLine(std::string id, std::int64_t quantity, std::int64_t total) {
        auto line = giftVariantLine(std::move(id), quantity);
        auto row = line.orderable();
        row.totalAmount = total;
        return line.copyWithOrderable(row);
    }

    std::shared_ptr<ReprintRemoteGiftReceiptsUseCase> reprinter() {
        return std::make_shared<ReprintRemoteGiftReceiptsUseCase>(registry.get<GiftReceiptApiRepository>(),
                                                                  std::make_shared<GiftReceiptTicketFactory>(),
                                                                  printJobs, clock, log);
    }
    std::vector<db::GiftReceipt> storedRows(const std::string& lineId) {
        auto job = database->read(
            [](db::Executor& ex, const std::string& line) {
                return db::select<db::GiftReceiptsTable>(
                    ex, "\"source_orderable_id\" = ? ORDER BY \"issued_at\", \"id\"", {line});
            },
            lineId);
        return brelo::testing::awaitTask(std::move(job));
    }

    brelo::testing::TempDir _data;
    brelo::testing::FakeBackOffice backOffice;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    ServiceRegistry registry;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<RecordingGiftReceiptPrintJobs> printJobs = std::make_shared<RecordingGiftReceiptPrintJobs>();
    std::shared_ptr<brelo::testing::FakeClock> clock = std::make_shared<brelo::testing::FakeClock>();
    OrderWithDetailsPtr order = giftOrder({paidRemoteLine("line-a", 3, 1000), paidRemoteLine("line-b", 1, 500)});
};

TEST_F(RemoteGiftReceiptSourceTest, CountsAndReprintsComeFromOneListingOfTheOrder) {
    listing(Json::array({remoteReceipt("a1", "line-a", "ISSUED"), remoteReceipt("a2", "line-a", "VOIDED"),
                         remoteReceipt("a3", "line-a", "RETURNED"), remoteReceipt("b1", "line-b", "ISSUED", std::nullopt),
                         remoteReceipt("c1", "line-c", "ISSUED", "Hat")}));
    auto source = registry.get<RemoteGiftReceiptSource>();
    const auto counts = brelo::testing::awaitTask(source->issuedCountsFor(*order, {"line-a", "line-b", "line-x"}));
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{"line-a", 2}, {"line-b", 1}}))
        << "voided ones are left out, returned ones still count, unasked lines are not counted";

    const auto entries = brelo::testing::awaitTask(source->reprintableFor(*order));
    ASSERT_EQ(entries.size(), 2u) << "only issued receipts with a title";
    EXPECT_EQ(entries[0].id, "a1");
    EXPECT_EQ(entries[0].title, "Wool scarf");
    EXPECT_EQ(entries[1].id, "c1");
    EXPECT_EQ(entries[1].title, "Hat");
    EXPECT_EQ(listings(), 1u) << "both questions share one listing";
    const auto query = QUrlQuery(QUrl(QString::fromLatin1("http://x" + backOffice.requests().back().target)));
    EXPECT_EQ(query.queryItemValue("order_id"), "order-1");
    EXPECT_EQ(query.queryItemValue("page"), "-1");
}

TEST_F(RemoteGiftReceiptSourceTest, AFailedListingReachesEveryWaiterAndIsAskedForAgain) {
    backOffice.script("GET", kRemoteListPath,
                      {FakeReply::json(500, Json{{"message", "down"}}).after(std::chrono::milliseconds(50)),
                       FakeReply::json(200, Json::array({remoteReceipt("a1", "line-a", "ISSUED")}))});
    auto source = registry.get<RemoteGiftReceiptSource>();
    // Two questions while the first listing is still on its way.
    auto both = [](std::shared_ptr<RemoteGiftReceiptSource> s, OrderWithDetailsPtr o) -> QCoro::Task<std::vector<std::string>> {
        auto counts = s->issuedCountsFor(*o, {"line-a"});
        auto entries = s->reprintableFor(*o);
        std::vector<std::string> failures;
        try {
            co_await std::move(counts);
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        }
        try {
            co_await std::move(entries);
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        }
        co_return failures;
    };
    const auto failures = brelo::testing::awaitTask(both(source, order));
    EXPECT_EQ(failures.size(), 2u) << "both questions see the failure";
    EXPECT_EQ(listings(), 1u) << "the second question waited for the first listing";

    const auto counts = brelo::testing::awaitTask(source->issuedCountsFor(*order, {"line-a"}));
    EXPECT_EQ(counts.at("line-a"), 1);
    EXPECT_EQ(listings(), 2u) << "the failed listing was not kept";
    EXPECT_EQ(brelo::testing::awaitTask(source->reprintableFor(*order)).size(), 1u);
    EXPECT_EQ(listings(), 2u);
}

TEST_F(RemoteGiftReceiptSourceTest, IssuingCountsFromAFreshListingAndStoresTheRowsHere) {
    auto source = registry.get<RemoteGiftReceiptSource>();
    // No issuing run yet: nothing can be issued.
    try {
        brelo::testing::awaitTask(source->guardedIssue("line-a", [](db::Executor&, std::int64_t) {
            return std::vector<PrintGiftReceiptDto>{};
        }));
        FAIL() << "issued without a count";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "RemoteGiftReceiptSource.guardedIssue called without beginIssuanceRun — the line would be minted "
                     "against no count.");
    }

    listing(Json::array({remoteReceipt("a1", "line-a", "ISSUED"), remoteReceipt("a2", "line-a", "VOIDED")}));
    // The cached listing is not what a run counts from.
    brelo::testing::awaitTask(source->issuedCountsFor(*order, {"line-a"}));
    const auto issue = [&] {
        return brelo::testing::awaitTask(registry.get<IssueGiftReceiptsUseCase>()->call(IssueGiftReceiptsUseCase::Request{
            .message = std::nullopt,
            .order = order,
            .printPreview = true,
            .printer = PrinterDetailsDto{"p1", "Front", std::nullopt},
            .receiptTemplate = std::nullopt,
            .mintQuantities = {{"line-a", 5}},
            .source = source,
            .staffId = std::nullopt}));
    };
    const auto tickets = issue();
    EXPECT_EQ(listings(), 2u) << "the run listed the order afresh";
    ASSERT_EQ(tickets.size(), 2u) << "one of three units already has a receipt that is not voided";
    const auto rows = storedRows("line-a");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].unitValuePaid, 333) << "the second and third shares of 1000 over 3";
    EXPECT_EQ(rows[1].unitValuePaid, 333);
    EXPECT_EQ(rows[0].orderId, "order-1");
    EXPECT_EQ(tickets[0].code, rows[0].code);

    // Once the back office lists all three, the next run issues nothing.
    listing(Json::array({remoteReceipt("a1", "line-a", "ISSUED"), remoteReceipt("x1", "line-a", "ISSUED"),
                         remoteReceipt("x2", "line-a", "RETURNED")}));
    EXPECT_TRUE(issue().empty());
    EXPECT_EQ(listings(), 3u);
    EXPECT_TRUE(log->contains("IssueGiftReceiptsUseCase :: orderable line-a already has 3/3 gift receipts"));
    EXPECT_EQ(storedRows("line-a").size(), 2u);
}

TEST_F(RemoteGiftReceiptSourceTest, AFailingLineOfARemoteRunIsRolledBack) {
    listing(Json::array());
    auto source = registry.get<RemoteGiftReceiptSource>();
    brelo::testing::awaitTask(source->beginIssuanceRun(*order));
    auto failing = [](db::Executor& executor, std::int64_t issued) -> std::vector<PrintGiftReceiptDto> {
        EXPECT_EQ(issued, 0);
        db::GiftReceiptsCompanion row;
        row.code = std::string("QZGR:ROLL-BACK-0001");
        row.orderId = std::string("order-1");
        row.sourceOrderableId = std::string("line-a");
        row.unitValuePaid = std::int64_t{1};
        row.unitVatAmount = std::int64_t{0};
        row.currency = std::string("EUR");
        GiftReceiptsDao::insert(executor, row);
        throw std::runtime_error("printer table locked");
    };
    EXPECT_THROW(brelo::testing::awaitTask(source->guardedIssue("line-a", failing)), std::runtime_error);
    EXPECT_TRUE(storedRows("line-a").empty()) << "nothing of the failed line stays written";
}

TEST_F(RemoteGiftReceiptSourceTest, AReprintKeepsTheAskedIssuedReceiptsInTheBackOfficesOrder) {
    listing(Json::array({remoteReceipt("r3", "line-a", "ISSUED", "Hat"), remoteReceipt("r1", "line-a", "ISSUED"),
                         remoteReceipt("r2", "line-a", "RETURNED"), remoteReceipt("r4", "line-b", "ISSUED", std::nullopt),
                         remoteReceipt("r5", "line-b", "ISSUED"), remoteReceipt("r6", "line-b", "ISSUED")}));
    printJobs->failCode = "CODE-r5";
    const auto tickets = brelo::testing::awaitTask(reprinter()->call(
        "order-1", std::string("A-17"),
        GiftReceiptReprintRequest{.message = std::string("Enjoy"),
                                  .printPreview = false,
                                  .printer = PrinterDetailsDto{"p1", "Front", std::nullopt},
                                  .receiptIds = {"r1", "r2", "r3", "r4", "r5"},
                                  .receiptTemplate = std::nullopt}));
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0].code, "CODE-r3");
    EXPECT_EQ(tickets[0].productTitle, "Hat");
    EXPECT_EQ(tickets[1].code, "CODE-r1");
    EXPECT_EQ(tickets[1].orderNo, "A-17");
    EXPECT_EQ(tickets[1].giftReceiptMessage, "Enjoy");
    EXPECT_EQ(tickets[1].reprintedAt, clock->nowMicros());
    ASSERT_EQ(printJobs->jobs.size(), 2u);
    EXPECT_EQ(printJobs->jobs[0].data, tickets[0]);
    EXPECT_EQ(printJobs->jobs[1].printer.printerId, "p1");
    EXPECT_TRUE(log->contains("ReprintRemoteGiftReceiptsUseCase :: 1 of 5 selected gift receipts on order order-1 are no "
                              "longer reprintable (returned, voided or deleted since the modal opened) and were skipped."));
    EXPECT_TRUE(log->contains("ReprintRemoteGiftReceiptsUseCase :: gift receipt CODE-r4 has no nameable source line on "
                              "order order-1 — nothing to print as the item, skipped."));
    EXPECT_TRUE(log->contains("ReprintRemoteGiftReceiptsUseCase :: failed to queue the reprint of gift receipt CODE-r5 — "
                              "the other selected receipts still print."));

    // With the preview on nothing is queued; with nothing asked the back office is not asked.
    const auto previewed = brelo::testing::awaitTask(reprinter()->call(
        "order-1", std::nullopt, GiftReceiptReprintRequest{.printPreview = true, .receiptIds = {"r6"}}));
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(printJobs->jobs.size(), 2u);
    const auto before = listings();
    EXPECT_TRUE(brelo::testing::awaitTask(reprinter()->call("order-1", std::nullopt, GiftReceiptReprintRequest{})).empty());
    EXPECT_EQ(listings(), before);
}

TEST_F(RemoteGiftReceiptSourceTest, TheRegistryWiresTheRemoteSourceToTheBackOffice) {
    EXPECT_EQ(registry.get<GiftReceiptApiRepository>(), registry.get<GiftReceiptApiRepository>())
        << "one client, made on first use";
    auto source = registry.get<RemoteGiftReceiptSource>();
    EXPECT_NE(source, registry.get<RemoteGiftReceiptSource>()) << "a new source for each flow";
    listing(Json::array({remoteReceipt("r1", "line-a", "ISSUED"), remoteReceipt("r2", "line-a", "ISSUED")}));

    const auto previewed = brelo::testing::awaitTask(source->reprint(
        *order, GiftReceiptReprintRequest{.message = std::string("Enjoy"), .printPreview = true, .receiptIds = {"r2"}}));
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(previewed[0].code, "CODE-r2");
    EXPECT_EQ(previewed[0].orderNo, "A-17") << "the order's number as the till holds it";
    EXPECT_EQ(previewed[0].productTitle, "Wool scarf");
    ASSERT_EQ(listings(), 1u);
    EXPECT_EQ(backOffice.requests().back().host, "acme.brelo.test");

    // Until a print queue is registered, a printed reprint is refused and logged, not reported.
    const auto printed = brelo::testing::awaitTask(registry.get<ReprintRemoteGiftReceiptsUseCase>()->call(
        "order-1", std::string("A-17"), GiftReceiptReprintRequest{.receiptIds = {"r1"}}));
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(log->contains("ReprintRemoteGiftReceiptsUseCase :: failed to queue the reprint of gift receipt CODE-r1"));
}

}  // namespace
}  // namespace brelo::ordering
