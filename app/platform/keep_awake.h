#pragma once

#include "app/platform/update_feed.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace brelo::platform {

// The lock that keeps the screen from blanking while the till runs.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    // Fails when the lock cannot be taken.
    virtual QCoro::Task<void> enable() = 0;
};

// This machine's lock. Linux builds have no screen-blanking control of their own: taking
// the lock fails with "not available on this platform".
std::unique_ptr<KeepAwake> makeKeepAwake();

// This machine's installer-feed updater. Linux builds are updated by their package manager:
// the feed settings are kept and a check fails with "not available on this platform".
std::unique_ptr<UpdateFeed> makeUpdateFeed();

}  // namespace brelo::platform
