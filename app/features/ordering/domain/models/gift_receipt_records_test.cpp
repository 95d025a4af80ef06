#include "app/features/ordering/domain/models/gift_receipt_records.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

namespace brelo::ordering {
namespace {

TEST(GiftReceiptSelectionResultTest, TicketsCountMintsAndReprints) {
    struct Case {
        std::map<std::string, std::int64_t> mints;
        std::vector<std::string> reprints;
        std::int64_t tickets;
    };
    const std::vector<Case> cases = {
        {{{"a", 2}, {"b", 0}}, {}, 2},
        {{{"a", 0}}, {}, 0},
        {{}, {"r1", "r2", "r3"}, 3},
        {{{"a", 1}}, {"r1"}, 2},
        {{}, {}, 0},
    };
    for (const auto& c : cases) {
        const GiftReceiptSelectionResult selection{c.mints, c.reprints};
        EXPECT_EQ(selection.totalTickets(), c.tickets) << selection.toString();
        EXPECT_EQ(selection.isEmpty(), c.tickets == 0) << selection.toString();
    }
    GiftReceiptSelectionResult first;
    first.mintQuantities["a"] = 1;
    first.mintQuantities["b"] = 2;
    GiftReceiptSelectionResult second;
    second.mintQuantities["b"] = 2;
    second.mintQuantities["a"] = 1;
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());
}

TEST(GiftReceiptReprintEntryTest, FromLookupNeedsASourceTitle) {
    GiftReceiptLookupDto lookup{.id = "g1", .code = "GR-1", .sourceTitle = "", .sourceVariantOptions = "Red"};
    EXPECT_EQ(GiftReceiptReprintEntry::fromLookup(lookup), std::nullopt) << "an empty title, even with a code";
    lookup.sourceTitle.reset();
    EXPECT_EQ(GiftReceiptReprintEntry::fromLookup(lookup), std::nullopt);
    lookup.sourceTitle = "Scarf";
    lookup.issuedAt = 10;
    const auto entry = GiftReceiptReprintEntry::fromLookup(lookup);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (GiftReceiptReprintEntry{"g1", "GR-1", "Scarf", "Red", 10, std::nullopt}));
}

TEST(GiftReceiptReprintEntryTest, ExpiryIsComparedWithNow) {
    const brelo::testing::FakeClock clock;
    const std::int64_t now = clock.nowMicros();
    const std::vector<std::pair<std::optional<std::int64_t>, bool>> cases = {
        {now + 1'000'000, false}, {now - 1'000'000, true}, {std::nullopt, false}, {now, false}};
    for (const auto& [expiresAt, expired] : cases) {
        EXPECT_EQ((GiftReceiptReprintEntry{"g", "c", "t", std::nullopt, std::nullopt, expiresAt}.isExpired(clock)), expired);
    }
}

TEST(LineSummaryTest, RowsCompareInOrder) {
    const LineSummaryRow burger{"Burger", "1", std::nullopt, Money::fromInt(1200)};
    const LineSummaryRow cheese{"Cheese", "2", "extra", Money::fromInt(100)};
    EXPECT_NE((LineSummary{{burger, cheese}, Money::fromInt(1300)}), (LineSummary{{cheese, burger}, Money::fromInt(1300)}));
    EXPECT_EQ((LineSummary{{burger, cheese}, Money::fromInt(1300)}), (LineSummary{{burger, cheese}, Money::fromInt(1300)}));
    EXPECT_EQ(LineSummaryRow{"Tip"}.toString(), "LineSummaryRow(title: Tip, quantityLabel: null, detail: null, amount: null)");
}

}  // namespace
}  // namespace brelo::ordering
