#include "app/startup/converter_hooks.h"

#include "app/database/generated/enums.h"
#include "app/services/error_reporting/sentry_helper.h"
#include "app/services/logging/logger.h"
#include "app/utils/spawn.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <string>
#include <utility>

namespace brelo {

namespace {

// Runs `work` on the GUI thread: at once when called there, else queued to it.
template <typename Work>
void onGuiThread(Work work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(application, std::move(work));
}

}  // namespace

void installUnknownSkuTypeReporter(SentryClient* client) {
    if (!client || !client->isEnabled()) {
        db::setUnknownSkuTypeReporter(nullptr);
        return;
    }
    db::setUnknownSkuTypeReporter([](const std::string& message, const std::string& skuType) {
        onGuiThread([message, skuType] {
            spawn(SentryHelper::captureMessage(message, {{"sku_type", skuType}}, SentryLevel::warning),
                  "unknown sku type report");
        });
    });
}

void installConverterErrorLog(std::shared_ptr<AppLogger> logger) {
    db::setConverterErrorLog([logger = std::move(logger)](const std::string& message) {
        onGuiThread([logger, message] { logger->error(message); });
    });
}

}  // namespace brelo
