#pragma once

// Puts a stored order on a table. An order that has an invoice and no table yet cannot be
// given one (DineInInvoiceConflictException).

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

namespace brelo::ordering {

class OrderRepository;

class AssignTableToOrderUseCase {
public:
    explicit AssignTableToOrderUseCase(std::shared_ptr<OrderRepository> orders);
    // Reads the row and writes the table in one transaction.
    QCoro::Task<void> call(std::string orderId, std::string tableId);

private:
    std::shared_ptr<OrderRepository> _orders;
};

}  // namespace brelo::ordering
