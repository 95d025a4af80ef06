#pragma once

// Merging orders: the lines, notes, customer, VAT number, payments and order-level discounts
// of source orders end up on a target order, and the sources are closed as soft-deleted
// orders that point to it. Everything is written in one transaction; any failure inside it
// leaves every store as it was.

#include "app/database/generated/enums.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class LogSink;
}

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class HeldPermissionsState;
class OrderRepository;
class ReapplyDiscountsForMergedOrderUseCase;
class SplitMergeStoresSource;

// Refuses to merge orders whose bills were split in different ways (MergeOrderConflictException).
class ValidateOrderMergeEligibilityUseCase {
public:
    explicit ValidateOrderMergeEligibilityUseCase(std::shared_ptr<OrderRepository> orders);
    QCoro::Task<void> call(std::vector<std::string> sourceOrderIds, std::string targetOrderId) const;
    static void callIn(db::Executor& executor, const std::vector<std::string>& sourceOrderIds,
                       const std::string& targetOrderId);
    // The payment option of the order's latest purchase, or none.
    static std::optional<db::PaymentOptionsEnum> _getLastPaymentOption(db::Executor& executor, const std::string& orderId);

private:
    std::shared_ptr<OrderRepository> _orders;
};

class MergeOrdersUseCase {
public:
    struct Collaborators {
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<const SplitMergeStoresSource> stores;
        std::shared_ptr<ReapplyDiscountsForMergedOrderUseCase> reapplyDiscounts;
        std::shared_ptr<ValidateOrderMergeEligibilityUseCase> validate;
        std::shared_ptr<HeldPermissionsState> permissions;
        std::shared_ptr<LogSink> log;
    };
    explicit MergeOrdersUseCase(Collaborators collaborators);
    QCoro::Task<void> call(std::vector<std::string> sourceOrderIds, std::string targetOrderId) const;

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
