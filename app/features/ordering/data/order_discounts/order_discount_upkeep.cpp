#include "app/features/ordering/data/order_discounts/order_discount_upkeep.h"

#include "app/data/database_module.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/data/split_merge/split_merge_store.h"
#include "app/features/ordering/domain/discount/discount_eligibility.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/utils/clock.h"
#include "app/utils/log_sink.h"

#include <utility>

namespace brelo::ordering {

// ---- predefined discounts whose requisites no longer hold

struct RemoveUnsatisfiedManualDiscountsUseCase::Inputs::Stores {
    SplitMergeStores stores;
    ConvertToOrderWithDetailsUseCase::InJob details;
    std::shared_ptr<const DiscountRemovalJob> removal;
};

RemoveUnsatisfiedManualDiscountsUseCase::RemoveUnsatisfiedManualDiscountsUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

namespace {

bool upkeepTotalsLocked(const OrderModel& row) {
    return row.paymentStatus == db::PaymentStatusEnum::paid || row.status == db::OrderStatusEnum::completed ||
           row.status == db::OrderStatusEnum::cancelled || row.status == db::OrderStatusEnum::refunded;
}

}  // namespace

RemoveUnsatisfiedManualDiscountsUseCase::Inputs RemoveUnsatisfiedManualDiscountsUseCase::prepare(
    std::string orderId) const {
    auto stores = std::make_shared<Inputs::Stores>(Inputs::Stores{_c.totals->take(), _c.details->inJob(),
                                                                  _c.remove->prepare()});
    return Inputs{std::move(orderId), _c.clock->nowMicros(), std::move(stores)};
}

bool RemoveUnsatisfiedManualDiscountsUseCase::runIn(db::Executor& executor, const Inputs& inputs) {
    const Inputs::Stores& taken = *inputs.stores;
    const std::string& orderId = inputs.orderId;
    const std::vector<OrderableModel> lines = taken.stores.lines->getOrderablesByOrderId(executor, orderId, false);
    std::vector<OrderableModel> candidates;
    for (const auto& line : lines) {
        if (line.deletedAt || line.orderableType != db::OrderableTypeEnum::discount) continue;
        if (line.discountType == db::DiscountTypeEnum::buyXGetY) continue;
        candidates.push_back(line);
    }
    if (candidates.empty()) return false;
    const auto offers = pricing_storage::BxgyRulesDao::getBxgyDiscountIds(executor);
    std::erase_if(candidates, [&offers](const OrderableModel& line) {
        const auto id = lineCatalogueId(line);
        return !id || offers.contains(*id);
    });
    if (candidates.empty()) return false;

    const std::optional<OrderModel> row = taken.stores.orders->getOrderByOrderId(executor, orderId);
    if (!row || upkeepTotalsLocked(*row)) return false;
    const OrderWithDetails order = taken.details.call(executor, *row);

    std::vector<std::int64_t> discountIds;
    for (const auto& candidate : candidates) discountIds.push_back(*lineCatalogueId(candidate));
    const std::vector<bool> satisfied =
        CheckDiscountRequisitesUseCase::callEachIn(executor, discountIds, order, inputs.nowMicros);
    std::vector<OrderableModel> failing;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!satisfied[i]) failing.push_back(candidates[i]);
    }
    if (failing.empty()) return false;
    RemoveDiscountAndEligibleDiscountUseCase::callIn(executor, *taken.removal, failing, lines);
    return true;
}

namespace {

// The removal and, when it removed anything, the order's totals, in one transaction.
void removeUnsatisfiedAndStoreTotals(db::Executor& executor,
                                     const RemoveUnsatisfiedManualDiscountsUseCase::Inputs& inputs) {
    if (RemoveUnsatisfiedManualDiscountsUseCase::runIn(executor, inputs)) {
        storeOrderTotalsIn(executor, inputs.stores->stores, inputs.orderId);
    }
}

}  // namespace

QCoro::Task<void> RemoveUnsatisfiedManualDiscountsUseCase::call(std::string orderId) {
    auto job =
        _c.database->transaction(db::WriteContext{}, &removeUnsatisfiedAndStoreTotals, prepare(std::move(orderId)));
    co_await std::move(job);
}

// ---- the allocation audit

AuditOrderDiscountAllocationsUseCase::AuditOrderDiscountAllocationsUseCase(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<order_lines::OrderableRepository> lines,
    std::shared_ptr<const DynamicDiscountApplicationsDataProvider> applications,
    std::shared_ptr<const DynamicDiscountAllocationsDataProvider> allocations,
    std::shared_ptr<const DiscountAllocationMismatchFinder> finder, std::shared_ptr<LogSink> log)
    : _database(std::move(database)),
      _lines(std::move(lines)),
      _applications(std::move(applications)),
      _allocations(std::move(allocations)),
      _finder(std::move(finder)),
      _log(std::move(log)) {}

QCoro::Task<std::vector<DiscountAllocationMismatchDto>> AuditOrderDiscountAllocationsUseCase::call(
    std::string orderId) const {
    std::vector<DiscountAllocationMismatchDto> mismatches;
    std::exception_ptr failure;
    try {
        auto readingLines = _lines->getOrderablesByOrderId(orderId, /*withTrashed=*/true);
        const auto lines = co_await std::move(readingLines);
        std::shared_ptr<const DiscountApplicationsDataProvider> applications = _applications->getProvider();
        std::shared_ptr<const DiscountAllocationsDataProvider> allocations = _allocations->getProvider();
        auto reading = _database->read(
            [](db::Executor& executor, const auto& applications, const auto& allocations, const auto& orderId) {
                auto apps = applications->getForOrderWithTrashed(executor, orderId);
                std::vector<std::string> ids;
                for (const auto& application : apps) ids.push_back(application.id);
                auto allocated = allocations->getForApplicationIdsWithTrashed(executor, ids);
                return std::make_pair(std::move(apps), std::move(allocated));
            },
            applications, allocations, orderId);
        const auto [apps, allocated] = co_await std::move(reading);
        mismatches = _finder->find(allocated, apps, lines);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _log->log(LogLevel::warning, "Could not check the discount allocations of order " + orderId, failure);
        co_return std::vector<DiscountAllocationMismatchDto>{};
    }
    if (!mismatches.empty()) _log->log(LogLevel::error, allocationMismatchLogText(orderId, mismatches));
    co_return mismatches;
}

// ---- the removal markers of finished orders

OrderDiscountRemovalsCleanupJob::OrderDiscountRemovalsCleanupJob(
    std::shared_ptr<order_storage::LocalOrderDiscountRemovalsDaoContract> removals, Clock& clock)
    : _daily(kId, kDescription, clock, [removals = std::move(removals)]() -> QCoro::Task<void> {
          auto task = removals->deleteForFinishedOrders();
          co_await std::move(task);
      }) {}

}  // namespace brelo::ordering
