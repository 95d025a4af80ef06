#include "app/features/pricing_storage/domain/discount_limit_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace brelo::pricing_storage {
namespace {

constexpr std::int64_t kDiscountLimitMaxAmount = std::numeric_limits<std::int64_t>::max();

struct CeilingCase {
    const char* name;
    std::int64_t bill;
    std::int64_t limitBps;
    std::int64_t expected;
};
void PrintTo(const CeilingCase& c, std::ostream* os) { *os << c.name; }

class DiscountLimitCeilingTest : public ::testing::TestWithParam<CeilingCase> {};

const CeilingCase kCeilingCases[] = {
    {"RaisedToTheNextMinorUnit", 1999, 1500, 300},  // 299.85
    {"WholeStaysWhole", 2000, 1500, 300},
    {"TheSmallestShareIsOneUnit", 1, 1, 1},          // 0.0001
    {"NoLimit", 1999, 0, 0},
    {"EmptyBill", 0, 1500, 0},
    {"WholeBill", 1999, 10000, 1999},
    // bill × limit overflows 64 bits although the ceiling fits.
    {"ProductBeyond64Bits", kDiscountLimitMaxAmount / 10, 10000, kDiscountLimitMaxAmount / 10},
    {"ProductBeyond64BitsRaised", kDiscountLimitMaxAmount / 10, 9999, 922244969965109033},
    // A refund bill: the ceiling is still raised, towards zero.
    {"NegativeBillRaisedTowardsZero", -1999, 1500, -299},
};

TEST_P(DiscountLimitCeilingTest, IsTheShareRaisedToAWholeMinorUnit) {
    EXPECT_EQ(DiscountLimitRules::cashierCeiling(GetParam().bill, GetParam().limitBps), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountLimitCeilingTest, ::testing::ValuesIn(kCeilingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiscountLimitCeiling, ACeilingBeyond64BitsIsRefused) {
    EXPECT_THROW(DiscountLimitRules::cashierCeiling(kDiscountLimitMaxAmount, 20000), std::overflow_error);
}

struct CoverCase {
    const char* name;
    std::int64_t approvedDiscount;
    std::int64_t approvedBill;
    std::int64_t billNow;
    std::int64_t discountsNow;
    bool covered;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class DiscountLimitCoverTest : public ::testing::TestWithParam<CoverCase> {};

const CoverCase kCoverCases[] = {
    {"SmallerDiscountSameBill", 300, 1000, 1000, 280, true},
    {"SameShareOfALargerBill", 300, 1000, 1100, 330, true},
    {"SameDiscountSameBill", 300, 1000, 1000, 300, true},
    {"LargerDiscountSameBill", 300, 1000, 1000, 310, false},
    {"SameDiscountSmallerBill", 300, 1000, 999, 300, false},
    {"NoDiscountNow", 300, 1000, 1000, 0, true},
    // Both products overflow 64 bits; a wrapped product would answer the other way.
    {"ProductsBeyond64Bits", 3'000'000'000, 1, 4'000'000'000, 1, true},
    {"ProductsBeyond64BitsNotCovered", 1, 3'000'000'000, 1, 4'000'000'000, false},
};

TEST_P(DiscountLimitCoverTest, ComparesTheDiscountSharesInIntegers) {
    const auto& c = GetParam();
    db::DiscountLimitApproval approval;
    approval.basisAmount = c.approvedBill;
    approval.cashierDiscountAmount = c.approvedDiscount;
    approval.limitBps = 1500;
    EXPECT_EQ(DiscountLimitRules::covers(approval, c.billNow, c.discountsNow), c.covered);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountLimitCoverTest, ::testing::ValuesIn(kCoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored words are what every till and the back office read: a renamed member must not
// change them, and a code in another letter case is not a checkpoint.
TEST(DiscountLimitCheckpointTest, StoresOneFixedWordPerMemberAndReadsItBackExactly) {
    EXPECT_EQ(checkpointCode(DiscountLimitCheckpoint::apply), "apply");
    EXPECT_EQ(checkpointCode(DiscountLimitCheckpoint::payment), "payment");
    for (const auto member : {DiscountLimitCheckpoint::apply, DiscountLimitCheckpoint::payment}) {
        EXPECT_EQ(checkpointFromCode(checkpointCode(member)), member);
    }
    EXPECT_EQ(checkpointFromCode("PAYMENT"), std::nullopt);
    EXPECT_EQ(checkpointFromCode(""), std::nullopt);
}

}  // namespace
}  // namespace brelo::pricing_storage
