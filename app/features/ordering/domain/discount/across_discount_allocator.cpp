#include "app/features/ordering/domain/discount/across_discount_allocator.h"

#include "app/database/enum_support.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace brelo::ordering {

std::vector<LineAllocation> AcrossDiscountAllocator::allocate(const std::vector<LineSubtotal>& lines, std::int64_t value,
                                                              db::DiscountTypeEnum valueType) const {
    if (lines.empty()) return {};
    std::vector<LineAllocation> out;
    switch (valueType) {
        case db::DiscountTypeEnum::percentage:
            out.reserve(lines.size());
            for (const auto& line : lines) out.push_back({line.orderableId, DiscountMath::percentageSaving(value, line.subtotal)});
            return out;
        case db::DiscountTypeEnum::fixedAmount: {
            DiscountMath::Int128 total = 0;
            std::vector<std::int64_t> weights;
            weights.reserve(lines.size());
            for (const auto& line : lines) {
                total += line.subtotal;
                weights.push_back(line.subtotal);
            }
            if (total == 0) return {};
            const auto amount = DiscountMath::narrow(std::min<DiscountMath::Int128>(total, value));
            const auto shares = DiscountMath::distributeLastAbsorbs(amount, weights);
            out.reserve(lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) out.push_back({lines[i].orderableId, shares[i]});
            return out;
        }
        case db::DiscountTypeEnum::freeItems:
        case db::DiscountTypeEnum::buyXGetY:
            break;
    }
    std::string message = "AcrossDiscountAllocator does not support valueType=";
    message.append(db::enumText(valueType)).append(". Use the explicit/each allocation path instead.");
    throw std::invalid_argument(message);
}

}  // namespace brelo::ordering
