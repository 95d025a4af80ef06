// The gift-receipt return note: what the sale writes on a return line, what order data and
// the payment step read back from it.

#include "app/features/ordering/domain/refunds/gift_receipt_return_note.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brelo::ordering {
namespace {

TEST(GiftReceiptReturnNoteTest, AFreshNoteNamesTheReceiptAndTheExpiryFlag) {
    EXPECT_EQ(giftReceiptReturnNote(false, "01hgr"), "gift_receipt_return:01hgr:0");
    EXPECT_EQ(giftReceiptReturnNote(true, "01hgr"), "gift_receipt_return:01hgr:1");
}

TEST(GiftReceiptReturnNoteTest, FreshAndConsumedNotesParseBackToWhatMadeThem) {
    for (const bool acceptExpired : {false, true}) {
        const std::string fresh = giftReceiptReturnNote(acceptExpired, "gr-7");
        const std::string consumed = fresh + ":consumed";
        for (const auto& note : {fresh, consumed}) {
            const auto parsed = parseGiftReceiptReturnNote(note);
            ASSERT_TRUE(parsed.has_value()) << note;
            EXPECT_EQ(parsed->giftReceiptId, "gr-7") << note;
            EXPECT_EQ(parsed->acceptExpired, acceptExpired) << note;
        }
        EXPECT_TRUE(isGiftReceiptReturnNote(fresh));
        EXPECT_TRUE(isGiftReceiptReturnNote(consumed));
        EXPECT_FALSE(isConsumedGiftReceiptReturnNote(fresh)) << fresh;
        EXPECT_TRUE(isConsumedGiftReceiptReturnNote(consumed)) << consumed;
    }
}

TEST(GiftReceiptReturnNoteTest, NotesThatAreNotWholeMarkersDoNotParse) {
    const struct {
        const char* name;
        std::optional<std::string> note;
        bool isMarker;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"empty", "", false},
        {"bare prefix", "gift_receipt_return:", true},
        {"empty id", "gift_receipt_return::1", true},
        {"two parts", "gift_receipt_return:gr-7", true},
        {"other case", "Gift_Receipt_Return:gr-7:1", false},
        {"prefix not at the start", " gift_receipt_return:gr-7:1", false},
        {"plain note ending like a consumed one", "extra sauce:consumed", false},
        {"a voided line's note", "src-line-1", false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parseGiftReceiptReturnNote(c.note).has_value()) << c.name;
        EXPECT_EQ(isGiftReceiptReturnNote(c.note), c.isMarker) << c.name;
        EXPECT_FALSE(isConsumedGiftReceiptReturnNote(c.note)) << c.name;
    }
}

TEST(GiftReceiptReturnNoteTest, OnlyAThirdPartOfOneAcceptsAnExpiredReceipt) {
    const struct {
        const char* note;
        bool acceptExpired;
    } cases[] = {{"gift_receipt_return:gr:1", true}, {"gift_receipt_return:gr:yes", false},
                 {"gift_receipt_return:gr:", false}, {"gift_receipt_return:gr:10", false}};
    for (const auto& c : cases) {
        const auto parsed = parseGiftReceiptReturnNote(std::string(c.note));
        ASSERT_TRUE(parsed.has_value()) << c.note;
        EXPECT_EQ(parsed->giftReceiptId, "gr") << c.note;
        EXPECT_EQ(parsed->acceptExpired, c.acceptExpired) << c.note;
    }
}

}  // namespace
}  // namespace brelo::ordering
