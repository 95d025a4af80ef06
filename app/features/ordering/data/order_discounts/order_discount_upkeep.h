#pragma once

// Three keepers of an order's discounts: the last step of the automatic-discount
// reconciliation (predefined discounts whose requisites the edited order no longer meets come
// off), the audit of a completed order's discount allocations against its line discounts, and
// the daily job that deletes the automatic-discount removal markers of finished orders.

#include "app/features/ordering/domain/collaborators/unsatisfied_discounts_step.h"
#include "app/features/ordering/domain/discount/discount_write_request.h"
#include "app/services/periodic_job_scheduler.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
class LogSink;
}  // namespace brelo

namespace brelo::db {
class Executor;
}

namespace brelo::order_storage {
class LocalOrderDiscountRemovalsDaoContract;
}

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class ConvertToOrderWithDetailsUseCase;
class DiscountAllocationMismatchFinder;
class DynamicDiscountAllocationsDataProvider;
class DynamicDiscountApplicationsDataProvider;
class RemoveDiscountAndEligibleDiscountUseCase;
class SplitMergeStoresSource;

// The run is synchronous and runs inside a database job (`runIn`): it reads the sale, the
// offers and the requisites there and removes the discounts whose requisites fail. What it
// needs of the GUI thread (the stores of the till's role, the removal's scope, the instant) is
// taken first by `prepare`, which reads nothing.
class RemoveUnsatisfiedManualDiscountsUseCase final : public UnsatisfiedDiscountsStep {
public:
    struct Collaborators {
        std::shared_ptr<ConvertToOrderWithDetailsUseCase> details;
        std::shared_ptr<RemoveDiscountAndEligibleDiscountUseCase> remove;
        // The database, and the stores the sale is read with and its totals are stored again
        // with, in the removal's own transaction.
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<const SplitMergeStoresSource> totals;
        std::shared_ptr<const Clock> clock;
    };
    explicit RemoveUnsatisfiedManualDiscountsUseCase(Collaborators collaborators);

    // What one run takes into its job.
    struct Inputs {
        std::string orderId;
        std::int64_t nowMicros = 0;
        // The stores of the till's role, the read-model builder and the removal's scope, as
        // taken on the GUI thread.
        struct Stores;
        std::shared_ptr<const Stores> stores;
    };
    // GUI thread; reads nothing.
    Inputs prepare(std::string orderId) const;
    // Inside the caller's transaction: removes the discount lines whose requisites no longer
    // hold, with their applications. Answers whether it removed any; the order's totals are
    // left to the caller.
    static bool runIn(db::Executor& executor, const Inputs& inputs);

    // Minimum spend is not checked here; a paid, completed, cancelled or refunded order is
    // left alone. The discounts that lost their requisites go in one transaction with the
    // order's totals stored again: a failure leaves every one of them, and the totals, as they
    // were.
    QCoro::Task<void> call(std::string orderId) override;

private:
    Collaborators _c;
};

class AuditOrderDiscountAllocationsUseCase {
public:
    AuditOrderDiscountAllocationsUseCase(std::shared_ptr<AppDatabase> database,
                                         std::shared_ptr<order_lines::OrderableRepository> lines,
                                         std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
                                         std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
                                         std::shared_ptr<const DiscountAllocationMismatchFinder> finder,
                                         std::shared_ptr<LogSink> log);

    // The mismatches, logged as an error; empty when all match or when the audit failed (a
    // warning then). Repairs nothing and never fails.
    QCoro::Task<std::vector<DiscountAllocationMismatchDto>> call(std::string orderId) const;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<order_lines::OrderableRepository> _lines;
    std::shared_ptr<const DynamicDiscountApplicationsDataProvider> _applications;
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> _allocations;
    std::shared_ptr<const DiscountAllocationMismatchFinder> _finder;
    std::shared_ptr<LogSink> _log;
};

// Due at the first check after start-up and then once 24 hours have passed since its last run
// started (kept in memory only).
class OrderDiscountRemovalsCleanupJob final : public ScheduledJob {
public:
    static constexpr const char* kId = "order_discount_removals_cleanup";
    static constexpr const char* kDescription = "Delete removed automatic discounts of finished orders";

    OrderDiscountRemovalsCleanupJob(std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals,
                                    Clock& clock);

    std::string id() const override { return kId; }
    std::string description() const override { return kDescription; }
    bool isDueAt(const QDateTime& localTime) const override { return _daily.isDueAt(localTime); }
    QCoro::Task<void> run() override { return _daily.run(); }

private:
    DailyCleanupJob _daily;
};

}  // namespace brelo::ordering
