#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"

#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/domain/discount/across_discount_allocator.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"

#include <algorithm>
#include <utility>

namespace brelo::ordering {

using db::DiscountAllocationMethodEnum;
using db::DiscountApplicationTypeEnum;
using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

namespace {

bool legacyLineIsLive(const OrderableModel& line) { return !line.deletedAt; }

bool legacyListHas(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Top-level variant lines and menu item lines whose catalogue ids the eligibility lists.
std::vector<OrderableModel> legacyEligibleLines(const std::vector<OrderableModel>& lines,
                                                const pricing_storage::DiscountEligibilityResult& eligibility) {
    std::vector<OrderableModel> kept;
    for (const auto& line : lines) {
        const auto id = lineCatalogueId(line);
        if (!id) continue;
        if (line.orderableType == OrderableTypeEnum::variant && !line.parentOrderableId &&
            legacyListHas(eligibility.variantIds, *id)) {
            kept.push_back(line);
        } else if (line.orderableType == OrderableTypeEnum::menuItem && legacyListHas(eligibility.menuItemIds, *id)) {
            kept.push_back(line);
        }
    }
    return kept;
}

std::vector<OrderableModel> legacyWithEligibleAddons(const std::vector<OrderableModel>& all,
                                               std::vector<OrderableModel> eligible) {
    std::set<std::string> parents;
    for (const auto& line : eligible) {
        if (line.id) parents.insert(*line.id);
    }
    if (parents.empty()) return eligible;
    for (const auto& line : all) {
        if (legacyLineIsLive(line) && line.orderableType == OrderableTypeEnum::addon && line.parentOrderableId &&
            parents.contains(*line.parentOrderableId)) {
            eligible.push_back(line);
        }
    }
    return eligible;
}

// The discount as already written into the lines' own columns.
std::vector<DiscountTargetUnitDto> legacyPerLineTargets(const std::vector<OrderableModel>& lines,
                                                  const pricing_storage::DiscountModel& discount) {
    std::vector<DiscountTargetUnitDto> targets;
    if (!discount.id) return targets;
    for (const auto& line : lines) {
        if (legacyLineIsLive(line) && line.id && line.discountId == discount.id && line.discountTotal.value_or(0) > 0) {
            targets.push_back({*line.id, *line.discountTotal});
        }
    }
    return targets;
}

std::vector<DiscountTargetUnitDto> legacyFreeGiftTargets(const std::vector<OrderableModel>& lines,
                                                   const pricing_storage::DiscountModel& discount) {
    std::vector<DiscountTargetUnitDto> targets;
    for (const auto& line : lines) {
        if (!legacyLineIsLive(line) || !line.id || !line.discountId || line.discountId != discount.id ||
            line.discountType != DiscountTypeEnum::freeItems || line.quantity.value_or(0) < 1) {
            continue;
        }
        const std::int64_t price = line.originalUnitPrice.value_or(line.unitPrice.value_or(0));
        const std::int64_t amount = *line.quantity * price;
        if (amount >= 1) targets.push_back({*line.id, amount});
    }
    return targets;
}

DiscountApplicationTypeEnum legacyApplicationType(const pricing_storage::DiscountModel& discount) {
    if (discount.automatic.value_or(0) == 1) return DiscountApplicationTypeEnum::automatic;
    if (discount.code && !discount.code->empty()) return DiscountApplicationTypeEnum::discountCode;
    return DiscountApplicationTypeEnum::manual;
}

}  // namespace

LegacyDiscountWriteRequestBuilder::LegacyDiscountWriteRequestBuilder(
    std::shared_ptr<const AcrossDiscountAllocator> allocator, std::shared_ptr<const OrderableQuantityScale> scale)
    : _allocator(std::move(allocator)), _scale(std::move(scale)) {}

std::vector<DiscountTargetUnitDto> LegacyDiscountWriteRequestBuilder::_allocateAcross(
    const std::set<std::string>& chargedIds, const std::vector<OrderableModel>& lines, std::int64_t amount,
    DiscountTypeEnum type) const {
    if (type != DiscountTypeEnum::percentage && type != DiscountTypeEnum::fixedAmount) return {};
    std::vector<LineSubtotal> subtotals;
    for (const auto& line : lines) {
        if (!legacyLineIsLive(line) || !line.id) continue;
        if (line.orderableType == OrderableTypeEnum::variant && line.parentOrderableId) continue;
        if (chargedIds.contains(*line.id)) continue;
        const bool sellable =
            line.orderableType == OrderableTypeEnum::variant || line.orderableType == OrderableTypeEnum::menuItem ||
            (line.orderableType == OrderableTypeEnum::addon && type == DiscountTypeEnum::percentage);
        if (!sellable) continue;
        if (line.isRefund.value_or(0) == 1) continue;
        if (line.discountType == DiscountTypeEnum::buyXGetY) {
            const std::int64_t price = line.unitPrice.value_or(0);
            if (price <= 0 || line.discountAmount.value_or(0) >= price) continue;
        }
        if (line.discountType == DiscountTypeEnum::freeItems) continue;
        if (line.quantity.value_or(0) <= 0) continue;
        const std::int64_t price = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
        const std::int64_t subtotal = _scale->lineSubtotal(*line.quantity, line.quantityUnitId, price);
        if (subtotal > 0) subtotals.push_back({*line.id, subtotal});
    }
    if (subtotals.empty()) return {};
    std::vector<DiscountTargetUnitDto> targets;
    for (const auto& allocation : _allocator->allocate(subtotals, amount, type)) {
        if (allocation.amount > 0) targets.push_back({allocation.orderableId, allocation.amount});
    }
    return targets;
}

std::optional<DiscountWriteRequestDto> LegacyDiscountWriteRequestBuilder::build(
    const pricing_storage::DiscountModel& discount, const pricing_storage::DiscountEligibilityResult& eligibility,
    const std::string& orderId, const std::vector<OrderableModel>& lines,
    const std::set<std::string>& chargedOrderableIds) const {
    if (!discount.type || *discount.type == DiscountTypeEnum::buyXGetY) return std::nullopt;
    const DiscountTypeEnum type = *discount.type;

    std::vector<DiscountTargetUnitDto> targets;
    DiscountAllocationMethodEnum method = DiscountAllocationMethodEnum::each;
    DiscountTargetSelectionEnum selection = DiscountTargetSelectionEnum::entitled;
    if (type == DiscountTypeEnum::freeItems) {
        targets = legacyFreeGiftTargets(lines, discount);
        if (targets.empty()) return std::nullopt;
    } else {
        const auto eligible = legacyEligibleLines(lines, eligibility);
        if (eligible.empty()) return std::nullopt;
        const auto reached = legacyWithEligibleAddons(lines, eligible);
        targets = legacyPerLineTargets(reached, discount);
        if (targets.empty()) {
            targets = _allocateAcross(chargedOrderableIds, reached, discount.amount.value_or(0), type);
            if (targets.empty()) return std::nullopt;
            selection = discount.isTaxonOrMenuTaxonBased() ? DiscountTargetSelectionEnum::entitled
                                                           : DiscountTargetSelectionEnum::all;
            method = type == DiscountTypeEnum::percentage ? DiscountAllocationMethodEnum::each
                                                          : DiscountAllocationMethodEnum::across;
        }
    }

    std::string title = "Discount";
    if (discount.code && !discount.code->empty()) {
        title = *discount.code;
    } else if (discount.description && !discount.description->empty()) {
        title = *discount.description;
    }
    const auto applicationKind = legacyApplicationType(discount);
    std::optional<std::string> code;
    if (!discount.id && selection == DiscountTargetSelectionEnum::all) {
        code = "CUSTOM";
    } else if (applicationKind == DiscountApplicationTypeEnum::discountCode) {
        code = discount.code;
    }
    return DiscountWriteRequestDto({.orderId = orderId,
                                    .title = std::move(title),
                                    .type = applicationKind,
                                    .valueType = type,
                                    .value = type == DiscountTypeEnum::freeItems ? 10000 : discount.amount.value_or(0),
                                    .targetSelection = selection,
                                    .allocationMethod = method,
                                    .targets = std::move(targets),
                                    .discountId = discount.id,
                                    .code = std::move(code),
                                    .description = discount.description,
                                    .salesChannel = "POS"});
}

LegacyDiscountDualWriter::LegacyDiscountDualWriter(std::shared_ptr<order_lines::OrderableRepository> lines,
                                                   std::shared_ptr<const LegacyDiscountWriteRequestBuilder> builder,
                                                   std::shared_ptr<const DiscountApplicationsWriter> writer,
                                                   std::shared_ptr<DiscountExclusionPolicy> exclusions,
                                                   std::shared_ptr<TransactionOrderableRepository> payments)
    : _lines(std::move(lines)),
      _builder(std::move(builder)),
      _writer(std::move(writer)),
      _exclusions(std::move(exclusions)),
      _payments(std::move(payments)) {}

QCoro::Task<std::set<std::string>> LegacyDiscountDualWriter::_chargedOrderableIds(
    const std::vector<OrderableModel>& lines) {
    std::vector<std::string> ids;
    for (const auto& line : lines) {
        if (legacyLineIsLive(line) && line.id) ids.push_back(*line.id);
    }
    if (ids.empty()) co_return std::set<std::string>{};
    co_return co_await _payments->getPaidOrderableIds(std::move(ids));
}

QCoro::Task<std::optional<DiscountWriteRequestDto>> LegacyDiscountDualWriter::_buildRequest(
    pricing_storage::DiscountModel discount, pricing_storage::DiscountEligibilityResult eligibility,
    std::string orderId, LineFilter lineFilter) {
    if (!discount.type || *discount.type == DiscountTypeEnum::buyXGetY) co_return std::nullopt;
    auto read = _lines->getOrderablesByOrderId(orderId);
    auto stored = co_await std::move(read);
    auto lines = co_await _exclusions->excludeNonDiscountable(std::move(stored));
    if (lineFilter) {
        std::erase_if(lines, [&lineFilter](const OrderableModel& line) { return !lineFilter(line); });
    }
    const auto charged = co_await _chargedOrderableIds(lines);
    co_return _builder->build(discount, eligibility, orderId, lines, charged);
}

QCoro::Task<bool> LegacyDiscountDualWriter::apply(pricing_storage::DiscountModel discount,
                                                  pricing_storage::DiscountEligibilityResult eligibility,
                                                  LineFilter lineFilter, std::string orderId,
                                                  std::optional<DiscountAttribution> attribution,
                                                  bool preserveExisting) {
    auto request = co_await _buildRequest(std::move(discount), std::move(eligibility), std::move(orderId),
                                          std::move(lineFilter));
    if (!request) co_return false;
    auto attributed = request->copyWith([&attribution](DiscountWriteRequestDto::Fields& fields) {
        fields.attribution = std::move(attribution);
    });
    co_await _writer->apply(std::move(attributed), preserveExisting);
    co_return true;
}

QCoro::Task<std::int64_t> LegacyDiscountDualWriter::previewAllocatedTotal(
    pricing_storage::DiscountModel discount, pricing_storage::DiscountEligibilityResult eligibility,
    std::string orderId) {
    const auto request = co_await _buildRequest(std::move(discount), std::move(eligibility), std::move(orderId), {});
    if (!request) co_return 0;
    std::int64_t total = 0;
    for (const auto& target : request->targets()) total += target.amount;
    co_return total;
}

}  // namespace brelo::ordering
