#include "app/kernel/currency_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brelo {
namespace {

TEST(CurrencyModelTest, FormatsMinorUnitsAsEuroWithTheSignAfterTheSymbol) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "€0.00"}, {5, "€0.05"}, {-1234, "€-12.34"}, {123456789, "€1234567.89"}, {-5, "€-0.05"},
    };
    for (const auto& [amount, text] : cases) {
        const CurrencyModel model = toCurrencyModel(amount);
        EXPECT_EQ(model.formatted, text) << amount;
        EXPECT_EQ(model.amount, amount);
        EXPECT_EQ(model.currency, "EUR");
    }
}

TEST(CurrencyModelTest, ConversionAlwaysGivesEuro) {
    const ConvertToCurrencyModelUseCase convert;
    EXPECT_EQ(convert.call(250, "USD"), toCurrencyModel(250));
    EXPECT_EQ(convert.call(250), toCurrencyModel(250));
}

TEST(CurrencyModelTest, JsonReaderTruncatesTheAmountAndRequiresBothTexts) {
    const auto read = CurrencyModel::fromJson(nlohmann::ordered_json{{"amount", 12.9}, {"currency", "EUR"}, {"formatted", "€0.12"}});
    EXPECT_EQ(read.amount, 12);
    EXPECT_EQ(CurrencyModel::fromJson(nlohmann::ordered_json{{"amount", -12.9}, {"currency", "EUR"}, {"formatted", "x"}}).amount, -12);
    const std::vector<nlohmann::ordered_json> broken = {
        {{"amount", 1}, {"formatted", "€0.01"}},
        {{"amount", 1}, {"currency", "EUR"}},
        {{"amount", 1}, {"currency", nullptr}, {"formatted", "€0.01"}},
        {{"amount", "1"}, {"currency", "EUR"}, {"formatted", "€0.01"}},
        {{"currency", "EUR"}, {"formatted", "€0.01"}},
    };
    for (const auto& json : broken) EXPECT_THROW(CurrencyModel::fromJson(json), std::invalid_argument) << json.dump();
    const CurrencyModel model = toCurrencyModel(-1234);
    EXPECT_EQ(CurrencyModel::fromJson(model.toJson()), model);
    EXPECT_EQ(model.toString(), "CurrencyModel(amount: -1234, currency: EUR, formatted: €-12.34)");
    EXPECT_EQ(model.hash(), toCurrencyModel(-1234).hash());
}

}  // namespace
}  // namespace brelo
