#pragma once

// The lifecycle's neighbours as far as the till's own tables answer them: table status over
// the main `tables` table, invoices over `invoices`.

#include "app/features/ordering/domain/lifecycle/lifecycle_hooks.h"

#include <memory>
#include <optional>
#include <string>

namespace brelo {
class AppDatabase;
class Clock;
class LogSink;
}  // namespace brelo

namespace brelo::ordering {

class OrderDataProvider;

// Over the till's main `tables` and the orders of `orders`.
class StoredTableStatusReconciler final : public ReconcileTableStatusUseCase {
public:
    StoredTableStatusReconciler(std::shared_ptr<AppDatabase> database, std::shared_ptr<OrderDataProvider> orders,
                                std::shared_ptr<const Clock> clock, std::shared_ptr<LogSink> log);
    bool runIn(db::Executor& executor, const std::string& tableId,
               const std::optional<std::string>& excludeOrderId) const override;
    QCoro::Task<bool> call(std::string tableId, std::optional<std::string> excludeOrderId = std::nullopt) override;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<OrderDataProvider> _orders;
    std::shared_ptr<const Clock> _clock;
    std::shared_ptr<LogSink> _log;
};

class StoredTableOccupier final : public OccupyTableUseCase {
public:
    StoredTableOccupier(std::shared_ptr<AppDatabase> database, std::shared_ptr<const Clock> clock);
    QCoro::Task<bool> call(std::string orderId, std::string tableId) override;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const Clock> _clock;
};

class StoredInvoiceRepository final : public InvoiceRepository {
public:
    explicit StoredInvoiceRepository(std::shared_ptr<const Clock> clock);
    void markInvoiceAsPaid(db::Executor& executor, const std::string& invoiceId) const override;

private:
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::ordering
