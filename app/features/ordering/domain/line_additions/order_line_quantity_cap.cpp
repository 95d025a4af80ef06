#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"

#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/ordering/domain/order_exceptions.h"

#include <cstdlib>
#include <utility>

namespace brelo::ordering {

OrderLineQuantityCap::OrderLineQuantityCap(MaximumSource maximum) : _maximum(std::move(maximum)) {}

void OrderLineQuantityCap::check(const CalculatedDiscountEntity& line, std::optional<std::int64_t> current) const {
    const std::optional<std::int64_t> maximum = _maximum ? _maximum() : std::nullopt;
    if (!maximum || *maximum < 1) return;
    if (!line.exceedsMaxQuantity(*maximum)) return;
    if (current && std::llabs(*current) >= std::llabs(line.quantity)) return;
    throw OrderLineQuantityCapExceededException(*maximum);
}

OrderLineQuantityCap OrderLineQuantityCap::now() const {
    const std::optional<std::int64_t> maximum = _maximum ? _maximum() : std::nullopt;
    return OrderLineQuantityCap([maximum] { return maximum; });
}

}  // namespace brelo::ordering
