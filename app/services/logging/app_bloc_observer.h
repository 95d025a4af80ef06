#pragma once

// The application-wide observer of state holders: it routes the events of three holders to
// the multi-till synchronisation and turns every error raised in any holder into a toast, an
// error report and an error record in the in-app log.

#include "app/services/logging/logger.h"
#include "app/utils/bloc.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace brelo {

// The holders whose events are routed.
enum class BlocKind { slaveClient, order, tableManagement, other };

// An error whose message is meant for staff.
struct UserVisibleErrorInfo {
    std::string message;
    std::optional<std::string> title;
    bool showToast = true;
};

class AppBlocObserver {
public:
    // Collaborators that other parts of the till provide; each is optional.
    struct Hooks {
        // Shows an error toast.
        std::function<void(const std::string& title, const std::string& message)> showErrorToast;
        // Sends the error to the error-reporting service (SentryHelper's client by default).
        std::function<void(const std::string& type, const std::string& message)> reportException;
        // The toast suppression list.
        std::function<bool(std::exception_ptr)> isToastBlacklisted;
        // The user-visible view of an error, when it is one.
        std::function<std::optional<UserVisibleErrorInfo>(std::exception_ptr)> asUserVisible;
        // Validation errors are not reported.
        std::function<bool(std::exception_ptr)> isValidation;
        // For an HTTP client failure: the back-office message decoded from it (may be empty);
        // absent for other errors.
        std::function<std::optional<std::string>(std::exception_ptr)> httpFailureMessage;
        // Event routes by holder kind (satellite sync, order sync, table sync).
        std::map<BlocKind, std::function<QCoro::Task<void>(const std::any& event)>> routes;
    };

    static constexpr const char* kDefaultToastTitle = "An error occurred!";

    AppBlocObserver(std::shared_ptr<Logger> logger, Hooks hooks);

    // Routes one event; several may run at once and the holder does not wait for them.
    void onEvent(BlocKind kind, std::any event);
    // Toast, report and log for an error raised in the holder named `holderType`.
    void onError(const std::string& holderType, std::exception_ptr error);

    // The observer to install on one holder.
    template <typename Event, typename State>
    typename Bloc<Event, State>::Observer observerFor(std::string holderType, BlocKind kind = BlocKind::other) {
        typename Bloc<Event, State>::Observer observer;
        observer.onEvent = [this, kind](const Event& event) {
            if (kind != BlocKind::other) onEvent(kind, std::any(event));
        };
        observer.onError = [this, holderType = std::move(holderType)](std::exception_ptr error) {
            onError(holderType, error);
        };
        return observer;
    }

    // The type name and text of an error, as reports and logs show them.
    static std::string typeName(std::exception_ptr error);
    static std::string describe(std::exception_ptr error);

private:
    std::string toastText(std::exception_ptr error) const;

    std::shared_ptr<Logger> _logger;
    Hooks _hooks;
};

}  // namespace brelo
