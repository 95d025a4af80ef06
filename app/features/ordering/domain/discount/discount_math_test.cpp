#include "app/features/ordering/domain/discount/across_discount_allocator.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/proportional_clamp_calculator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <numeric>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

// Readable failure output for the keyed amounts.
void PrintTo(const ClampedAllocation& a, std::ostream* os) { *os << a.key << "=" << a.amount; }
void PrintTo(const LineAllocation& a, std::ostream* os) { *os << a.orderableId << "=" << a.amount; }

namespace {

using Shares = std::vector<std::int64_t>;

struct RoundedShareCase {
    std::int64_t amount, factor, divisor, expected;
};

TEST(DiscountMathTest, RoundedShareRoundsHalfAwayFromZero) {
    const RoundedShareCase cases[] = {
        {3, 333, 2, 500},     // 499.5
        {-3, 333, 2, -500},   // −499.5
        {3, 333, 0, 0},       // no divisor
        {3, 333, -2, 0},      // a negative divisor counts as none
        {7, 1, 3, 2},         // 2.33
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {1500, 1999, 1000, 2999},  // 2998.5
        {1, 1, 3, 0},
        // The product 9e18 × 1000 needs more than 64 bits; the quotient fits.
        {9'000'000'000'000'000'000, 1000, 3000, 3'000'000'000'000'000'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiscountMath::roundedShare(c.amount, c.factor, c.divisor), c.expected)
            << c.amount << " × " << c.factor << " ÷ " << c.divisor;
    }
}

TEST(DiscountMathTest, RoundingFailsOnZeroDenominatorAndOnResultsBeyond64Bits) {
    EXPECT_THROW(DiscountMath::roundHalfAwayFromZero(5, 0), std::domain_error);
    EXPECT_THROW(DiscountMath::roundedShare(9'000'000'000'000'000'000, 10, 1), std::overflow_error);
}

struct PercentageCase {
    std::int64_t percentage, amount, net, saving;
};

TEST(DiscountMathTest, NetAfterPercentageAndSaving) {
    const PercentageCase cases[] = {
        {1000, 15, 14, 1},     // net 13.5 rounds up: the saving is its complement, not 1.5 rounded to 2
        {10000, 999, 0, 999},  // 100 %
        {12000, 999, 0, 999},  // above 100 % counts as 100 %
        {-5, 999, 999, 0},     // below 0 counts as 0
        {1500, 2999, 2549, 450},
        {1000, -15, -14, -1},  // a refund amount rounds the same way, away from zero
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiscountMath::netAfterPercentage(c.percentage, c.amount), c.net) << c.percentage << " of " << c.amount;
        EXPECT_EQ(DiscountMath::percentageSaving(c.percentage, c.amount), c.saving) << c.percentage << " of " << c.amount;
    }
}

struct DistributeCase {
    const char* name;
    std::int64_t total;
    Shares weights;
    Shares expected;
};

TEST(DiscountMathTest, DistributeLargestRemainder) {
    const DistributeCase cases[] = {
        {"thirds", 100, {1, 1, 1}, {34, 33, 33}},
        // Exact remainders 12 mod 9, 3 mod 9, 12 mod 9 are all 3: index order decides.
        // Floating-point fractions rank the middle one first and give 1, 1, 1.
        {"equal exact remainders keep index order", 3, {4, 1, 4}, {2, 0, 1}},
        {"largest remainder wins", 10, {1, 2, 4}, {1, 3, 6}},
        {"zero weights give the first the total", 10, {0, 0}, {10, 0}},
        {"no weights", 10, {}, {}},
        {"negative total floors down then steps up", -100, {1, 1, 1}, {-33, -33, -34}},
        {"zero total", 0, {5, 7}, {0, 0}},
        {"products beyond 64 bits", 4'000'000'000'000'000'000, {3'000'000'000'000'000'000, 1'000'000'000'000'000'000},
         {3'000'000'000'000'000'000, 1'000'000'000'000'000'000}},
    };
    for (const auto& c : cases) EXPECT_EQ(DiscountMath::distributeLargestRemainder(c.total, c.weights), c.expected) << c.name;
}

TEST(DiscountMathTest, DistributeLastAbsorbs) {
    const DistributeCase cases[] = {
        {"thirds", 100, {1, 1, 1}, {33, 33, 34}},
        {"the last takes more than its weight", 2, {1, 1, 1}, {0, 0, 2}},
        {"zero weights give the last the total", 10, {0, 0}, {0, 10}},
        {"no weights", 10, {}, {}},
        {"proportional", 500, {1000, 3000}, {125, 375}},
        {"negative total", -2, {1, 1, 1}, {-1, -1, 0}},
        {"products beyond 64 bits", 4'000'000'000'000'000'000, {1'000'000'000'000'000'000, 3'000'000'000'000'000'000},
         {1'000'000'000'000'000'000, 3'000'000'000'000'000'000}},
    };
    for (const auto& c : cases) EXPECT_EQ(DiscountMath::distributeLastAbsorbs(c.total, c.weights), c.expected) << c.name;
}

// Over many totals and weight lists: the shares add up to the total, and each largest-remainder
// share is the floor of its exact share or one more.
TEST(DiscountMathTest, DistributedSharesAlwaysAddUpToTheTotal) {
    std::uint64_t seed = 12345;
    const auto next = [&seed](std::int64_t bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int64_t>((seed >> 33) % static_cast<std::uint64_t>(bound));
    };
    for (int round = 0; round < 500; ++round) {
        const std::int64_t total = next(200'001) - 100'000;
        Shares weights(static_cast<std::size_t>(1 + next(7)));
        for (auto& w : weights) w = next(5000);
        const auto largest = DiscountMath::distributeLargestRemainder(total, weights);
        const auto last = DiscountMath::distributeLastAbsorbs(total, weights);
        ASSERT_EQ(std::accumulate(largest.begin(), largest.end(), std::int64_t{0}), total);
        ASSERT_EQ(std::accumulate(last.begin(), last.end(), std::int64_t{0}), total);
        const std::int64_t sum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
        if (sum < 1) continue;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const auto floorShare = DiscountMath::floorDiv(static_cast<DiscountMath::Int128>(total) * weights[i], sum);
            ASSERT_TRUE(largest[i] == floorShare || largest[i] == floorShare + 1) << "round " << round << " index " << i;
        }
    }
}

struct ClampCase {
    const char* name;
    std::vector<RawAllocation> raw;
    std::int64_t cap;
    std::vector<ClampedAllocation> expected;
};

TEST(ProportionalClampCalculatorTest, ClampsInKeyOrderAndTheNewestAbsorbsTheRemainder) {
    const std::string older = "01hq0000000000000000000000";
    const std::string newer = "01hq0000000000000000000001";
    const ClampCase cases[] = {
        {"cap 0 zeroes every allocation in input order", {{newer, 400}, {older, 200}}, 0, {{newer, 0}, {older, 0}}},
        {"negative cap", {{newer, 400}}, -5, {{newer, 0}}},
        {"cap at the sum keeps the amounts, sorted by key", {{newer, 400}, {older, 200}}, 600, {{older, 200}, {newer, 400}}},
        {"cap above the sum", {{newer, 400}, {older, 200}}, 10'000, {{older, 200}, {newer, 400}}},
        {"equal raw amounts", {{older, 300}, {newer, 300}}, 500, {{older, 250}, {newer, 250}}},
        {"400 older, 200 newer", {{newer, 200}, {older, 400}}, 500, {{older, 333}, {newer, 167}}},
        {"200 older, 400 newer", {{older, 200}, {newer, 400}}, 500, {{older, 166}, {newer, 334}}},
        {"no allocations", {}, 500, {}},
    };
    const ProportionalClampCalculator calculator;
    for (const auto& c : cases) EXPECT_EQ(calculator.clamp(c.raw, c.cap), c.expected) << c.name;
}

struct ShortfallCase {
    const char* name;
    std::map<std::string, std::int64_t> room;
    std::int64_t shortfall;
    KeyedAmounts requested;
    std::map<std::string, std::int64_t> expected;
};

TEST(ProportionalClampCalculatorTest, SpreadShortfallFillsTheRoomLeftPassAfterPass) {
    const ShortfallCase cases[] = {
        // Pass one: 100/100 over B and C; B takes its 50. Pass two: the other 50 onto C.
        {"second pass", {{"A", 0}, {"B", 50}, {"C", 500}}, 200, {{"A", 100}, {"B", 100}, {"C", 100}}, {{"B", 50}, {"C", 150}}},
        {"in proportion to the requests", {{"A", 1000}, {"B", 1000}}, 300, {{"A", 100}, {"B", 200}}, {{"A", 100}, {"B", 200}}},
        {"what finds no room stays unplaced", {{"A", 10}, {"B", 20}}, 100, {{"A", 1}, {"B", 1}}, {{"A", 10}, {"B", 20}}},
        {"a key without room is skipped", {{"B", 500}}, 100, {{"A", 100}, {"B", 100}}, {{"B", 100}}},
        {"nothing short", {{"A", 10}}, 0, {{"A", 1}}, {}},
        {"no room anywhere", {}, 100, {{"A", 1}}, {}},
        // Shares −100 and 200: B is given only the 100 that is short.
        {"never more than the shortfall", {{"A", 1000}, {"B", 1000}}, 100, {{"A", -100}, {"B", 200}}, {{"B", 100}}},
    };
    const ProportionalClampCalculator calculator;
    for (const auto& c : cases) EXPECT_EQ(calculator.spreadShortfall(c.room, c.shortfall, c.requested), c.expected) << c.name;
}

struct AcrossCase {
    const char* name;
    std::int64_t value;
    db::DiscountTypeEnum type;
    std::vector<LineSubtotal> lines;
    std::vector<LineAllocation> expected;
};

TEST(AcrossDiscountAllocatorTest, AllocatesOneValueOverTheLines) {
    const std::vector<LineSubtotal> lines{{"a", 1000}, {"b", 3000}};
    const AcrossCase cases[] = {
        {"fixed amount in proportion", 500, db::DiscountTypeEnum::fixedAmount, lines, {{"a", 125}, {"b", 375}}},
        {"percentage per line", 1000, db::DiscountTypeEnum::percentage, lines, {{"a", 100}, {"b", 300}}},
        {"fixed amount cut down to the lines' total", 5000, db::DiscountTypeEnum::fixedAmount, lines, {{"a", 1000}, {"b", 3000}}},
        {"last line absorbs the remainder", 100, db::DiscountTypeEnum::fixedAmount, {{"a", 100}, {"b", 100}, {"c", 100}},
         {{"a", 33}, {"b", 33}, {"c", 34}}},
        {"subtotals summing to 0", 500, db::DiscountTypeEnum::fixedAmount, {{"a", 0}, {"b", 0}}, {}},
        {"no lines", 500, db::DiscountTypeEnum::fixedAmount, {}, {}},
    };
    const AcrossDiscountAllocator allocator;
    for (const auto& c : cases) EXPECT_EQ(allocator.allocate(c.lines, c.value, c.type), c.expected) << c.name;
}

TEST(AcrossDiscountAllocatorTest, RefusesFreeItemsAndBuyXGetY) {
    const AcrossDiscountAllocator allocator;
    const std::vector<LineSubtotal> lines{{"a", 1000}};
    const std::pair<db::DiscountTypeEnum, const char*> cases[] = {
        {db::DiscountTypeEnum::freeItems,
         "AcrossDiscountAllocator does not support valueType=DiscountTypeEnum.freeItems. Use the explicit/each allocation path instead."},
        {db::DiscountTypeEnum::buyXGetY,
         "AcrossDiscountAllocator does not support valueType=DiscountTypeEnum.buyXGetY. Use the explicit/each allocation path instead."},
    };
    for (const auto& [type, message] : cases) {
        try {
            allocator.allocate(lines, 1000, type);
            ADD_FAILURE() << "no error for " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

}  // namespace
}  // namespace brelo::ordering
