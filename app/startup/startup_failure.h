#pragma once

// The screen shown instead of the till when start-up fails: its own small application with a
// message (the cause first when it is known), the report's reference when the failure was
// reported, the error's details and a Restart button where restarting can help.

#include "app/startup/root_screen.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace brelo {

// The id that stands for "no report".
inline constexpr const char* kEmptyReportId = "00000000000000000000000000000000";

// What the failure screen can tell of the cause: for a failed open of the database, the cause
// in plain words, what to do, the file, and whether restarting can help.
struct StartupFailureCause {
    std::string headline;  // empty when the cause is not known
    std::string advice;
    std::string file;      // empty when no file is concerned
    bool restartHelps = true;
    bool operator==(const StartupFailureCause&) const = default;
};

// The cause of a start-up failure, as far as the error tells it.
StartupFailureCause startupFailureCause(std::exception_ptr error);

struct StartupFailureInfo {
    std::optional<std::string> reportId;
    std::string message;  // the error's text form
    StartupFailureCause cause = {};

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
    Q_PROPERTY(bool canRestart READ canRestart CONSTANT)
public:
    StartupFailureViewModel(StartupFailureInfo info, std::function<void()> restart, QObject* parent = nullptr);

    QString title() const { return QStringLiteral("Brelo POS couldn't start"); }
    QString body() const;
    QString details() const;
    bool hasDetails() const { return !_info.details().empty(); }
    QString reference() const;
    // Restart is offered only where it can help.
    bool canRestart() const { return _info.cause.restartHelps; }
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
