#pragma once

// The fixed preparation before the till's first frame. Each step is one call of
// PreparationSteps, made in the order below and awaited unless said otherwise; the till's
// implementation is TillPreparation, tests record the order with a fake.

#include "app/platform/update_feed.h"
#include "app/utils/log_sink.h"

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

namespace brelo {

class PreparationSteps {
public:
    virtual ~PreparationSteps() = default;

    // A console line.
    virtual void print(const std::string& line) = 0;
    // 1. The application-support folder.
    virtual QCoro::Task<QString> applicationSupportFolder() = 0;
    // 2. The preferences store over "shared_preferences.json" in that folder.
    virtual QCoro::Task<void> installPreferences(QString folder) = 0;
    // 3. Moving state that earlier builds kept elsewhere.
    virtual QCoro::Task<void> migrateLegacyState(QString folder) = 0;
    // 4. The persisted-state storage of the state holders.
    virtual QCoro::Task<void> openPersistedState(QString folder) = 0;
    // 5. Filling the service registry (opens the database).
    virtual QCoro::Task<void> configureDependencies() = 0;
    // 6. The unified configuration's first load.
    virtual QCoro::Task<void> waitForUnifiedConfiguration() = 0;
    // 7. The device identity from secure storage.
    virtual QCoro::Task<void> restoreDeviceIdentity() = 0;
    // 8. The lifecycle service, created by taking it.
    virtual void startLifecycle() = 0;
    // 9. Product analytics; yields the usage-sharing choice.
    virtual QCoro::Task<bool> startAnalytics() = 0;
    // 10. The clock service.
    virtual QCoro::Task<void> initTimeService() = 0;
    // 11. The in-app logger.
    virtual std::shared_ptr<LogSink> takeLogger() = 0;
    // 12. The keep-awake lock; may fail.
    virtual QCoro::Task<void> keepDeviceAwake() = 0;
    // 13. The customer-display coordinator.
    virtual void startSecondaryDisplay() = 0;
    // 14. The application-wide state observer.
    virtual void installStateObserver() = 0;
    // 15. The update feed: its settings and the updater.
    virtual std::string s3SpaceName() = 0;
    virtual std::string appcastUrl() = 0;
    virtual UpdateFeed& updateFeed() = 0;
    // 16. Switching off content indexing of the data folder; started, not awaited.
    virtual void markDataFolderNotContentIndexed() = 0;
};

// Runs the preparation; yields the usage-sharing choice.
QCoro::Task<bool> initialiseBeforeFirstFrame(PreparationSteps& steps);

}  // namespace brelo
