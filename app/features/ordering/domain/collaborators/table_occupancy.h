#pragma once

// Where a sale's table occupancy is kept: the sale marks the table it is put on and frees the
// one it leaves. The lifecycle's table use cases keep it in the tables' rows.

#include <qcoro/qcorotask.h>

#include <string>

namespace brelo::ordering {

class TableOccupancy {
public:
    virtual ~TableOccupancy() = default;
    // Marks the table occupied by the order.
    virtual QCoro::Task<void> occupy(std::string orderId, std::string tableId) = 0;
    // Frees the table when no order other than `excludeOrderId` is open on it.
    virtual QCoro::Task<void> reconcile(std::string tableId, std::string excludeOrderId) = 0;
};

}  // namespace brelo::ordering
