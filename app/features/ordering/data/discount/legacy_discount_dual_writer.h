#pragma once

// A catalogue discount already written into the lines' own discount columns, recorded again
// as a discount application with per-line allocations, which the later steps (clamping, line
// changes, audits) read. Buy-X-get-Y offers are never recorded here.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class AcrossDiscountAllocator;
class DiscountApplicationsWriter;
class DiscountExclusionPolicy;
class OrderableQuantityScale;
class TransactionOrderableRepository;
using order_storage::OrderableModel;

class LegacyDiscountWriteRequestBuilder {
public:
    LegacyDiscountWriteRequestBuilder(std::shared_ptr<const AcrossDiscountAllocator> allocator,
                                      std::shared_ptr<const OrderableQuantityScale> scale);

    // The request recording `discount` over `lines`, or none when there is nothing to record.
    std::optional<DiscountWriteRequestDto> build(const pricing_storage::DiscountModel& discount,
                                                 const pricing_storage::DiscountEligibilityResult& eligibility,
                                                 const std::string& orderId, const std::vector<OrderableModel>& lines,
                                                 const std::set<std::string>& chargedOrderableIds = {}) const;

private:
    std::vector<DiscountTargetUnitDto> _allocateAcross(const std::set<std::string>& chargedIds,
                                                       const std::vector<OrderableModel>& lines, std::int64_t amount,
                                                       db::DiscountTypeEnum type) const;

    std::shared_ptr<const AcrossDiscountAllocator> _allocator;
    std::shared_ptr<const OrderableQuantityScale> _scale;
};

class LegacyDiscountDualWriter {
public:
    using LineFilter = std::function<bool(const OrderableModel&)>;

    LegacyDiscountDualWriter(std::shared_ptr<order_lines::OrderableRepository> lines,
                             std::shared_ptr<const LegacyDiscountWriteRequestBuilder> builder,
                             std::shared_ptr<const DiscountApplicationsWriter> writer,
                             std::shared_ptr<DiscountExclusionPolicy> exclusions,
                             std::shared_ptr<TransactionOrderableRepository> payments);

    // Whether a request was written.
    QCoro::Task<bool> apply(pricing_storage::DiscountModel discount, pricing_storage::DiscountEligibilityResult eligibility,
                            LineFilter lineFilter, std::string orderId,
                            std::optional<DiscountAttribution> attribution = std::nullopt,
                            bool preserveExisting = false);
    // What `apply` without a line filter would allocate; writes nothing.
    QCoro::Task<std::int64_t> previewAllocatedTotal(pricing_storage::DiscountModel discount,
                                                    pricing_storage::DiscountEligibilityResult eligibility,
                                                    std::string orderId);

private:
    QCoro::Task<std::optional<DiscountWriteRequestDto>> _buildRequest(
        pricing_storage::DiscountModel discount, pricing_storage::DiscountEligibilityResult eligibility,
        std::string orderId, LineFilter lineFilter);
    QCoro::Task<std::set<std::string>> _chargedOrderableIds(const std::vector<OrderableModel>& lines);

    std::shared_ptr<order_lines::OrderableRepository> _lines;
    std::shared_ptr<const LegacyDiscountWriteRequestBuilder> _builder;
    std::shared_ptr<const DiscountApplicationsWriter> _writer;
    std::shared_ptr<DiscountExclusionPolicy> _exclusions;
    std::shared_ptr<TransactionOrderableRepository> _payments;
};

}  // namespace brelo::ordering
