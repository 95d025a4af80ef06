#pragma once

// Gives a scale receipt's reservation back at the back office, so that another till (or this
// one, again) can take it. Never fails: a failure is only logged.

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

namespace brelo {
class ApiClient;
class LogSink;
}  // namespace brelo

namespace brelo::ordering {

class ReleaseDigiReceiptUseCase {
public:
    ReleaseDigiReceiptUseCase(std::shared_ptr<ApiClient> api, std::shared_ptr<LogSink> log);
    virtual ~ReleaseDigiReceiptUseCase() = default;

    // DELETE "/api/pos/v1/digi/receipts/<id>" (the id percent-encoded as one path segment).
    virtual QCoro::Task<void> call(std::string receiptId);

private:
    std::shared_ptr<ApiClient> _api;
    std::shared_ptr<LogSink> _log;
};

}  // namespace brelo::ordering
