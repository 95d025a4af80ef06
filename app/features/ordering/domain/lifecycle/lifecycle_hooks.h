#pragma once

// What the order lifecycle (opening, parking, discarding, paying) needs of neighbours that
// bring their own implementation later: table status, the satellite sync queue, scale-receipt
// release, the discount-allocation audit, invoices and the customer-change rule. Each is an
// interface whose default does the least the lifecycle relies on; the registry holds one
// entry per interface under its own name, which the neighbour replaces.

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

// Sets a table's status from the open orders on it.
class ReconcileTableStatusUseCase {
public:
    virtual ~ReconcileTableStatusUseCase() = default;
    // Inside the caller's transaction: the table becomes occupied by its first open order other
    // than `excludeOrderId`, or unoccupied when none is left. True when the status or the
    // ongoing order changed; false (nothing written) for a table that is not stored.
    virtual bool runIn(db::Executor& executor, const std::string& tableId,
                       const std::optional<std::string>& excludeOrderId) const = 0;
    // The same as one write job of its own.
    virtual QCoro::Task<bool> call(std::string tableId, std::optional<std::string> excludeOrderId = std::nullopt) = 0;
};

// Marks a table occupied by an order.
class OccupyTableUseCase {
public:
    virtual ~OccupyTableUseCase() = default;
    // False when the table is not stored or already occupied by that order; otherwise the
    // table becomes occupied with the order as its ongoing order, and true.
    virtual QCoro::Task<bool> call(std::string orderId, std::string tableId) = 0;
};

// Queues an order's sync payload for the master till. Until the till network brings its
// queue, nothing is queued.
class EnsureOrderSyncedUseCase {
public:
    virtual ~EnsureOrderSyncedUseCase() = default;
    virtual QCoro::Task<void> call(std::string /*orderId*/) { co_return; }
};

// The invoices a paid order settles.
class InvoiceRepository {
public:
    virtual ~InvoiceRepository() = default;
    // Inside the caller's transaction: a stored invoice whose status is neither "VOID" nor
    // "PAID" becomes "PAID"; anything else is left as it is.
    virtual void markInvoiceAsPaid(db::Executor& executor, const std::string& invoiceId) const = 0;
};

}  // namespace brelo::ordering
