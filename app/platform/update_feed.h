#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace brelo {

// An update the feed offers.
struct AvailableUpdate {
    std::string version;
    std::string notes;
};

// The installer-feed updater, as far as start-up and the update prompt use it.
class UpdateFeed {
public:
    virtual ~UpdateFeed() = default;
    virtual void setFeedUrl(const std::string& url) = 0;
    virtual void setScheduledCheckInterval(int seconds) = 0;
    // One check in the background; fails when the check fails.
    virtual QCoro::Task<void> checkInBackground() = 0;
    // The update the last check found; none when there is none or updates are not available
    // on this platform.
    virtual std::optional<AvailableUpdate> availableUpdate() const { return std::nullopt; }
    // Downloads and installs the available update (the updater's own flow).
    virtual void installUpdate() {}
};

}  // namespace brelo
