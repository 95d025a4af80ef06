#include "app/features/ordering/data/refunds/check_past_order_refund_window_use_case.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/domain/refunds/refund_window_sources.h"

#include <utility>
#include <vector>

namespace brelo::ordering {

namespace {

struct KeptRefundPayment {
    std::string transactionId;
    std::vector<RefundWindowFiscalReceipt> receipts;
};

PastOrderRefundWindow checkRefundWindowJob(db::Executor& executor, std::shared_ptr<const RefundWindowSources> sources,
                                           std::optional<std::int64_t> posDeviceId, std::string orderId) {
    return CheckPastOrderRefundWindowUseCase::check(executor, *sources, posDeviceId, orderId);
}

}  // namespace

CheckPastOrderRefundWindowUseCase::CheckPastOrderRefundWindowUseCase(std::shared_ptr<AppDatabase> database,
                                                                     std::shared_ptr<const RefundWindowSources> sources,
                                                                     std::shared_ptr<const DeviceRoleState> device)
    : _database(std::move(database)), _sources(std::move(sources)), _device(std::move(device)) {}

std::optional<std::int64_t> CheckPastOrderRefundWindowUseCase::deviceId() const {
    if (!_device) return std::nullopt;
    try {
        return _device->posDeviceId();
    } catch (const std::exception&) {
        return std::nullopt;  // the device record is not loaded yet
    }
}

QCoro::Task<PastOrderRefundWindow> CheckPastOrderRefundWindowUseCase::call(std::string orderId) {
    co_return co_await _database->read(&checkRefundWindowJob, _sources, deviceId(), std::move(orderId));
}

PastOrderRefundWindow CheckPastOrderRefundWindowUseCase::check(db::Executor& executor, const RefundWindowSources& sources,
                                                               std::optional<std::int64_t> posDeviceId,
                                                               const std::string& orderId) {
    if (!posDeviceId) return PastOrderRefundWindow::unknown;

    std::vector<KeptRefundPayment> kept;
    for (const auto& record : sources.getTransactionsByOrder(executor, orderId)) {
        if (record.parentId || record.deleted) continue;
        auto found = kept.begin();
        while (found != kept.end() && found->transactionId != record.transactionId) ++found;
        if (found == kept.end()) {
            kept.push_back(KeptRefundPayment{record.transactionId, {}});
            found = kept.end() - 1;
        }
        if (record.fiscalReceipt && !record.fiscalReceipt->deleted) found->receipts.push_back(*record.fiscalReceipt);
    }
    if (kept.empty()) return PastOrderRefundWindow::notPaid;

    std::int64_t openZ = 0;
    try {
        openZ = sources.openZReportNumber(executor, *posDeviceId);
    } catch (const std::exception&) {
        return PastOrderRefundWindow::unknown;
    }

    for (const auto& payment : kept) {
        for (const auto& receipt : payment.receipts) {
            if (receipt.posDeviceId != posDeviceId) return PastOrderRefundWindow::otherTill;
        }
    }
    for (const auto& payment : kept) {
        if (sources.isZWindowSealed(executor, payment.transactionId)) return PastOrderRefundWindow::sealed;
    }
    for (const auto& payment : kept) {
        for (const auto& receipt : payment.receipts) {
            if (receipt.zReportNumber != openZ) return PastOrderRefundWindow::sealed;
        }
    }
    for (const auto& payment : kept) {
        if (payment.receipts.empty()) return PastOrderRefundWindow::noReceipt;
    }
    return PastOrderRefundWindow::open;
}

}  // namespace brelo::ordering
