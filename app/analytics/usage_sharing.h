#pragma once

// The usage-sharing choice: stored in the preferences as "pos.share_usage" ("true" or
// "false") and applied to analytics at once.

#include "app/storage/preferences.h"
#include "app/utils/bloc.h"
#include "brelo_analytics/analytics.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace brelo {

class StoredUsageSharingRepository {
public:
    using Read = std::function<QCoro::Task<std::optional<std::string>>(std::string key)>;
    using Write = std::function<QCoro::Task<void>(std::string key, std::string value)>;

    StoredUsageSharingRepository(std::string key, Read read, Write write)
        : _key(std::move(key)), _read(std::move(read)), _write(std::move(write)) {}

    // False only for a stored "false"; missing, anything else or a failure: true.
    QCoro::Task<bool> read();
    // Never fails.
    QCoro::Task<void> write(bool choice);

private:
    std::string _key;
    Read _read;
    Write _write;
};

// The repository over the preferences facade, key "pos.share_usage".
StoredUsageSharingRepository storedUsageSharing(std::shared_ptr<Preferences> preferences);

struct UsageSharingChanged {
    bool choice;
};
using UsageSharingEvent = std::variant<UsageSharingChanged>;

class UsageSharingBloc : public Bloc<UsageSharingEvent, bool> {
public:
    UsageSharingBloc(StoredUsageSharingRepository repository, std::shared_ptr<Analytics> analytics, bool initial);

private:
    StoredUsageSharingRepository _repository;
    std::shared_ptr<Analytics> _analytics;
};

}  // namespace brelo
