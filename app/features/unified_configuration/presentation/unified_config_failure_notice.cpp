#include "app/features/unified_configuration/presentation/unified_config_failure_notice.h"

#include "app/features/unified_configuration/presentation/unified_configuration_state.h"
#include "app/utils/spawn.h"

#include <QtCore/QTimer>

#include <cctype>

namespace brelo::unified_config {

std::string labelFor(std::string_view namespaceName) {
    std::string label;
    std::size_t start = 0;
    while (start <= namespaceName.size()) {
        const std::size_t end = std::min(namespaceName.find('_', start), namespaceName.size());
        std::string piece(namespaceName.substr(start, end - start));
        start = end + 1;
        if (piece.empty()) continue;
        if (piece == "pos" || piece == "bov" || piece == "rch") {
            for (auto& c : piece) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            piece[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
        }
        if (!label.empty()) label += ' ';
        label += piece;
    }
    return label;
}

std::string joinLabels(const std::vector<std::string>& namespaceNames) {
    std::vector<std::string> labels;
    for (const auto& name : namespaceNames) labels.push_back(labelFor(name));
    if (labels.empty()) return {};
    if (labels.size() == 1) return labels.front();
    std::string out;
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        if (i) out += ", ";
        out += labels[i];
    }
    return out + " and " + labels.back();
}

std::string failureTitle(const UnifiedConfigLoadError& error) {
    return error.isTotal ? "Settings couldn't load" : "Some settings couldn't load";
}

std::string failureMessage(const UnifiedConfigLoadError& error) {
    if (error.isTotal) {
        return "This till couldn't read its settings, so it can't take sales yet. Check the internet connection "
               "and tap Refresh. If this keeps happening, contact Brelo support.";
    }
    // A whole read that failed while earlier settings are still held names no area.
    const std::string areas = error.namespaces.empty() ? std::string("stored") : joinLabels(error.namespaces);
    return "This till couldn't read its latest " + areas +
           " settings, so features that use them may not work as set up. Tap Refresh to try again, or continue "
           "and contact Brelo support.";
}

std::string enumText(UnifiedConfigFailureSheetResult result) {
    return result == UnifiedConfigFailureSheetResult::continuedWithout
               ? "UnifiedConfigFailureSheetResult.continuedWithout"
               : "UnifiedConfigFailureSheetResult.refreshed";
}

UnifiedConfigFailureNotice::UnifiedConfigFailureNotice(std::shared_ptr<UnifiedConfigurationState> state,
                                                       QObject* parent)
    : QObject(parent), _state(std::move(state)) {
    if (_state) {
        _subscription = _state->loadError().listen([this](const auto&) {
            Q_EMIT errorChanged();
            scheduleCheck();
        });
    }
    scheduleCheck();
}

UnifiedConfigFailureNotice::~UnifiedConfigFailureNotice() { *_alive = false; }

std::optional<UnifiedConfigLoadError> UnifiedConfigFailureNotice::currentError() const {
    return _state ? _state->loadError().value() : std::nullopt;
}

bool UnifiedConfigFailureNotice::isTotal() const {
    const auto error = currentError();
    return error && error->isTotal;
}

QString UnifiedConfigFailureNotice::title() const {
    const auto error = currentError();
    return error ? QString::fromStdString(failureTitle(*error)) : QString();
}

QString UnifiedConfigFailureNotice::message() const {
    const auto error = currentError();
    return error ? QString::fromStdString(failureMessage(*error)) : QString();
}

void UnifiedConfigFailureNotice::scheduleCheck() {
    if (_checkScheduled) return;
    _checkScheduled = true;
    // After the events already queued (the frame being drawn), like a post-frame callback.
    QTimer::singleShot(0, this, [this] {
        _checkScheduled = false;
        maybeShow();
    });
}

void UnifiedConfigFailureNotice::maybeShow() {
    if (!_state || _showing) return;
    const auto error = currentError();
    if (!error) {
        _dismissedError.reset();
        return;
    }
    if (_dismissedError && *error == *_dismissedError) return;
    _showing = true;
    _canContinue = !error->isTotal;
    setStillFailing(false);
    Q_EMIT actionsChanged();
    Q_EMIT showingChanged();
}

void UnifiedConfigFailureNotice::refresh() {
    if (!_state || _refreshing) return;
    setStillFailing(false);
    setRefreshing(true);
    auto state = _state;
    std::weak_ptr<bool> alive = _alive;
    spawn(
        [this, state, alive]() -> QCoro::Task<void> {
            co_await state->refresh();
            if (alive.expired() || !_showing) co_return;
            setRefreshing(false);
            if (!currentError()) {
                close(UnifiedConfigFailureSheetResult::refreshed);
            } else {
                setStillFailing(true);
            }
        },
        "configuration refresh from the failure notice");
}

void UnifiedConfigFailureNotice::continueAnyway() {
    if (!_showing || _refreshing || !_canContinue) return;  // only while it is offered
    close(UnifiedConfigFailureSheetResult::continuedWithout);
}

void UnifiedConfigFailureNotice::sheetDismissed() {
    if (_showing) close(std::nullopt);
}

void UnifiedConfigFailureNotice::close(std::optional<UnifiedConfigFailureSheetResult> result) {
    _showing = false;
    setRefreshing(false);
    setStillFailing(false);
    if (result == UnifiedConfigFailureSheetResult::continuedWithout) _dismissedError = currentError();
    Q_EMIT showingChanged();
    if (result) {
        Q_EMIT closed(result == UnifiedConfigFailureSheetResult::continuedWithout ? QStringLiteral("continuedWithout")
                                                                                  : QStringLiteral("refreshed"));
    } else {
        scheduleCheck();
    }
}

void UnifiedConfigFailureNotice::setRefreshing(bool on) {
    if (_refreshing == on) return;
    _refreshing = on;
    // The actions are rebuilt: they read the load error current now.
    const auto error = currentError();
    _canContinue = error && !error->isTotal;
    Q_EMIT actionsChanged();
}

void UnifiedConfigFailureNotice::setStillFailing(bool on) {
    if (_stillFailing == on) return;
    _stillFailing = on;
    Q_EMIT stillFailingChanged();
}

}  // namespace brelo::unified_config
