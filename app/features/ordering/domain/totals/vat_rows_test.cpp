// The VAT row operations: spreading deductible payments over the rows, merging charge rows,
// the fit of negative charges, the invoice charges' VAT, the Malta codes and the exact
// rounding under them.

#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/totals/totals_math.h"
#include "app/features/ordering/domain/totals/totals_records.h"
#include "app/features/ordering/domain/totals/vat_rows.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using ::testing::ElementsAre;

DetailedVatBreakdownRow vatRow(std::string code, double percent, std::int64_t net, std::int64_t vat) {
    return DetailedVatBreakdownRow{.code = std::move(code), .ratePercent = percent, .netMinor = net, .vatMinor = vat};
}

// "MT_18_F 18% net 847 vat 153": the rows have no equality of their own.
std::vector<std::string> vatRowTexts(const std::vector<DetailedVatBreakdownRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(fmt::format("{} {}% net {} vat {}", row.code, row.ratePercent, row.netMinor, row.vatMinor));
    return texts;
}

// ---- exact rounding

struct RoundedFractionCase {
    std::int64_t a, b, c, expected;
};

TEST(TotalsMath, RoundedFractionRoundsHalfAwayFromZeroOnTheExactFraction) {
    const RoundedFractionCase cases[] = {
        {1017, 200, 1200, 170},   // 169.5: a double product of 1017 × (1 − 1000/1200) gives 169
        {1001, 500, 1000, 501},   // 500.5
        {-1001, 500, 1000, -501}, // -500.5
        {1001, -500, 1000, -501},
        {-1001, -500, -1000, -501},
        {1000, 1, 3, 333},
        {2000, 1, 3, 667},
        {5, 0, 7, 0},
        {5, 3, 0, 0},             // nothing to divide by
        {std::numeric_limits<std::int64_t>::max(), 2, 4, std::numeric_limits<std::int64_t>::max() / 2 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(totals_math::roundedFraction(c.a, c.b, c.c), c.expected) << c.a << " × " << c.b << " ÷ " << c.c;
    }
    EXPECT_THROW(totals_math::roundedFraction(std::numeric_limits<std::int64_t>::max(), 4, 1), std::overflow_error);
}

TEST(TotalsMath, LargestRemainderGivesTheLeftoverToTheLargestFractionsEarlierFirst) {
    EXPECT_THAT(totals_math::distributeLargestRemainder(100, {1000, 500}), ElementsAre(67, 33));
    EXPECT_THAT(totals_math::distributeLargestRemainder(100, {500, 1000}), ElementsAre(33, 67));
    EXPECT_THAT(totals_math::distributeLargestRemainder(10, {5, 3, 3}), ElementsAre(4, 3, 3));  // 4.55, 2.73, 2.73
    EXPECT_THAT(totals_math::distributeLargestRemainder(10, {1, 1, 1}), ElementsAre(4, 3, 3));
    EXPECT_THAT(totals_math::distributeLargestRemainder(2, {1, 1, 1}), ElementsAre(1, 1, 0));
    EXPECT_THAT(totals_math::distributeLargestRemainder(7, {0, 0}), ElementsAre(7, 0));
    EXPECT_THAT(totals_math::distributeLargestRemainder(7, {}), ElementsAre());
    EXPECT_THAT(totals_math::distributeLargestRemainder(1500, {1500, 0}), ElementsAre(1500, 0));
}

// ---- spreading deductible payments

TEST(DetailedVatBreakdownRow, ApplyDeductibleSpreadsByGrossAndRebuildsVatFromTheLowerGross) {
    const std::vector rows{vatRow("MT_18_F", 18, 847, 153), vatRow("MT_5_R", 5, 476, 24)};
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::applyDeductible(100, rows)),
                ElementsAre("MT_18_F 18% net 791 vat 142", "MT_5_R 5% net 445 vat 22"));
}

TEST(DetailedVatBreakdownRow, ApplyDeductibleNeverSpreadsMoreThanThePositiveRowsHold) {
    const std::vector rows{vatRow("MT_18_F", 18, 847, 153), vatRow("MT_0_E", 0, -300, 0), vatRow("MT_5_R", 5, 476, 24)};
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::applyDeductible(5000, rows)),
                ElementsAre("MT_18_F 18% net 0 vat 0", "MT_0_E 0% net -300 vat 0", "MT_5_R 5% net 0 vat 0"));
}

TEST(DetailedVatBreakdownRow, ApplyDeductibleLeavesTheRowsWhenThereIsNothingToSpreadOrNothingToTakeIt) {
    const std::vector rows{vatRow("MT_18_F", 18, 847, 153)};
    const std::vector negative{vatRow("MT_18_F", 18, -847, -153)};
    const auto unchanged = ElementsAre("MT_18_F 18% net 847 vat 153");
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::applyDeductible(0, rows)), unchanged);
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::applyDeductible(-10, rows)), unchanged);
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::applyDeductible(100, negative)), ElementsAre("MT_18_F 18% net -847 vat -153"));
    EXPECT_TRUE(DetailedVatBreakdownRow::applyDeductible(100, {}).empty());
}

// ---- merging and fitting charge rows

TEST(DetailedVatBreakdownRow, MergedAddsIntoTheRowOfTheSameCodeAndPercentOrAppends) {
    const std::vector lines{vatRow("MT_18_F", 18, 847, 153), vatRow("MT_5_R", 5, 476, 24)};
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::merged(
                    lines, {vatRow("MT_0_E", 0, 500, 0), vatRow("MT_18_F", 18, 100, 18), vatRow("MT_0_E", 0, -200, 0)})),
                ElementsAre("MT_18_F 18% net 947 vat 171", "MT_5_R 5% net 476 vat 24", "MT_0_E 0% net 300 vat 0"));
    // The same code at another percent is another row.
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::merged(lines, {vatRow("MT_18_F", 7, 10, 1)})),
                ElementsAre("MT_18_F 18% net 847 vat 153", "MT_5_R 5% net 476 vat 24", "MT_18_F 7% net 10 vat 1"));
    EXPECT_THAT(vatRowTexts(DetailedVatBreakdownRow::merged(lines, {})), vatRowTexts(lines));
}

TEST(FiscalChargeFit, ANegativeChargeFitsOnlyARateTheLinesFillAtLeastAsFar) {
    const auto adjustment = vatRow("MT_18_F", 18, -169, -31);  // gross -200
    EXPECT_TRUE(FiscalChargeFit::fits({adjustment}, {vatRow("MT_18_F", 18, 169, 31)}));
    EXPECT_FALSE(FiscalChargeFit::fits({adjustment}, {vatRow("MT_18_F", 18, 127, 23)}));  // gross 150
    EXPECT_FALSE(FiscalChargeFit::fits({adjustment}, {vatRow("MT_5_R", 5, 1000, 50)}));   // another rate
    // A charge before it fills the rate far enough.
    EXPECT_TRUE(FiscalChargeFit::fits({vatRow("MT_18_F", 18, 85, 15), adjustment}, {vatRow("MT_18_F", 18, 127, 23)}));
    EXPECT_TRUE(FiscalChargeFit::fits({vatRow("MT_0_E", 0, 500, 0)}, {}));
}

// ---- invoice charges

TEST(InvoiceCharge, PricedTakesTheVatOutOfOrOnTopOfTheAmountWhenTheRateIsKnown) {
    const auto included = InvoiceCharge::priced(1000, true, 18, 1);
    EXPECT_EQ(included.vatMinor, 153);
    EXPECT_EQ(included.vatId, 1);
    EXPECT_EQ(included.net(), 847);
    EXPECT_EQ(included.gross(), 1000);

    const auto added = InvoiceCharge::priced(1000, false, 18, 1);
    EXPECT_EQ(added.vatMinor, 180);
    EXPECT_EQ(added.net(), 1000);
    EXPECT_EQ(added.gross(), 1180);

    EXPECT_EQ(InvoiceCharge::priced(-200, true, 18, 1).vatMinor, -31);

    for (const auto& charge : {InvoiceCharge::priced(1000, true, std::nullopt, 1), InvoiceCharge::priced(1000, true, 18, std::nullopt)}) {
        EXPECT_EQ(charge.vatId, std::nullopt);
        EXPECT_EQ(charge.vatMinor, std::nullopt);
        EXPECT_EQ(charge.gross(), 1000);
    }
}

TEST(InvoiceCharge, FiscalRowIsExemptWithoutARateAndNetAndVatWithOne) {
    EXPECT_THAT(vatRowTexts({InvoiceCharge{.amount = 500}.fiscalRow("ignored", 18)}), ElementsAre("MT_0_E 0% net 500 vat 0"));
    EXPECT_THAT(vatRowTexts({InvoiceCharge::priced(1000, true, 18, 1).fiscalRow("MT_18_F", 18)}),
                ElementsAre("MT_18_F 18% net 847 vat 153"));
    EXPECT_EQ(InvoiceCharge{}.toString(), "InvoiceCharge(amount: 0, vatId: null, vatMinor: null, amountIncludesVat: true)");
}

// ---- Malta codes

TEST(MaltaVatCode, CodesAreKnownExactlyInTheirOrder) {
    EXPECT_EQ(maltaVatCodeFromCode("MT_18_F"), MaltaVatCode::full);
    EXPECT_EQ(maltaVatCodeFromCode("MT_TIP_E"), MaltaVatCode::tip);
    EXPECT_EQ(maltaVatCodeFromCode("MT_0_M"), MaltaVatCode::bcrsDeposit);
    EXPECT_EQ(maltaVatCodeFromCode("mt_18_f"), std::nullopt);
    EXPECT_EQ(maltaVatCodeFromCode("MT_18_F "), std::nullopt);
    EXPECT_EQ(maltaVatCodeText(MaltaVatCode::accommodation), "MT_7_A");
    EXPECT_EQ(toString(MaltaVatCode::exempt), "MaltaVatCode.exempt");
}

TEST(MaltaVatRates, PassesMaltaCodesAndRatesWithoutACode) {
    EXPECT_NO_THROW(MaltaVatRates::check(VatModel{.id = 1, .code = "MT_18_F", .name = "Standard"}, "Espresso"));
    EXPECT_NO_THROW(MaltaVatRates::check(VatModel{.id = 1, .code = "", .name = "Odd"}, "Espresso"));
    EXPECT_NO_THROW(MaltaVatRates::check(std::nullopt, std::nullopt));
}

TEST(MaltaVatRates, RefusesAnyOtherCodeNamingTheProductAndTheRate) {
    struct Case {
        std::optional<std::string> product;
        std::string rateName;
        std::string expectedStart;
    };
    const std::string tail = ", which is not a Malta rate. A product with a non-Malta VAT rate cannot be sold.\n\n"
                             "For now, sell it as Goods, until the product's VAT rate is fixed.";
    const Case cases[] = {
        {"Espresso", "German standard", "Espresso has VAT rate German standard"},
        {std::nullopt, "German standard", "This product has VAT rate German standard"},
        {"", "", "This product has VAT rate DE_19"},
        {"Mug in Gift box", "", "Mug in Gift box has VAT rate DE_19"},
    };
    for (const auto& c : cases) {
        try {
            MaltaVatRates::check(VatModel{.id = 9, .code = "DE_19", .name = c.rateName}, c.product);
            ADD_FAILURE() << "not refused: " << c.expectedStart;
        } catch (const NonMaltaVatException& refused) {
            EXPECT_EQ(refused.message(), c.expectedStart + tail);
            EXPECT_EQ(std::string(refused.what()), "NonMaltaVatException: " + c.expectedStart + tail);
            EXPECT_TRUE(refused.showToast());
        }
    }
}

}  // namespace
}  // namespace brelo::ordering
