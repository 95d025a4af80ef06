#pragma once

// The one request by which a discount is written to an order, and the records that travel
// beside it: the figures stored back into a line's discount columns and the audit record of a
// line whose stored discount total disagrees with its allocations. Amounts are minor units.

#include "app/database/generated/enums.h"
#include "app/features/ordering/domain/discount/discount_entities.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brelo::ordering {

// The amount of a discount to allocate to one order line.
struct DiscountTargetUnitDto {
    std::string orderableId;
    std::int64_t amount = 0;

    std::string toString() const;
    bool operator==(const DiscountTargetUnitDto&) const = default;
};

// One discount for one order: one application row and one allocation per target line. The
// target type is always a line item and the currency always "EUR".
class DiscountWriteRequestDto {
public:
    struct Fields {
        std::string orderId;
        std::optional<std::string> title;
        db::DiscountApplicationTypeEnum type = db::DiscountApplicationTypeEnum::manual;
        db::DiscountTypeEnum valueType = db::DiscountTypeEnum::percentage;
        // Percentage: hundredths of a percent; fixed amount: minor units; free items: 10000.
        std::int64_t value = 0;
        db::DiscountTargetSelectionEnum targetSelection = db::DiscountTargetSelectionEnum::explicit_;
        db::DiscountAllocationMethodEnum allocationMethod = db::DiscountAllocationMethodEnum::one;
        std::vector<DiscountTargetUnitDto> targets;  // in the producer's order
        std::optional<std::int64_t> discountId;
        std::optional<std::string> code;
        std::optional<std::string> description;
        std::string salesChannel;
        std::optional<DiscountAttribution> attribution;

        bool operator==(const Fields&) const = default;
    };

    static constexpr std::string_view currency = "EUR";
    static constexpr db::DiscountTargetTypeEnum targetType = db::DiscountTargetTypeEnum::lineItem;

    explicit DiscountWriteRequestDto(Fields fields) : _fields(std::move(fields)) {}

    const std::string& orderId() const { return _fields.orderId; }
    const std::optional<std::string>& title() const { return _fields.title; }
    db::DiscountApplicationTypeEnum type() const { return _fields.type; }
    db::DiscountTypeEnum valueType() const { return _fields.valueType; }
    std::int64_t value() const { return _fields.value; }
    db::DiscountTargetSelectionEnum targetSelection() const { return _fields.targetSelection; }
    db::DiscountAllocationMethodEnum allocationMethod() const { return _fields.allocationMethod; }
    const std::vector<DiscountTargetUnitDto>& targets() const { return _fields.targets; }
    const std::optional<std::int64_t>& discountId() const { return _fields.discountId; }
    const std::optional<std::string>& code() const { return _fields.code; }
    const std::optional<std::string>& description() const { return _fields.description; }
    const std::string& salesChannel() const { return _fields.salesChannel; }
    const std::optional<DiscountAttribution>& attribution() const { return _fields.attribution; }
    const Fields& fields() const { return _fields; }

    // A copy with the fields that `change` (called with the copy's Fields&) replaces.
    template <typename Change>
    DiscountWriteRequestDto copyWith(Change&& change) const {
        Fields copy = _fields;
        std::forward<Change>(change)(copy);
        return DiscountWriteRequestDto(std::move(copy));
    }

    // The record's name and every field as name and value, in declaration order.
    std::string toString() const;
    bool operator==(const DiscountWriteRequestDto&) const = default;

private:
    Fields _fields;
};

// The discount columns of an order line as the writer stores them.
struct LineDiscountSummaryDto {
    std::int64_t discountAmount = 0;  // whole percent for a percentage discount, else the total
    std::int64_t discountTotal = 0;
    std::int64_t discountedUnitPrice = 0;
    std::int64_t undiscountedTotal = 0;
    std::int64_t totalAmount = 0;

    // From the line's discount total, quantity, divisor and unit price and the value type of its
    // latest discount: the per-unit discount floor(total × divisor ÷ quantity) (0 below one
    // unit), the undiscounted total quantity × price ÷ divisor rounded, and for a percentage
    // the whole percent of the undiscounted total, rounded half away from zero.
    static LineDiscountSummaryDto compute(std::int64_t discountTotal, std::int64_t quantity, std::int64_t quantityDivisor,
                                          std::int64_t unitPrice, std::optional<db::DiscountTypeEnum> valueType);
};

// A line whose stored discount total disagrees with the sum of its live allocations.
struct DiscountAllocationMismatchDto {
    std::string orderableId;
    std::int64_t discountTotal = 0;
    std::int64_t allocated = 0;

    // "ab12: discount_total 500, allocated 450".
    std::string toString() const;
    bool operator==(const DiscountAllocationMismatchDto&) const = default;
};

}  // namespace brelo::ordering
