#pragma once

// The refund window's reads over this till's tables: `transactions`, `transaction_fiscal_receipt`,
// `fiscal_receipts`, `z_windows`, and the Z series "pos.fiscal.z_number.<device id>" of
// `sequences` / `sequence_counters`.

#include "app/features/ordering/domain/refunds/refund_window_sources.h"

namespace brelo::ordering {

class StoredRefundWindowSources final : public RefundWindowSources {
public:
    std::vector<RefundWindowPayment> getTransactionsByOrder(db::Executor& executor,
                                                            const std::string& orderId) const override;
    bool isZWindowSealed(db::Executor& executor, const std::string& transactionId) const override;
    // The counter of the device's Z series plus 1 (1 when the series has no counter yet).
    std::int64_t openZReportNumber(db::Executor& executor, std::int64_t posDeviceId) const override;

    // "pos.fiscal.z_number.<device id>".
    static std::string zNumberToken(std::int64_t posDeviceId);
};

}  // namespace brelo::ordering
