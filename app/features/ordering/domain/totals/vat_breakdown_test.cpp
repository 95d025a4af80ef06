// The VAT of a new line and the VAT rows of an order's lines.

#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/test_support/totals_fixtures.h"
#include "app/utils/log_sink.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

using db::OrderableTypeEnum;
using ::testing::ElementsAre;
using testing::amountRow;
using testing::vatCacheOf;

std::vector<std::string> breakdownRowTexts(const VatRowsByVatId& rows) {
    std::vector<std::string> texts;
    for (const auto& [id, row] : rows) {
        texts.push_back(fmt::format("{}: {} {}% net {} vat {}", id, row.code, row.ratePercent, row.netMinor, row.vatMinor));
    }
    return texts;
}

std::vector<std::string> displayRowTexts(const std::vector<VatBreakdownModel>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) {
        texts.push_back(fmt::format("{}{} {}", row.vatRate ? row.vatRate->code : "?", row.isRefund ? " refund" : "", row.total.amount));
    }
    return texts;
}

TEST(CalculateVatUseCase, TheVatInsideAGrossAmountAtThreeRates) {
    struct Case {
        std::int64_t percent;
        std::int64_t expected;
    };
    const CalculateVatUseCase vat;
    for (const auto& c : {Case{18, 153}, Case{5, 48}, Case{7, 65}, Case{0, 0}}) {
        const VatModel rate{.id = 1, .code = "X", .name = "X", .unit = VatModel::kPercentageUnit, .value = c.percent};
        EXPECT_EQ(vat.call(rate, Money::fromInt(1000)), c.expected) << c.percent << " %";
        EXPECT_EQ(vat.call(rate, 250, 4), c.expected) << c.percent << " % on 4 × 250";
    }
}

TEST(CalculateVatUseCase, NoRateOrARateThatIsNotAPercentageCarriesNoVat) {
    const CalculateVatUseCase vat;
    EXPECT_EQ(vat.call(std::nullopt, Money::fromInt(1000)), 0);
    EXPECT_EQ(vat.call(VatModel{.id = 1, .code = "X", .name = "X", .unit = "fixed", .value = 18}, Money::fromInt(1000)), 0);
}

TEST(CalculateVatBreakdownUseCase, RefundsCountAgainstTheirRateAndInTheirOwnDisplayRow) {
    const CalculateVatBreakdownUseCase useCase(vatCacheOf(), std::make_shared<NoPackRateShares>());
    const auto result = useCase.call({amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153),
                                      amountRow("b", OrderableTypeEnum::variant, 500, 1, 76),
                                      amountRow("c", OrderableTypeEnum::variant, 1000, 1, 153, true),
                                      amountRow("d", OrderableTypeEnum::menuItem, 1050, 2, 50)});
    EXPECT_THAT(breakdownRowTexts(result.rowsByVatId),
                ElementsAre("1: MT_18_F 18% net 424 vat 76", "2: MT_5_R 5% net 1000 vat 50"));
    EXPECT_THAT(displayRowTexts(result.vatBreakdown), ElementsAre("MT_18_F 229", "MT_18_F refund 153", "MT_5_R 50"));
    EXPECT_EQ(result.vatTotal, 126);
    ASSERT_TRUE(result.vatBreakdown[0].vatRate);
    const VatRateModel standard{.id = 1, .code = "MT_18_F", .value = 0.18, .name = "Standard", .rate = 18};
    EXPECT_EQ(*result.vatBreakdown[0].vatRate, standard);
    EXPECT_EQ(result.vatBreakdown[0].total, toCurrencyModel(229));
}

TEST(CalculateVatBreakdownUseCase, LinesWithoutRateDeletedOrAtARateNotOnTheTillAddNothing) {
    auto log = std::make_shared<MemoryLogSink>();
    auto cache = std::make_shared<VatCacheState>(std::make_shared<testing::FixedVatRates>(testing::maltaRates()), log);
    brelo::testing::awaitTask(cache->init());
    const CalculateVatBreakdownUseCase useCase(cache, std::make_shared<NoPackRateShares>());

    auto deleted = amountRow("b", OrderableTypeEnum::variant, 500, 1, 76);
    deleted.deletedAt = MarkedTime::utcAt(1);
    const auto result = useCase.call({amountRow("a", OrderableTypeEnum::variant, 1000, std::nullopt, 153), deleted,
                                      amountRow("c", OrderableTypeEnum::variant, 700, 99, 100),
                                      amountRow("d", OrderableTypeEnum::variant, 1000, 1, 153)});
    EXPECT_THAT(breakdownRowTexts(result.rowsByVatId), ElementsAre("1: MT_18_F 18% net 847 vat 153"));
    EXPECT_THAT(displayRowTexts(result.vatBreakdown), ElementsAre("MT_18_F 153"));
    EXPECT_EQ(result.vatTotal, 153);
    EXPECT_EQ(log->entries().size(), 1u);  // the missing rate 99, named by the cache

    const auto none = useCase.call({amountRow("a", OrderableTypeEnum::variant, 1000, std::nullopt, 153), deleted});
    EXPECT_TRUE(none.vatBreakdown.empty());
    EXPECT_TRUE(none.rowsByVatId.empty());
    EXPECT_EQ(none.vatTotal, 0);
}

// Shares of one pack line over two rates, as the pack subsystem gives them.
class TwoRatePackShares final : public PackRateShares {
public:
    std::vector<PackLineBreakdown> of(const OrderableRefs& lines) const override {
        std::vector<PackLineBreakdown> packs;
        for (const auto* line : lines) {
            if (line->compositionId && !line->vatId) {
                packs.push_back({*line, {PackRateShare{.vatId = 2, .ratePercent = 5, .gross = 420, .vat = 20},
                                        PackRateShare{.vatId = 1, .ratePercent = 18, .gross = 590, .vat = 90}}});
            }
        }
        return packs;
    }
};

TEST(CalculateVatBreakdownUseCase, PackSharesAddToTheirRatesAfterTheLinesWithThePacksRefundFlag) {
    const CalculateVatBreakdownUseCase useCase(vatCacheOf(), std::make_shared<TwoRatePackShares>());
    auto pack = amountRow("p", OrderableTypeEnum::variant, 1010, std::nullopt, 0, true);
    pack.compositionId = "composition-1";
    const auto result = useCase.call({pack, amountRow("a", OrderableTypeEnum::variant, 1000, 1, 153)});
    EXPECT_THAT(breakdownRowTexts(result.rowsByVatId),
                ElementsAre("1: MT_18_F 18% net 347 vat 63", "2: MT_5_R 5% net -400 vat -20"));
    EXPECT_THAT(displayRowTexts(result.vatBreakdown), ElementsAre("MT_18_F 153", "MT_5_R refund 20", "MT_18_F refund 90"));
}

}  // namespace
}  // namespace brelo::ordering
