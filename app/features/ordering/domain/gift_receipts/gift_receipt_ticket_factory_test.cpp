#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"

#include "app/features/ordering/domain/gift_receipts/gift_receipt_printing.h"
#include "app/features/ordering/test_support/gift_receipt_fakes.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

using namespace testing;

OrderWithDetailsPtr giftPackOrder() {
    auto pack = lineRow("pack", OrderableTypeEnum::variant);
    pack.quantity = 2;
    pack.compositionId = "comp-1";
    auto packLine = variantLine(pack, 11, 7);
    packLine.product.title = "Breakfast box";
    auto partA = lineRow("part-a", OrderableTypeEnum::variant, std::string("pack"));
    partA.quantity = 4;
    auto partALine = variantLine(partA, 12, 8);
    partALine.product.title = "Croissant";
    auto partB = lineRow("part-b", OrderableTypeEnum::variant, std::string("pack"));
    partB.quantity = 2;
    auto partBLine = variantLine(partB, 13, 9);
    partBLine.product.title = "Juice";
    auto gone = lineRow("part-gone", OrderableTypeEnum::variant, std::string("pack"));
    gone.deletedAt = MarkedTime::utcAt(1);
    auto addon = addOnLine(lineRow("addon", OrderableTypeEnum::addon, std::string("pack")));
    auto fee = feeLine(lineRow("fee", OrderableTypeEnum::fee, std::string("pack")));
    return giftOrder({packLine, partALine, partBLine, variantLine(gone, 14, 10), addon, fee});
}

TEST(GiftReceiptTicketFactoryTest, PackPartsArePrintedPerPackOnlyWhenSwitchedOn) {
    const auto order = giftPackOrder();
    const auto& pack = order->orderItems[0];
    bool printed = true;
    GiftReceiptTicketFactory factory({.packPartsPrinted = [&printed] { return printed; }});
    const auto ticket = factory.call("QZGR:AAAA-BBBB-CCCC", 99, std::string("Enjoy"), pack, *order,
                                     GiftReceiptTemplate{"t", "Shop"});
    EXPECT_EQ(ticket.partTitles, (std::vector<std::string>{"2 x Croissant", "Juice"}));
    EXPECT_EQ(ticket.productTitle, "Breakfast box");
    EXPECT_EQ(ticket.addonTitles, std::vector<std::string>{"Extra cheese"});
    EXPECT_EQ(ticket.feeTitles, std::vector<std::string>{"Bottle deposit"});
    EXPECT_EQ(ticket.orderNo, "A-17");
    EXPECT_EQ(ticket.orderId, "order-1");
    EXPECT_EQ(ticket.expiresAt, 99);
    EXPECT_EQ(ticket.reprintedAt, std::nullopt);

    printed = false;
    EXPECT_TRUE(factory.call("c", std::nullopt, std::nullopt, pack, *order, std::nullopt).partTitles.empty());
    // A line that is not a pack has no parts, the setting on or not.
    printed = true;
    EXPECT_TRUE(factory.partTitles(order->orderItems[1], *order).empty());
}

TEST(GiftReceiptPrintJobTest, TheDeduplicationKeyIsTheDigestOfTheJobsJson) {
    PrintGiftReceiptJobPayload a{PrintGiftReceiptDto{.code = "QZGR:AAAA-BBBB-CCCC", .orderId = "o"},
                                 PrinterDetailsDto{"p", "Front", std::nullopt}};
    auto b = a;
    EXPECT_EQ(a.deduplicationKey(), b.deduplicationKey());
    EXPECT_EQ(a.deduplicationKey().rfind("printGiftReceipt:", 0), 0u);
    EXPECT_EQ(a.deduplicationKey().size(), std::string("printGiftReceipt:").size() + 32);
    b.data.code = "QZGR:AAAA-BBBB-DDDD";
    EXPECT_NE(a.deduplicationKey(), b.deduplicationKey());
    a.data.expiresAt = 1767225600000000LL;
    EXPECT_EQ(a.data.toJson()["expiresAt"], "2026-01-01T00:00:00.000Z");
}

TEST(GiftReceiptPrintJobTest, TheStandInsRefuseJobsAndLogThePreviewWithCutMarks) {
    UnavailableGiftReceiptPrintJobs jobs;
    EXPECT_THROW(brelo::testing::awaitTask(jobs.queue({})), std::runtime_error);
    auto log = std::make_shared<MemoryLogSink>();
    LoggedGiftReceiptTicketsPreview preview(log);
    brelo::testing::awaitTask(preview.show({PrintGiftReceiptDto{.code = "A"}, PrintGiftReceiptDto{.code = "B"}}));
    ASSERT_EQ(log->entries().size(), 3u);
    EXPECT_EQ(log->entries()[1].message, "Gift receipt preview: --- cut ---");
}

}  // namespace
}  // namespace brelo::ordering
