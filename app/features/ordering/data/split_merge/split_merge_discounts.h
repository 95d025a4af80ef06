#pragma once

// The order-level discounts of orders that come out of a split or a merge. Predefined
// discounts (those with a discount marker line) are copied to a split-off order or spread
// anew over a merged one; the cashier's custom order discount is added again from its old
// application. All writes go through the discount writer.
//
// Each use case has a synchronous core (`…In`) that runs inside the caller's transaction with
// a SplitMergeDiscountContext read beforehand on the GUI thread (the discounts the markers
// stand for, what they cover, what never takes a discount, the stores and the writer's scope),
// and an asynchronous form that prepares the context and runs the core in one transaction.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
}  // namespace brelo

namespace brelo::db {
class Database;
class Executor;
struct DiscountApplication;
}  // namespace brelo::db

namespace brelo::ordering {

class CustomOrderDiscountRemover;
class DiscountRepository;
class DynamicOrderDataProvider;
class DynamicOrderableDataProvider;
class LegacyDiscountWriteRequestBuilder;
class OrderDataProvider;
class OrderableDataProvider;
struct OrderWithDetails;
using order_storage::OrderModel;
using order_storage::OrderableModel;

// What the discount cores of one split or merge work with.
struct SplitMergeDiscountContext {
    std::shared_ptr<const DiscountApplicationsWriter> writer;
    DiscountApplicationsWriter::Scope writerScope;
    std::shared_ptr<const LegacyDiscountWriteRequestBuilder> builder;
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const OrderDataProvider> orders;
    std::shared_ptr<const Clock> clock;
    // The discounts of the markers found on the orders, by id (a marker whose discount is
    // inactive, deleted or not offered here has none), and what each covers among their lines.
    std::map<std::int64_t, pricing_storage::DiscountModel> discounts;
    std::map<std::int64_t, pricing_storage::DiscountEligibilityResult> eligibility;
    DiscountExclusions exclusions;
    OrderDiscountLineFilter::Predicate linePredicate;

    std::optional<pricing_storage::DiscountModel> discountOf(const OrderableModel& marker) const;
    pricing_storage::DiscountEligibilityResult eligibilityOf(std::int64_t discountId) const;
};

// A marker line's discount id: its `orderableId` read as a whole decimal number.
std::optional<std::int64_t> markerDiscountId(const OrderableModel& marker);
// The live discount marker lines among `lines`, in line order.
std::vector<OrderableModel> liveDiscountMarkers(const std::vector<OrderableModel>& lines);

// Reads a SplitMergeDiscountContext for the given orders on the GUI thread.
class SplitMergeDiscountContextSource {
public:
    struct Collaborators {
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<const LegacyDiscountWriteRequestBuilder> builder;
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<const DynamicOrderDataProvider> orders;
        std::shared_ptr<DiscountRepository> discounts;
        std::shared_ptr<GetDiscountEligibilityFromOrderablesUseCase> eligibility;
        std::shared_ptr<DiscountExclusionPolicy> exclusions;
        std::shared_ptr<OrderDiscountLineFilter> lineFilter;
        std::shared_ptr<const Clock> clock;
    };
    explicit SplitMergeDiscountContextSource(Collaborators collaborators);
    QCoro::Task<std::shared_ptr<const SplitMergeDiscountContext>> prepare(std::vector<std::string> orderIds) const;
    std::shared_ptr<db::Database> database() const;

private:
    Collaborators _c;
};

// Lines that moved from one order to another still carry the allocations of the first order's
// applications. Those of its order-level discounts are taken off them (the order discounts are
// carried over to the other order anew, so a moved line is never discounted twice); a cashier's
// own line discount whose lines all moved follows them to the other order. The lines' discount
// columns are written again.
void detachMovedLineDiscountsIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                                const std::string& fromOrderId, const std::string& toOrderId);

class ResolveDiscountForMarkerUseCase {
public:
    explicit ResolveDiscountForMarkerUseCase(std::shared_ptr<DiscountRepository> discounts);
    // The discount the marker stands for, or none (an id that is not a number, a discount not
    // offered at the till).
    QCoro::Task<std::optional<pricing_storage::DiscountModel>> call(OrderableModel marker) const;

private:
    std::shared_ptr<DiscountRepository> _discounts;
};

// Writes a catalogue discount's application over an order's lines that may take it (excluded
// lines, lines the line filter refuses and paid lines left out); whether something was written.
bool applyCatalogueDiscountIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                              const pricing_storage::DiscountModel& discount,
                              const pricing_storage::DiscountEligibilityResult& eligibility,
                              const std::string& orderId, const std::optional<DiscountAttribution>& attribution);

class ReapplyFixedDiscountOnOrderUseCase {
public:
    explicit ReapplyFixedDiscountOnOrderUseCase(std::shared_ptr<const SplitMergeDiscountContextSource> source);
    // Spreads the fixed discount anew over the order; removes it with its marker when nothing
    // takes it or the eligible lines fall below its minimum amount.
    QCoro::Task<void> call(pricing_storage::DiscountModel discount, std::int64_t discountId, OrderableModel marker,
                           std::string orderId, std::optional<DiscountAttribution> attribution = std::nullopt) const;
    static void callIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                       const pricing_storage::DiscountModel& discount, std::int64_t discountId,
                       const OrderableModel& marker, const std::string& orderId,
                       const std::optional<DiscountAttribution>& attribution = std::nullopt);
    // Removes the discount's applications on the order; the attribution of the first removed
    // one whose issuing user is present.
    static std::optional<DiscountAttribution> _removeApplicationsForDiscount(db::Executor& executor,
                                                                             const SplitMergeDiscountContext& context,
                                                                             std::int64_t discountId,
                                                                             const std::string& orderId);
    // The undiscounted value of the live lines the discount covers, in minor units.
    static std::int64_t _eligibleSubtotal(const std::vector<OrderableModel>& lines,
                                          const pricing_storage::DiscountEligibilityResult& eligibility,
                                          const std::unordered_map<std::string, std::int64_t>& unitFactors);

private:
    std::shared_ptr<const SplitMergeDiscountContextSource> _source;
};

class CustomOrderDiscountReapplier {
public:
    CustomOrderDiscountReapplier(std::shared_ptr<CustomOrderDiscountRemover> remover,
                                 std::shared_ptr<const SplitMergeDiscountContextSource> source);
    QCoro::Task<std::optional<db::DiscountApplication>> findForOrder(std::string orderId) const;
    QCoro::Task<void> drop(db::DiscountApplication application) const;
    // Adds the custom order discount of the old application to the order again.
    QCoro::Task<void> reapply(db::DiscountApplication application, std::string orderId,
                              std::optional<OrderModel> order = std::nullopt) const;

    static std::optional<db::DiscountApplication> findForOrderIn(db::Executor& executor,
                                                                 const SplitMergeDiscountContext& context,
                                                                 const std::string& orderId);
    static void dropIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                       const db::DiscountApplication& application);
    static void reapplyIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                          const db::DiscountApplication& application, const std::string& orderId,
                          const std::optional<OrderModel>& order = std::nullopt);

private:
    std::shared_ptr<CustomOrderDiscountRemover> _remover;
    std::shared_ptr<const SplitMergeDiscountContextSource> _source;
};

class CopyDiscountOnSplitUseCase {
public:
    explicit CopyDiscountOnSplitUseCase(std::shared_ptr<const SplitMergeDiscountContextSource> source);
    QCoro::Task<void> call(std::string sourceOrderId, std::string targetOrderId) const;
    // The context for splitting the order.
    QCoro::Task<std::shared_ptr<const SplitMergeDiscountContext>> prepare(std::string sourceOrderId) const;
    static void callIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                       const std::string& sourceOrderId, const std::string& targetOrderId);
    static OrderableModel _copyMarkerToOrder(db::Executor& executor, const SplitMergeDiscountContext& context,
                                             const OrderableModel& marker, const std::string& targetOrderId);
    static std::optional<DiscountAttribution> _sourceAttribution(db::Executor& executor,
                                                                 const SplitMergeDiscountContext& context,
                                                                 std::int64_t discountId,
                                                                 const std::string& sourceOrderId);
    static void _reapplyCustomOnSplit(db::Executor& executor, const SplitMergeDiscountContext& context,
                                      const std::string& sourceOrderId, const std::string& targetOrderId);

private:
    std::shared_ptr<const SplitMergeDiscountContextSource> _source;
};

class ReapplyDiscountsForMergedOrderUseCase {
public:
    explicit ReapplyDiscountsForMergedOrderUseCase(std::shared_ptr<const SplitMergeDiscountContextSource> source);
    QCoro::Task<void> call(std::vector<std::string> mergedOrderIds, OrderModel target) const;
    // The context for merging the orders into the target.
    QCoro::Task<std::shared_ptr<const SplitMergeDiscountContext>> prepare(std::vector<std::string> mergedOrderIds,
                                                                         std::string targetOrderId) const;
    static void callIn(db::Executor& executor, const SplitMergeDiscountContext& context,
                       const std::vector<std::string>& mergedOrderIds, const OrderModel& target);
    static void _reapplyPredefinedMarker(db::Executor& executor, const SplitMergeDiscountContext& context,
                                         const OrderModel& target);
    static void _reapplyCustomFromApplications(db::Executor& executor, const SplitMergeDiscountContext& context,
                                               const std::vector<std::string>& mergedOrderIds,
                                               const OrderModel& target);

private:
    std::shared_ptr<const SplitMergeDiscountContextSource> _source;
};

}  // namespace brelo::ordering
