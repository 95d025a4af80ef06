// The derived members of the order and order-line models; the records themselves are
// generated from order_models.def.
#include "app/features/order_storage/domain/order_models.h"

#include <string>
#include <string_view>

namespace brelo::order_storage {

namespace {

// One or more ASCII digits from `pos`; the position after them, or npos when there are none.
std::size_t skipOrderNoDigits(std::string_view text, std::size_t pos) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos == start ? std::string_view::npos : pos;
}

}  // namespace

std::string OrderModel::uniqueIdentifier() const {
    if (autoIncrement) return std::to_string(*autoIncrement);
    if (orderNo) return *orderNo;
    if (id) return *id;
    return "";
}

bool OrderModel::hasInternalOrderNo() const {
    if (!orderNo) return false;
    const std::string_view text = *orderNo;
    std::size_t pos = skipOrderNoDigits(text, 0);
    if (pos == std::string_view::npos || pos >= text.size() || text[pos] != '-') return false;
    const std::size_t middle = pos + 1;
    pos = skipOrderNoDigits(text, middle);
    if (pos == std::string_view::npos || pos - middle != 6 || pos >= text.size() || text[pos] != '-') return false;
    pos = skipOrderNoDigits(text, pos + 1);
    return pos == text.size();
}

bool OrderModel::isWebOrder() const { return salesChannel == SalesChannelEnum::zelvik; }

std::optional<AppliedDiscountModel> OrderableModel::appliedDiscount() const {
    if (!discountType) return std::nullopt;
    AppliedDiscountModel out;
    out.discountType = discountType;
    out.amount = discountAmount;
    out.discountId = discountId;
    return out;
}

}  // namespace brelo::order_storage
