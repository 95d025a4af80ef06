// Voucher codes as typed at the till, and the voucher, payment and membership summary records:
// the match key and loyalty form of a code, when a voucher is expired or redeemable, how a
// membership's status shows, and the JSON the records write.

#include "app/features/pricing_storage/domain/voucher_code.h"
#include "app/features/pricing_storage/domain/voucher_membership_models.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brelo::pricing_storage {
namespace {

struct MatchKeyCase {
    const char* entered;
    const char* key;
};

TEST(VoucherCodeTest, TheMatchKeyDropsSeparatorsAndUpperCasesOnlyAsciiLetters) {
    const std::vector<MatchKeyCase> cases = {
        {"ab-cd ef/gh", "ABCDEFGH"},
        {"GIFT-2024", "GIFT2024"},
        {" - / ", ""},
        {"", ""},
        {"x_y.z", "X_Y.Z"},           // other characters stay
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9T\xc3\xa9"},  // "été": only the ASCII letter changes
        {"a\tb", "A\tB"},             // a tab is no separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(VoucherCode::matchKey(c.entered), c.key);
    }
}

struct LoyaltyCase {
    const char* entered;
    std::optional<std::string> code;
};

TEST(VoucherCodeTest, TheLoyaltyFormIsLAndTenCrockfordCharactersReadingOIAndLOnlyAfterASeparator) {
    const std::vector<LoyaltyCase> cases = {
        {"L-0123456789", "L-0123456789"},
        {"l-abcd-efgh-jk", "L-ABCDEFGHJK"},
        {"L ABCDE FGHJK", "L-ABCDEFGHJK"},
        {"L/ABCDEFGHJK", "L-ABCDEFGHJK"},
        {"LABCDEFGHJK", "L-ABCDEFGHJK"},
        {"  L-ABCDEFGHJK  ", "L-ABCDEFGHJK"},  // trimmed before the separator is looked at
        {"L-OOIILL1234", "L-0011111234"},      // O, I, L read after a separator
        {"l-ooiill1234", "L-0011111234"},
        {"LOOIILL1234", std::nullopt},         // no separator: O, I and L are not in the alphabet
        {"L-ABCDEFGHJU", std::nullopt},        // U is not a Crockford character
        {"L-ABCDEFGHJ", std::nullopt},         // nine characters
        {"L-ABCDEFGHJKM", std::nullopt},       // eleven characters
        {"K-ABCDEFGHJK", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(VoucherCode::loyaltyCode(c.entered), c.code);
    }
}

VoucherModel sampleVoucher() {
    VoucherModel v;
    v.id = "v1";
    v.code = "GIFT-1";
    v.originalAmount = 5000;
    v.remainingBalance = 2000;
    v.currency = "EUR";
    v.state = VoucherStateEnum::partiallyRedeemed;
    v.expiresAt = 1'000'000;
    v.issuedAt = 1'500;
    return v;
}

TEST(VoucherModelTest, ExpiredOnlyStrictlyAfterTheExpiryAndNeverWithoutOne) {
    auto v = sampleVoucher();
    EXPECT_FALSE(v.isExpired(999'999));
    EXPECT_FALSE(v.isExpired(1'000'000));
    EXPECT_TRUE(v.isExpired(1'000'001));
    v.expiresAt.reset();
    EXPECT_FALSE(v.isExpired(9'000'000'000'000'000));
}

TEST(VoucherModelTest, OnlyAnActiveOrPartlyRedeemedVoucherIsRedeemable) {
    const std::vector<std::pair<std::optional<VoucherStateEnum>, bool>> cases = {
        {VoucherStateEnum::active, true},
        {VoucherStateEnum::partiallyRedeemed, true},
        {VoucherStateEnum::redeemed, false},
        {VoucherStateEnum::voided, false},
        {std::nullopt, false},
    };
    for (const auto& [state, redeemable] : cases) {
        auto v = sampleVoucher();
        v.state = state;
        EXPECT_EQ(v.isRedeemable(), redeemable) << v.toString();
    }
}

TEST(VoucherModelTest, TheSyncRevocationTimeTakesPartInEqualityAndHash) {
    auto other = sampleVoucher();
    EXPECT_EQ(other, sampleVoucher());
    EXPECT_EQ(other.hash(), sampleVoucher().hash());
    other.offlineSyncRevokedAt = 7;
    EXPECT_NE(other, sampleVoucher());
    EXPECT_NE(other.hash(), sampleVoucher().hash());
}

TEST(VoucherModelTest, TheJsonHoldsAllFifteenKeysInOrderWithTheStoredStateCode) {
    const auto json = sampleVoucher().toJson();
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "code", "original_amount", "remaining_balance", "currency", "state",
                                              "expires_at", "user_id", "source_orderable_id", "refund_transaction_id",
                                              "issued_at", "created_at", "updated_at", "deleted_at",
                                              "offline_sync_revoked_at"}));
    EXPECT_EQ(json["state"], "PARTIALLY_REDEEMED");
    EXPECT_TRUE(json["user_id"].is_null());
    EXPECT_TRUE(json["expires_at"].is_string());
    EXPECT_EQ(json["expires_at"].get<std::string>().rfind("1970-01-01T00:00:01", 0), 0u) << json["expires_at"];
}

TEST(VoucherPaymentModelTest, EqualFieldsAreEqualAndHashAlikeAndTheJsonUsesSnakeCaseKeys) {
    const VoucherPaymentModel a{"p1", "v1", "lock-1", "t1", 250, 10, 20, std::nullopt};
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.voucherLockId = "lock-2";
    EXPECT_NE(a, b);
    std::vector<std::string> keys;
    const auto json = a.toJson();
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "voucher_id", "voucher_lock_id", "transaction_id", "amount",
                                              "created_at", "updated_at", "offline_sync_revoked_at"}));
}

struct DisplayCase {
    std::optional<std::string> status;
    std::optional<std::int64_t> expiresAt;
    MembershipDisplayStatus shows;
};

TEST(MembershipSummaryModelTest, TheStatusShowsFromTheStoredCodeAndTheExpiryAgainstNow) {
    constexpr std::int64_t now = 5'000;
    const std::vector<DisplayCase> cases = {
        {"active", std::nullopt, MembershipDisplayStatus::active},
        {"active", now + 1, MembershipDisplayStatus::active},
        {"active", now, MembershipDisplayStatus::expired},  // an expiry not after now
        {"active", now - 1, MembershipDisplayStatus::expired},
        {"expired", std::nullopt, MembershipDisplayStatus::expired},
        {"revoked", now + 1, MembershipDisplayStatus::revoked},
        {"Active", std::nullopt, MembershipDisplayStatus::inactive},
        {"paused", std::nullopt, MembershipDisplayStatus::inactive},
        {std::nullopt, std::nullopt, MembershipDisplayStatus::inactive},
    };
    for (const auto& c : cases) {
        const MembershipSummaryModel summary{"Gold", c.status, c.expiresAt, "C-1"};
        SCOPED_TRACE(summary.toString());
        EXPECT_EQ(summary.displayStatus(now), c.shows);
        EXPECT_EQ(summary.isActive(now), c.shows == MembershipDisplayStatus::active);
    }
}

TEST(MembershipSummaryModelTest, TheJsonUsesTheFieldNamesAndAnIsoExpiry) {
    const MembershipSummaryModel summary{"Gold", "active", 86'400'000'000, std::nullopt};
    const auto json = summary.toJson();
    EXPECT_EQ(json["planName"], "Gold");
    EXPECT_EQ(json["status"], "active");
    EXPECT_EQ(json["expiresAt"].get<std::string>().rfind("1970-01-02T00:00:00", 0), 0u) << json["expiresAt"];
    EXPECT_TRUE(json["cardNo"].is_null());
    EXPECT_NE(summary, (MembershipSummaryModel{"Gold", "active", 86'400'000'000, ""}));
}

}  // namespace
}  // namespace brelo::pricing_storage
