#pragma once

// The screen shown instead of the till when start-up fails: its own small application with a
// message, the report's reference when the failure was reported, the error's details and a
// Restart button.

#include "app/startup/root_screen.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <string>

namespace brelo {

// The id that stands for "no report".
inline constexpr const char* kEmptyReportId = "00000000000000000000000000000000";

struct StartupFailureInfo {
    std::optional<std::string> reportId;
    std::string message;  // the error's text form

    // The first eight characters of the report id, upper-cased; empty without a report.
    std::string reference() const;
    std::string bodyText() const;
    // The message trimmed; the details panel is shown only when it is not empty.
    std::string details() const;
};

// The QML side of the failure screen.
class StartupFailureViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString details READ details CONSTANT)
    Q_PROPERTY(bool hasDetails READ hasDetails CONSTANT)
    Q_PROPERTY(QString reference READ reference CONSTANT)
public:
    StartupFailureViewModel(StartupFailureInfo info, std::function<void()> restart, QObject* parent = nullptr);

    QString title() const { return QStringLiteral("Brelo POS couldn't start"); }
    QString body() const;
    QString details() const;
    bool hasDetails() const { return !_info.details().empty(); }
    QString reference() const;
    const StartupFailureInfo& info() const { return _info; }

    // Puts the whole details text on the clipboard.
    Q_INVOKABLE void copyDetails() const;
    Q_INVOKABLE void restart();

private:
    StartupFailureInfo _info;
    std::function<void()> _restart;
};

// The failure screen as a root screen; `restart` runs when Restart is pressed.
RootScreen startupFailureScreen(StartupFailureInfo info, std::function<void()> restart);

}  // namespace brelo
