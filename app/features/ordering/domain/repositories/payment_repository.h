#pragma once

// The payments of an order as the ordering use cases read them, always from the till's own
// main tables. Only the two reads the totals need are here until the payment feature brings
// its own repository.

#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/ordering/domain/repositories/transaction_records.h"

#include <qcoro/qcorotask.h>

#include <string>
#include <vector>

namespace brelo::ordering {

class PaymentRepository {
public:
    virtual ~PaymentRepository() = default;

    // The order's payment transactions (adjustments left out), each with whichever of its
    // fiscal receipt, cash, custom and refund-receipt rows exist. A transaction linked to
    // several fiscal receipts comes once per link. Empty when the order has none.
    virtual QCoro::Task<std::vector<TransactionsDto>> getTransactionsByOrder(std::string orderId) = 0;

    // The order's payments by a deductible method (points, voucher, on account), adjustments
    // and refunds left out.
    virtual QCoro::Task<std::vector<TransactionModel>> getDeductibleTransactionsById(std::string orderId) = 0;
};

}  // namespace brelo::ordering
