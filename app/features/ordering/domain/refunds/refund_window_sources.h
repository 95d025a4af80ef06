#pragma once

// What the refund window of a past order reads, inside the caller's database job: the order's
// payment transactions with their fiscal receipts, whether a transaction's Z window is sealed,
// and the Z report number now open on a till. The payment and fiscal storage will answer
// these themselves; until then StoredRefundWindowSources reads their tables.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

struct RefundWindowFiscalReceipt {
    std::string id;
    std::optional<std::int64_t> posDeviceId;
    std::optional<std::int64_t> zReportNumber;
    bool deleted = false;
    bool operator==(const RefundWindowFiscalReceipt&) const = default;
};

// One payment transaction of the order with one of its fiscal receipts (none: returned once
// without a receipt).
struct RefundWindowPayment {
    std::string transactionId;
    std::optional<std::string> parentId;
    std::optional<std::string> zWindowId;
    bool deleted = false;
    std::optional<RefundWindowFiscalReceipt> fiscalReceipt;
    bool operator==(const RefundWindowPayment&) const = default;
};

class RefundWindowSources {
public:
    virtual ~RefundWindowSources() = default;
    // The order's payment transactions (of type "order", no adjustment), each joined with its
    // fiscal receipts.
    virtual std::vector<RefundWindowPayment> getTransactionsByOrder(db::Executor& executor,
                                                                    const std::string& orderId) const = 0;
    // The transaction names a Z window and no undeleted window of that id is still open.
    virtual bool isZWindowSealed(db::Executor& executor, const std::string& transactionId) const = 0;
    // The Z report number open on the device; throws when it cannot be read.
    virtual std::int64_t openZReportNumber(db::Executor& executor, std::int64_t posDeviceId) const = 0;
};

}  // namespace brelo::ordering
