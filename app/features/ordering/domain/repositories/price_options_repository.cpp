#include "app/features/ordering/domain/repositories/price_options_repository.h"

#include <stdexcept>

namespace brelo::ordering {

namespace {

// The reader of a repository that has no synchronous form.
class RefusingPriceOptionsReader final : public PriceOptionsReader {
public:
    std::vector<pricing_storage::VariantPriceOption> optionsFor(db::Executor&, const catalogue::PricingCustomer&,
                                                                std::int64_t, std::int64_t,
                                                                db::PriceableTypeEnum) const override {
        throw std::logic_error("These price options cannot be read inside a database job.");
    }
};

}  // namespace

std::shared_ptr<const PriceOptionsReader> PriceOptionsRepository::inJob() const {
    return std::make_shared<const RefusingPriceOptionsReader>();
}

}  // namespace brelo::ordering
