#pragma once

// The one writer of discounts into orders. A discount on an order is one discount
// application (attached to the order) with one allocation per line that carries part of it;
// every amount is whole cents. After a line's allocations change, the writer rewrites the
// line's own discount columns (its summary), which totals, VAT, receipts and the cart read.
//
// Every public operation has two forms:
// - a synchronous core taking the executor of the job it runs in and the Scope of that job.
//   It runs in a transaction of its own, which becomes a savepoint when the caller's job is
//   already in one: the caller's whole change then commits or rolls back together.
// - an asynchronous form for the GUI thread: the Scope is taken there (the providers of the
//   till's role, the VAT rates and unit factors copied) and the core is sent as one job.
// The writer keeps no state between calls. Failures of providers pass through unchanged and
// roll the operation back. Before the till's role is known every call fails with the
// choosers' state error and nothing is read or written.

#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/kernel/vat_rate.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
class VatCacheState;
}  // namespace brelo

namespace brelo::db {
class Executor;
struct BxgyMovedAllocation;
}  // namespace brelo::db

namespace brelo::order_storage {
struct OrderableModel;
}

namespace brelo::pricing_storage {
struct AllocationWithParentDto;
}

namespace brelo::ordering {

class DiscountAllocationsDataProvider;
class DiscountApplicationsDataProvider;
class DynamicDiscountAllocationsDataProvider;
class DynamicDiscountApplicationsDataProvider;
class OrderableDataProvider;
class OrderableQuantityScale;
class ProportionalClampCalculator;
struct BxgyOrderSavingDto;
struct CalculateVatUseCase;

class DiscountApplicationsWriter {
public:
    // The order-line store of the till's role, asked on the GUI thread before each job is
    // sent (the Dynamic order-line chooser's choice).
    using OrderableProviderChoice = std::function<std::shared_ptr<OrderableDataProvider>()>;

    // What one job of the writer works with.
    struct Scope {
        std::shared_ptr<const DiscountApplicationsDataProvider> applications;
        std::shared_ptr<const DiscountAllocationsDataProvider> allocations;
        std::shared_ptr<const OrderableDataProvider> orderables;
        // The VAT rates by id and the usable unit factors by unit identifier (a unit missing
        // counts 1).
        std::unordered_map<std::int64_t, VatModel> vatRates;
        std::unordered_map<std::string, std::int64_t> unitFactors;
    };

    DiscountApplicationsWriter(std::shared_ptr<AppDatabase> database,
                               std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
                               std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
                               OrderableProviderChoice orderables,
                               std::shared_ptr<const ProportionalClampCalculator> clamp,
                               std::shared_ptr<const CalculateVatUseCase> vat,
                               std::shared_ptr<const VatCacheState> vatRates,
                               std::shared_ptr<const OrderableQuantityScale> quantityScale,
                               std::shared_ptr<const Clock> clock);

    // GUI thread: the providers chosen by the till's role and the copied rates and factors.
    // Throws std::logic_error before DeviceRoleState is initialised.
    Scope scope() const;

    // ---- asynchronous forms (GUI thread): each one job in one transaction --------------

    QCoro::Task<std::string> apply(DiscountWriteRequestDto request, bool preserveExisting = false) const;
    QCoro::Task<void> recomputeLineSummary(std::string orderableId) const;
    QCoro::Task<std::int64_t> rescaleNonBxgyAllocationsForOrderable(std::int64_t unitsBefore, std::string orderableId,
                                                                    std::int64_t unitsAfter) const;
    QCoro::Task<std::int64_t> splitOrderScopedAllocationsToNewOrderable(std::string newOrderableId,
                                                                        std::string sourceOrderableId) const;
    QCoro::Task<std::int64_t> cleanupNonBxgyAllocationsForRemovedOrderables(
        std::vector<std::string> orderableIds) const;
    QCoro::Task<std::int64_t> cleanupNonBxgyAllocationsForRemovedOrderable(std::string orderableId) const;
    QCoro::Task<std::int64_t> removeBxgyAllocationsForOrderable(std::string orderableId) const;
    QCoro::Task<std::int64_t> resizeNonBxgyAllocationsToLineDiscount(std::string orderableId) const;
    QCoro::Task<std::int64_t> joinNonBxgyAllocationsPerApplication(std::string orderableId) const;
    QCoro::Task<void> remove(std::string applicationId) const;
    QCoro::Task<void> writeDiscountColumns(order_storage::OrderableModel line) const;
    QCoro::Task<void> repriceIfOrderDiscounted(std::string orderableId) const;
    QCoro::Task<bool> clearBxgyForOrder(std::string orderId) const;
    // Read-only jobs.
    QCoro::Task<std::map<std::string, order_storage::OrderableModel>> lineDiscountOnly(
        std::vector<order_storage::OrderableModel> lines) const;
    QCoro::Task<std::map<std::string, BxgyOrderSavingDto>> orderDiscountsOnOfferRows(
        std::vector<order_storage::OrderableModel> lines) const;

    // ---- synchronous cores (inside a job) ----------------------------------------------

    // Writes the request as one application with one allocation per distinct target line
    // (amounts of a line named twice added up; paid lines of a percentage or fixed-amount
    // request left out), each clamped to the room on its line; recomputes the summaries of a
    // percentage or fixed-amount request's lines. With `preserveExisting` the allocations
    // already on a line stay and the new one takes what is left; without it they give way in
    // proportion (except on an offer row). Answers the new application's id.
    std::string apply(db::Executor& executor, const Scope& scope, const DiscountWriteRequestDto& request,
                      bool preserveExisting = false) const;
    // Brings `current` to what removing it and applying `request` with the existing discounts
    // preserved would store, touching only the lines whose share changes (an unchanged line
    // keeps its allocation and its row). Answers false, having written nothing, when that
    // cannot be done in place: a request that is not a percentage or fixed amount, an
    // application whose own fields differ from the request's, another live application on the
    // order, a line holding two of its allocations, or a changed line carrying another
    // discount (the fresh write would reorder them). `orderLines` are the order's live
    // lines when the caller read them in this transaction.
    bool rewriteInPlace(db::Executor& executor, const Scope& scope, const db::DiscountApplication& current,
                        const DiscountWriteRequestDto& request,
                        const std::vector<order_storage::OrderableModel>* orderLines = nullptr) const;
    // Rewrites the line's discount columns from its live percentage and fixed-amount
    // allocations (an offer row by its own rule); a paid or missing line is left alone.
    void recomputeLineSummary(db::Executor& executor, const Scope& scope, const std::string& orderableId) const;
    // Scales the line's non-buy-X-get-Y allocations by after ÷ before (truncating); answers
    // how many changed.
    std::int64_t rescaleNonBxgyAllocationsForOrderable(db::Executor& executor, const Scope& scope,
                                                       std::int64_t unitsBefore, const std::string& orderableId,
                                                       std::int64_t unitsAfter) const;
    // Moves the part of the source line's order-wide allocations that the new line's
    // discount total leaves room for onto the new line. A share never exceeds the allocation
    // it is cut from (no allocation goes below 0); what does not fit stays unallocated.
    // Answers how many allocations were created.
    std::int64_t splitOrderScopedAllocationsToNewOrderable(db::Executor& executor, const Scope& scope,
                                                           const std::string& newOrderableId,
                                                           const std::string& sourceOrderableId) const;
    // Soft-deletes the non-buy-X-get-Y allocations of removed lines, removes applications
    // left without allocations and retotals the others; answers how many were deleted.
    std::int64_t cleanupNonBxgyAllocationsForRemovedOrderables(db::Executor& executor, const Scope& scope,
                                                               const std::vector<std::string>& orderableIds) const;
    std::int64_t cleanupNonBxgyAllocationsForRemovedOrderable(db::Executor& executor, const Scope& scope,
                                                              const std::string& orderableId) const;
    // The same for the line's buy-X-get-Y allocations.
    std::int64_t removeBxgyAllocationsForOrderable(db::Executor& executor, const Scope& scope,
                                                   const std::string& orderableId) const;
    // Shares the line's discount total over its explicit non-buy-X-get-Y allocations;
    // answers how many changed.
    std::int64_t resizeNonBxgyAllocationsToLineDiscount(db::Executor& executor, const Scope& scope,
                                                        const std::string& orderableId) const;
    // Merges the allocations of one application on the line into the first read; answers
    // how many were merged away.
    std::int64_t joinNonBxgyAllocationsPerApplication(db::Executor& executor, const Scope& scope,
                                                      const std::string& orderableId) const;
    // Soft-deletes the application and all its allocations; for a percentage or fixed-amount
    // application recomputes the summaries of the unpaid lines it lay on.
    void remove(db::Executor& executor, const Scope& scope, const std::string& applicationId) const;
    // Writes the line record's own discount figures back to its row. Runs in the caller's
    // transaction (no savepoint of its own).
    void writeDiscountColumns(db::Executor& executor, const Scope& scope,
                              const order_storage::OrderableModel& line) const;
    // Recomputes the line's summary when it carries a share of an order discount.
    void repriceIfOrderDiscounted(db::Executor& executor, const Scope& scope, const std::string& orderableId) const;

    // ---- views for buy-X-get-Y reconciliation ------------------------------------------

    // Soft-deletes every live buy-X-get-Y application of the order with all its allocations,
    // in one transaction; line summaries are left as they are. False when there was none.
    bool clearBxgyForOrder(db::Executor& executor, const Scope& scope, const std::string& orderId) const;
    // The lines that need it (live plain lines carrying order discounts, or whose latest line
    // discount is a fixed amount other than their `discountAmount`) as they would look with
    // their line discounts alone, by line id. Reads the order's records in the caller's
    // context and writes nothing.
    std::map<std::string, order_storage::OrderableModel> lineDiscountOnly(
        db::Executor& executor, const Scope& scope, const std::vector<order_storage::OrderableModel>& lines) const;
    // Per line id: the order-discount saving it carries and its unit price after its own line
    // discounts (an offer row: its priced saving at unit price 0). Lines without such a saving
    // get no entry. Reads in the caller's context and writes nothing.
    std::map<std::string, BxgyOrderSavingDto> orderDiscountsOnOfferRows(
        db::Executor& executor, const Scope& scope, const std::vector<order_storage::OrderableModel>& lines) const;

    // ---- other discounts following buy-X-get-Y offer and buy rows -----------------------
    // Each runs in a transaction of its own (a savepoint inside the caller's) and ends by
    // retotalling every application it changed or copied into. The allocation records read
    // are the line's live allocations with live parents; none recomputes a line summary.

    // Moves the from line's non-buy-X-get-Y allocations (order discounts only `withOrderDiscounts`)
    // onto the to line, zeroing them `atZero`; answers each moved allocation with its amount
    // before the move, in the order moved.
    std::vector<db::BxgyMovedAllocation> moveNonBxgyAllocations(db::Executor& executor, const Scope& scope,
                                                                const std::string& fromOrderableId,
                                                                const std::string& toOrderableId, bool atZero = false,
                                                                bool withOrderDiscounts = true) const;
    // The move with its defaults; answers how many allocations moved.
    std::int64_t reassignNonBxgyAllocationsForOrderable(db::Executor& executor, const Scope& scope,
                                                        const std::string& fromOrderableId,
                                                        const std::string& toOrderableId) const;
    struct ReturnedAllocations {
        std::int64_t added = 0;     // allocations that reached the row otherwise, moved back as they are
        std::int64_t restored = 0;  // recorded allocations moved back at their recorded amounts
        bool operator==(const ReturnedAllocations&) const = default;
    };
    // Gives the source line back the non-buy-X-get-Y allocations of the offer or buy row, except
    // those other source lines moved there (`otherSourcesAllocationIds`).
    ReturnedAllocations returnMovedAllocations(db::Executor& executor, const Scope& scope, const std::string& rowId,
                                               const std::set<std::string>& otherSourcesAllocationIds,
                                               const std::vector<db::BxgyMovedAllocation>& movedAllocations,
                                               const std::string& sourceOrderableId) const;
    // Copies of the source line's non-buy-X-get-Y allocations on a new offer row, sharing the
    // row's discount total by their amounts; nothing when the row has no discount total or is
    // mirrored already. Answers the copies made.
    std::vector<db::BxgyMovedAllocation> mirrorNonBxgyAllocationsOntoOfferRow(db::Executor& executor,
                                                                              const Scope& scope,
                                                                              const std::string& offerRowId,
                                                                              const std::string& sourceOrderableId) const;
    // Copies for a buy row of `buyRowUnits` cut from a source line of `sourceUnits`: its line
    // discounts sharing the buy row's discount total, and (when they follow) its order
    // discounts scaled by buyRowUnits ÷ sourceUnits. Answers the copies made.
    std::vector<db::BxgyMovedAllocation> copyLineRecordsOntoBuyRow(db::Executor& executor, const Scope& scope,
                                                                   const std::string& buyRowId,
                                                                   const std::string& sourceOrderableId,
                                                                   std::int64_t sourceUnits, std::int64_t buyRowUnits,
                                                                   bool orderDiscountsFollow) const;
    // Scales the moved order-discount allocations on the line by units ÷ fromUnits (rounded
    // half away from zero) when the line holds fewer units than the line they came from.
    void scaleMovedOrderDiscountRecords(db::Executor& executor, const Scope& scope, const std::string& orderableId,
                                        const std::set<std::string>& movedAllocationIds, std::int64_t fromUnits,
                                        std::int64_t units) const;

private:
    // `core(executor, *this, scope, args…)` as one job with the scope of now: a writing job and
    // a reading one. `core` captures nothing; the values travel as `args`.
    template <typename R, typename Core, typename... Args>
    QCoro::Task<R> send(Core core, Args... args) const;
    template <typename R, typename Core, typename... Args>
    QCoro::Task<R> sendReading(Core core, Args... args) const;

    // The line with its discount columns worked out from its line discount records (oldest
    // first) alone.
    order_storage::OrderableModel _withLineRecordsOnly(
        const order_storage::OrderableModel& line,
        const std::vector<pricing_storage::AllocationWithParentDto>& lineRecords) const;

    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const DynamicDiscountApplicationsDataProvider> _applications;
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> _allocations;
    OrderableProviderChoice _orderables;
    std::shared_ptr<const ProportionalClampCalculator> _clamp;
    std::shared_ptr<const CalculateVatUseCase> _vat;
    std::shared_ptr<const VatCacheState> _vatRates;
    std::shared_ptr<const OrderableQuantityScale> _quantityScale;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::ordering
