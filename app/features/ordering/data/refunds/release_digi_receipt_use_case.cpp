#include "app/features/ordering/data/refunds/release_digi_receipt_use_case.h"

#include "app/network/api_client.h"
#include "app/utils/describe_error.h"
#include "app/utils/log_sink.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <exception>
#include <utility>

namespace brelo::ordering {

ReleaseDigiReceiptUseCase::ReleaseDigiReceiptUseCase(std::shared_ptr<ApiClient> api, std::shared_ptr<LogSink> log)
    : _api(std::move(api)), _log(std::move(log)) {}

QCoro::Task<void> ReleaseDigiReceiptUseCase::call(std::string receiptId) {
    // The id comes from a scanned barcode: it is one path segment whatever it holds.
    const QByteArray segment = QUrl::toPercentEncoding(QString::fromStdString(receiptId));
    std::exception_ptr failure;
    try {
        auto request = _api->del("/api/pos/v1/digi/receipts/" + segment.toStdString());
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _log->warning("DIGI receipt " + receiptId + " could not be released: " + describeError(failure));
    } else {
        _log->info("DIGI receipt " + receiptId + " released");
    }
}

}  // namespace brelo::ordering
