#pragma once

#include <qcoro/qcorotask.h>

#include <string>

namespace brelo {

// The installer-feed updater, as far as start-up uses it.
class UpdateFeed {
public:
    virtual ~UpdateFeed() = default;
    virtual void setFeedUrl(const std::string& url) = 0;
    virtual void setScheduledCheckInterval(int seconds) = 0;
    // One check in the background; fails when the check fails.
    virtual QCoro::Task<void> checkInBackground() = 0;
};

}  // namespace brelo
