#pragma once

// Whether the price chip a cashier picked still stands: the catalogue price list the price came
// from, or a list the user may apply by hand that still offers the entered price.

#include "app/database/generated/enums.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/ordering/domain/line_additions/price_choice.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class PriceOptionsRepository;

// The choice when the user may apply a price list and one of the options is of the choice's
// list (none for the standard choice) at exactly `unitPrice`; otherwise none.
std::optional<PriceChoice> confirmedPriceChoice(std::int64_t unitPrice, const PriceChoice& choice,
                                                bool mayApplyPriceList,
                                                const std::vector<pricing_storage::VariantPriceOption>& options);

class PriceChoiceConfirmer {
public:
    explicit PriceChoiceConfirmer(std::shared_ptr<PriceOptionsRepository> options);
    virtual ~PriceChoiceConfirmer() = default;

    // None without a choice. A choice of the catalogue's own list at the catalogue price is
    // taken as it is; any other is checked against the item's price options for the customer
    // at the location (confirmedPriceChoice).
    virtual QCoro::Task<std::optional<PriceChoice>> call(std::int64_t unitPrice, std::optional<PriceChoice> choice,
                                                         std::optional<std::int64_t> cataloguePrice,
                                                         std::optional<std::string> cataloguePriceListId,
                                                         catalogue::PricingCustomer customer, bool mayApplyPriceList,
                                                         std::int64_t locationId, std::int64_t priceableId,
                                                         db::PriceableTypeEnum priceableType);

    // For a decision taken inside a database job: the options a choice may be checked
    // against, read beforehand (none without a choice) ...
    QCoro::Task<std::optional<std::vector<pricing_storage::VariantPriceOption>>> optionsForChoice(
        std::optional<PriceChoice> choice, catalogue::PricingCustomer customer, std::int64_t locationId,
        std::int64_t priceableId, db::PriceableTypeEnum priceableType);
    // ... and the decision `call` takes, over those options.
    static std::optional<PriceChoice> confirm(
        std::int64_t unitPrice, const std::optional<PriceChoice>& choice, std::optional<std::int64_t> cataloguePrice,
        const std::optional<std::string>& cataloguePriceListId, bool mayApplyPriceList,
        const std::optional<std::vector<pricing_storage::VariantPriceOption>>& options);

private:
    std::shared_ptr<PriceOptionsRepository> _options;
};

}  // namespace brelo::ordering
