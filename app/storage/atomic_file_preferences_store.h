#pragma once

// The till's local preferences in one JSON file, written atomically (a temporary file renamed
// over the old one), with retries for short file-system hiccups, a quarantine for a damaged
// file (or anything at its path that is not a regular file of bounded size), and a memory-only
// mode when the file cannot be opened at all.

#include "app/platform/file_system.h"
#include "app/utils/clock.h"

#include <QtCore/QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "brelo_core/async_support.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {

// Preference values: true/false, a number, a text or an array of texts. Never null.
using PreferenceMap = std::map<std::string, nlohmann::ordered_json>;

struct PreferencesFilter {
    std::string prefix;
    std::optional<std::set<std::string>> allowList;
};

class AtomicFilePreferencesStore {
public:
    // Receives a problem worth reporting (message and the error behind it).
    using ProblemReporter = std::function<void(const std::string& message, std::exception_ptr error)>;

    // The key prefix of the preferences facade (Preferences).
    static constexpr const char* kFacadePrefix = "brelo.";
    static constexpr int kAttempts = 3;
    // The largest preferences file read; a longer one is set aside as a damaged file is.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    AtomicFilePreferencesStore(QString file, ProblemReporter reporter,
                               platform::FileSystem& fileSystem = platform::localFileSystem(),
                               Clock& clock = systemClock());

    QCoro::Task<PreferenceMap> getAll();
    QCoro::Task<PreferenceMap> getAllWithParameters(PreferencesFilter filter);
    // Sets the entry, then saves; true when the file was written. `valueType` names the
    // value's kind for the facade ("String", "Double", ...) and is not used.
    QCoro::Task<bool> setValue(std::string valueType, std::string key, nlohmann::ordered_json value);
    QCoro::Task<bool> remove(std::string key);

    const QString& file() const { return _file; }
    QString _tempFile() const { return _file + QStringLiteral(".tmp"); }
    QString _quarantineFile() const { return _file + QStringLiteral(".corrupt"); }
    bool isMemoryOnly() const { return _memoryOnly; }

private:
    QCoro::Task<void> _load();
    QCoro::Task<PreferenceMap> _read();
    void _quarantine(const std::exception& formatError);
    QCoro::Task<bool> _save();
    QCoro::Task<bool> _writeToDisk();
    QCoro::Task<void> _withRetry(std::function<void()> operation);
    static bool _matches(const std::string& key, const PreferencesFilter& filter);

    struct LoadWait {
        AtomicFilePreferencesStore* store;
        bool await_ready() const noexcept { return store->_loadState == LoadState::done; }
        void await_suspend(std::coroutine_handle<> handle) { store->_loadWaiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    enum class LoadState { notStarted, loading, done };

    QString _file;
    ProblemReporter _report;
    platform::FileSystem& _fs;
    Clock& _clock;
    PreferenceMap _map;
    LoadState _loadState = LoadState::notStarted;
    std::exception_ptr _loadError;
    std::vector<std::coroutine_handle<>> _loadWaiters;
    bool _memoryOnly = false;
    async::AsyncMutex _writeChain;
};

}  // namespace brelo
