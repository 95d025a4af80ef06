#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"

#include "app/features/ordering/domain/repositories/price_options_repository.h"

#include <algorithm>
#include <utility>

namespace brelo::ordering {

std::optional<PriceChoice> confirmedPriceChoice(std::int64_t unitPrice, const PriceChoice& choice,
                                                bool mayApplyPriceList,
                                                const std::vector<pricing_storage::VariantPriceOption>& options) {
    if (!mayApplyPriceList) return std::nullopt;
    const bool offered = std::any_of(options.begin(), options.end(), [&](const auto& option) {
        return option.priceListId == choice.priceListId() && option.price == unitPrice;
    });
    if (!offered) return std::nullopt;
    return choice;
}

PriceChoiceConfirmer::PriceChoiceConfirmer(std::shared_ptr<PriceOptionsRepository> options)
    : _options(std::move(options)) {}

QCoro::Task<std::optional<PriceChoice>> PriceChoiceConfirmer::call(
    std::int64_t unitPrice, std::optional<PriceChoice> choice, std::optional<std::int64_t> cataloguePrice,
    std::optional<std::string> cataloguePriceListId, catalogue::PricingCustomer customer, bool mayApplyPriceList,
    std::int64_t locationId, std::int64_t priceableId, db::PriceableTypeEnum priceableType) {
    if (!choice) co_return std::nullopt;
    if (cataloguePrice && choice->priceListId() == cataloguePriceListId && unitPrice == *cataloguePrice) {
        co_return choice;
    }
    auto read = _options->optionsFor(std::move(customer), locationId, priceableId, priceableType);
    const auto options = co_await std::move(read);
    co_return confirmedPriceChoice(unitPrice, *choice, mayApplyPriceList, options);
}

QCoro::Task<std::optional<std::vector<pricing_storage::VariantPriceOption>>> PriceChoiceConfirmer::optionsForChoice(
    std::optional<PriceChoice> choice, catalogue::PricingCustomer customer, std::int64_t locationId,
    std::int64_t priceableId, db::PriceableTypeEnum priceableType) {
    if (!choice) co_return std::nullopt;
    auto read = _options->optionsFor(std::move(customer), locationId, priceableId, priceableType);
    co_return co_await std::move(read);
}

std::optional<PriceChoice> PriceChoiceConfirmer::confirm(
    std::int64_t unitPrice, const std::optional<PriceChoice>& choice, std::optional<std::int64_t> cataloguePrice,
    const std::optional<std::string>& cataloguePriceListId, bool mayApplyPriceList,
    const std::optional<std::vector<pricing_storage::VariantPriceOption>>& options) {
    if (!choice) return std::nullopt;
    if (cataloguePrice && choice->priceListId() == cataloguePriceListId && unitPrice == *cataloguePrice) return choice;
    if (!options) return std::nullopt;
    return confirmedPriceChoice(unitPrice, *choice, mayApplyPriceList, *options);
}

}  // namespace brelo::ordering
