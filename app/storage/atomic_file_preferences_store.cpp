#include "app/storage/atomic_file_preferences_store.h"

#include <QtCore/QFileInfo>

#include <utility>

namespace brelo {

using platform::FileSystemError;
using namespace std::chrono_literals;

AtomicFilePreferencesStore::AtomicFilePreferencesStore(QString file, ProblemReporter reporter,
                                                       platform::FileSystem& fileSystem, Clock& clock)
    : _file(std::move(file)), _report(std::move(reporter)), _fs(fileSystem), _clock(clock) {
    if (!_report) _report = [](const std::string&, std::exception_ptr) {};
}

bool AtomicFilePreferencesStore::_matches(const std::string& key, const PreferencesFilter& filter) {
    if (key.rfind(filter.prefix, 0) != 0) return false;
    return !filter.allowList || filter.allowList->contains(key);
}

QCoro::Task<PreferenceMap> AtomicFilePreferencesStore::getAll() {
    PreferencesFilter filter{kFacadePrefix, std::nullopt};
    co_return co_await getAllWithParameters(std::move(filter));
}

QCoro::Task<PreferenceMap> AtomicFilePreferencesStore::getAllWithParameters(PreferencesFilter filter) {
    co_await _load();
    PreferenceMap result;
    for (const auto& [key, value] : _map) {
        if (_matches(key, filter)) result.emplace(key, value);
    }
    co_return result;
}

QCoro::Task<bool> AtomicFilePreferencesStore::setValue(std::string valueType, std::string key,
                                                       nlohmann::ordered_json value) {
    (void)valueType;
    co_await _load();
    if (value.is_null()) {
        _map.erase(key);  // the map holds no nulls
    } else {
        _map[key] = std::move(value);
    }
    co_return co_await _save();
}

QCoro::Task<bool> AtomicFilePreferencesStore::remove(std::string key) {
    co_await _load();
    _map.erase(key);
    co_return co_await _save();
}

QCoro::Task<void> AtomicFilePreferencesStore::_load() {
    if (_loadState == LoadState::notStarted) {
        _loadState = LoadState::loading;
        try {
            _map = co_await _read();
        } catch (...) {
            _loadError = std::current_exception();
        }
        _loadState = LoadState::done;
        for (auto waiter : std::exchange(_loadWaiters, {})) async::detail::resumeSoon(waiter);
    } else if (_loadState == LoadState::loading) {
        LoadWait waiting{this};
        co_await waiting;
    }
    if (_loadError) std::rethrow_exception(_loadError);
}

QCoro::Task<PreferenceMap> AtomicFilePreferencesStore::_read() {
    const std::string path = _file.toStdString();
    QByteArray bytes;
    try {
        if (!_fs.exists(_file)) co_return PreferenceMap{};
        auto reading = _withRetry([this, &bytes] { bytes = _fs.readAll(_file, kMaxFileBytes); });
        co_await std::move(reading);
    } catch (const FileSystemError& error) {
        if (error.isNotFound()) co_return PreferenceMap{};
        if (error.isUnsuitable()) {
            // A pipe, a device or an oversized file is no preferences file: set aside like a
            // damaged one, so the next start does not meet it again.
            _quarantine(error);
            co_return PreferenceMap{};
        }
        _memoryOnly = true;
        _report("Prefs :: " + path +
                    " could not be opened; preferences are kept in memory only, and not saved, until the app restarts",
                std::current_exception());
        co_return PreferenceMap{};
    }
    if (bytes.isEmpty()) co_return PreferenceMap{};

    // Malformed UTF-8 becomes replacement characters, as a lenient decoder would give.
    const std::string text = QString::fromUtf8(bytes).toStdString();
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        _quarantine(error);
        co_return PreferenceMap{};
    }
    PreferenceMap map;
    if (document.is_object()) {
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (!it.value().is_null()) map[it.key()] = it.value();
        }
    }
    co_return map;
}

void AtomicFilePreferencesStore::_quarantine(const std::exception& formatError) {
    const auto error = std::make_exception_ptr(std::runtime_error(formatError.what()));
    try {
        _fs.rename(_file, _quarantineFile());
    } catch (const FileSystemError&) {
        try {
            _fs.remove(_file);
        } catch (const FileSystemError&) {
            // Left where it is; the next write replaces it.
        }
    }
    _report("Prefs :: " + _file.toStdString() + " was unparseable and has been moved to " +
                _quarantineFile().toStdString() + "; preferences have reset to their defaults",
            error);
}

QCoro::Task<void> AtomicFilePreferencesStore::_withRetry(std::function<void()> operation) {
    static constexpr std::chrono::milliseconds kWaits[] = {100ms, 200ms};
    for (int attempt = 1;; ++attempt) {
        try {
            operation();
            co_return;
        } catch (const FileSystemError& error) {
            if (error.isNotFound() || error.isUnsuitable() || attempt >= kAttempts) throw;
        }
        co_await _clock.sleep(kWaits[attempt - 1]);
    }
}

QCoro::Task<bool> AtomicFilePreferencesStore::_save() {
    // Writes run one at a time in the order they were asked for; a failed one does not stop
    // the ones behind it.
    co_await _writeChain.lock();
    async::AsyncLockGuard guard(_writeChain);
    co_return co_await _writeToDisk();
}

QCoro::Task<bool> AtomicFilePreferencesStore::_writeToDisk() {
    if (_memoryOnly) co_return false;
    try {
        // The map as it is now, not as it was when this write was asked for.
        nlohmann::ordered_json document = nlohmann::ordered_json::object();
        for (const auto& [key, value] : _map) document[key] = value;
        const std::string encoded = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

        _fs.createDirectories(QFileInfo(_file).absolutePath());
        _fs.writeSynced(_tempFile(), QByteArray::fromStdString(encoded));
        auto renaming = _withRetry([this] { _fs.rename(_tempFile(), _file); });
        co_await std::move(renaming);
        co_return true;
    } catch (const FileSystemError&) {
        _report("Prefs :: could not save " + _file.toStdString() +
                    "; the change is kept in memory until the app restarts",
                std::current_exception());
    }
    co_return false;
}

}  // namespace brelo
