#pragma once

// The notice shown over every screen when the till cannot read part or all of its stored
// configuration. The view model watches the configuration state's load error; when a new
// error is published (one the user has not already continued without) it asks the screen to
// show the sheet, which names the failed areas and offers "Refresh" and, while some
// configuration is usable, "Continue anyway".
//
// QML module Brelo.App.UnifiedConfiguration: UnifiedConfigFailureWrapper shows the sheet; put it
// over the root content and give it the notice (its required property `notice`).

#include "app/features/unified_configuration/domain/unified_config_load_error.h"
#include "app/utils/value_notifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brelo::unified_config {

class UnifiedConfigurationState;

// "pos" → "POS", "rch_inlane" → "RCH Inlane", "viva_wallet" → "Viva Wallet".
std::string labelFor(std::string_view namespaceName);
// "POS", "POS and Fiscal", "POS, Fiscal and Tenant".
std::string joinLabels(const std::vector<std::string>& namespaceNames);
std::string failureTitle(const UnifiedConfigLoadError& error);
std::string failureMessage(const UnifiedConfigLoadError& error);

// How a notice closed.
enum class UnifiedConfigFailureSheetResult { continuedWithout, refreshed };
std::string enumText(UnifiedConfigFailureSheetResult result);

class UnifiedConfigFailureNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root application object makes the notice over its configuration state.")
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(bool isTotal READ isTotal NOTIFY errorChanged)
    Q_PROPERTY(QString title READ title NOTIFY errorChanged)
    Q_PROPERTY(QString message READ message NOTIFY errorChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY actionsChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY actionsChanged)
    Q_PROPERTY(bool stillFailing READ stillFailing NOTIFY stillFailingChanged)

public:
    // Watches `state` (none: the notice never shows).
    explicit UnifiedConfigFailureNotice(std::shared_ptr<UnifiedConfigurationState> state, QObject* parent = nullptr);
    ~UnifiedConfigFailureNotice() override;

    bool showing() const { return _showing; }
    bool hasError() const { return currentError().has_value(); }
    bool isTotal() const;
    QString title() const;
    QString message() const;
    // Read when the actions are rebuilt (when `refreshing` changes).
    bool canContinue() const { return _canContinue; }
    bool refreshing() const { return _refreshing; }
    bool stillFailing() const { return _stillFailing; }

    // "Refresh": downloads and reloads; closes with `refreshed` when no error is left,
    // otherwise shows "Still not loading…". Ignored while a refresh runs.
    Q_INVOKABLE void refresh();
    // "Continue anyway": closes and remembers the current error.
    Q_INVOKABLE void continueAnyway();
    // The sheet was closed by something else (navigation): the notice comes back while the
    // error stands.
    Q_INVOKABLE void sheetDismissed();

Q_SIGNALS:
    void showingChanged();
    void errorChanged();
    void actionsChanged();
    void stillFailingChanged();
    // "continuedWithout" or "refreshed".
    void closed(const QString& result);

private:
    std::optional<UnifiedConfigLoadError> currentError() const;
    void scheduleCheck();
    void maybeShow();
    void close(std::optional<UnifiedConfigFailureSheetResult> result);
    void setRefreshing(bool on);
    void setStillFailing(bool on);

    std::shared_ptr<UnifiedConfigurationState> _state;
    ValueNotifier<std::optional<UnifiedConfigLoadError>>::Subscription _subscription;
    bool _showing = false;
    bool _refreshing = false;
    bool _stillFailing = false;
    bool _canContinue = false;
    bool _checkScheduled = false;
    std::optional<UnifiedConfigLoadError> _dismissedError;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace brelo::unified_config
