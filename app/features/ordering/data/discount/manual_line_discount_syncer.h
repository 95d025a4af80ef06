#pragma once

// A cashier's own discount on one order line, kept as a "manual" discount application with
// explicit targets: the line's allocation first, then, for a percentage, one per live add-on of
// the line. The syncer writes an edit, rescales the discount when the line is repriced, splits
// it with the line, reports which lines carry discounts and previews an edit without writing.
// Each writing operation is one database job in one transaction; the writer's own operations
// run inside it, so a failure leaves the discount tables as they were.

#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/domain/discount/discount_entities.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace brelo {
class AppDatabase;
}

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class CalculateDiscountUseCase;
class DiscountApplicationsWriter;
class DynamicDiscountAllocationsDataProvider;
class DynamicDiscountApplicationsDataProvider;
class DynamicOrderableDataProvider;
struct DiscountRemovalJob;

// How a line edit keeps the manual discount in step: the line was recalculated (keep the
// cashier's value and rescale it), or the cashier set a discount (write it).
enum class ManualLineDiscountSync { recalc, explicitEdit };

struct LineDiscountsForOrder {
    std::set<std::string> allocatedLines;
    std::map<std::string, db::DiscountApplication> manualByLine;
};

// "€1,234.50": euro sign, grouping commas, two decimals.
std::string manualDiscountMoneyText(std::int64_t minorUnits);

class ManualLineDiscountSyncer {
public:
    ManualLineDiscountSyncer(std::shared_ptr<AppDatabase> database,
                             std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
                             std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
                             std::shared_ptr<const DynamicOrderableDataProvider> lines,
                             std::shared_ptr<const DiscountApplicationsWriter> writer,
                             std::shared_ptr<const CalculateDiscountUseCase> calculate);

    QCoro::Task<void> applyManualEdit(std::optional<DiscountAttribution> attribution, CalculatedDiscountEntity priced,
                                      std::string orderId, std::string orderableId);
    QCoro::Task<void> rescaleForRecalc(CalculatedDiscountEntity priced, std::string orderId, std::string orderableId);
    QCoro::Task<void> splitManualLineDiscount(std::int64_t newDiscount, std::string newOrderableId,
                                              std::int64_t sourceDiscountLeft, std::string sourceOrderId,
                                              std::string sourceOrderableId, std::string newOrderId);
    QCoro::Task<std::int64_t> splitOrderScopedAllocations(std::string newOrderableId, std::string sourceOrderableId);
    QCoro::Task<LineDiscountsForOrder> lineDiscountsForOrder(std::string orderId);
    QCoro::Task<void> resyncLegacyColumns(std::string orderableId);
    // The total `applyManualEdit` would request, in minor units; writes nothing.
    QCoro::Task<std::int64_t> previewManualEditTotal(CalculatedDiscountEntity priced,
                                                     std::optional<std::string> orderableId);

    // The same writes inside a caller's job or transaction: `prepare` takes the providers and
    // the writer's scope on the GUI thread; the cores then run on the job's executor.
    struct Job;
    std::shared_ptr<const Job> prepare() const;
    static void applyManualEditIn(db::Executor& executor, const Job& job,
                                  const std::optional<DiscountAttribution>& attribution,
                                  const CalculatedDiscountEntity& priced, const std::string& orderId,
                                  const std::string& orderableId);
    static void rescaleForRecalcIn(db::Executor& executor, const Job& job, const CalculatedDiscountEntity& priced,
                                   const std::string& orderId, const std::string& orderableId);
    static void resyncLegacyColumnsIn(db::Executor& executor, const Job& job, const std::string& orderableId);
    // The discounts after a line was added or merged into: the line's own discount kept (none
    // for a free item), the order's automatic discounts cleared for the reconciliation, and a
    // merged line's price columns brought back from what its allocations still hold.
    static void settleAddedLineIn(db::Executor& executor, const Job& job, const DiscountRemovalJob& clearing,
                                  const CalculatedDiscountEntity& priced, bool merged,
                                  const std::optional<DiscountAttribution>& attribution, const std::string& orderId,
                                  const std::string& orderableId);
    // `lineDiscountsForOrder` inside a job; reads only.
    static LineDiscountsForOrder lineDiscountsForOrderIn(db::Executor& executor, const Job& job,
                                                         const std::string& orderId);
    // A job over a scope already taken on the GUI thread (the writer's scope of a caller's
    // job); reads nothing of the till's state.
    std::shared_ptr<const Job> jobFor(DiscountApplicationsWriter::Scope scope) const;
    static void splitManualLineDiscountIn(db::Executor& executor, const Job& job, std::int64_t newDiscount,
                                          const std::string& newOrderableId, std::int64_t sourceDiscountLeft,
                                          const std::string& sourceOrderId, const std::string& sourceOrderableId,
                                          const std::string& newOrderId);

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const DynamicDiscountApplicationsDataProvider> _applications;
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> _allocations;
    std::shared_ptr<const DynamicOrderableDataProvider> _lines;
    std::shared_ptr<const DiscountApplicationsWriter> _writer;
    std::shared_ptr<const CalculateDiscountUseCase> _calculate;
};

}  // namespace brelo::ordering
