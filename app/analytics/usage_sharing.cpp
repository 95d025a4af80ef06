#include "app/analytics/usage_sharing.h"

#include "app/utils/spawn.h"

namespace brelo {

QCoro::Task<bool> StoredUsageSharingRepository::read() {
    std::optional<std::string> stored;
    try {
        stored = co_await _read(_key);
    } catch (...) {
        co_return true;
    }
    co_return !(stored && *stored == "false");
}

QCoro::Task<void> StoredUsageSharingRepository::write(bool choice) {
    try {
        std::string value = choice ? "true" : "false";
        co_await _write(_key, std::move(value));
    } catch (...) {
        // The stored choice may lag behind until the next change.
    }
}

StoredUsageSharingRepository storedUsageSharing(std::shared_ptr<Preferences> preferences) {
    return StoredUsageSharingRepository(
        "pos.share_usage",
        [preferences](std::string key) -> QCoro::Task<std::optional<std::string>> {
            co_return preferences->getString(key);
        },
        [preferences](std::string key, std::string value) -> QCoro::Task<void> {
            co_await preferences->setString(std::move(key), std::move(value));
        });
}

UsageSharingBloc::UsageSharingBloc(StoredUsageSharingRepository repository, std::shared_ptr<Analytics> analytics,
                                   bool initial)
    : Bloc(initial), _repository(std::move(repository)), _analytics(std::move(analytics)) {
    on<UsageSharingChanged>(
        [this](const UsageSharingChanged& event, Emitter& emit) -> QCoro::Task<void> {
            const bool choice = event.choice;
            emit(choice);
            co_await _analytics->setEnabled(choice);
            co_await _repository.write(choice);
        },
        RunMode::Sequential);
}

}  // namespace brelo
