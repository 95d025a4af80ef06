#include "app/services/logging/app_bloc_observer.h"

#include "app/services/error_reporting/sentry_helper.h"
#include "app/utils/spawn.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace brelo {

namespace {

std::string demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    std::free(readable);
    return out;
}

}  // namespace

AppBlocObserver::AppBlocObserver(std::shared_ptr<Logger> logger, Hooks hooks)
    : _logger(std::move(logger)), _hooks(std::move(hooks)) {
    if (!_hooks.reportException) {
        _hooks.reportException = [](const std::string& type, const std::string& message) {
            if (auto* client = SentryHelper::client()) client->captureException(type, message);
        };
    }
    if (_logger) {
        for (const char* key : {"bloc-event", "bloc-transition", "bloc-create", "bloc-close"}) {
            _logger->registerKind(key, key);
        }
    }
}

void AppBlocObserver::onEvent(BlocKind kind, std::any event) {
    const auto route = _hooks.routes.find(kind);
    if (route == _hooks.routes.end() || !route->second) return;
    spawn([call = route->second, event = std::move(event)]() -> QCoro::Task<void> { co_await call(event); },
          "state holder event routing");
}

std::string AppBlocObserver::typeName(std::exception_ptr error) {
    if (!error) return "unknown";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangle(typeid(e).name());
    } catch (const std::string&) {
        return "String";
    } catch (const char*) {
        return "String";
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) : "unknown";
    }
}

std::string AppBlocObserver::describe(std::exception_ptr error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& text) {
        return text;
    } catch (const char* text) {
        return text ? text : "";
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return "an error of type " + (type ? demangle(type->name()) : std::string("unknown"));
    }
}

std::string AppBlocObserver::toastText(std::exception_ptr error) const {
    if (_hooks.httpFailureMessage) {
        if (auto message = _hooks.httpFailureMessage(error)) return *message;
    }
    try {
        std::rethrow_exception(error);
    } catch (const nlohmann::json::parse_error& e) {
        return std::string("JSON Parsing Error: ") + e.what();
    } catch (...) {
    }
    return describe(error);
}

void AppBlocObserver::onError(const std::string& holderType, std::exception_ptr error) {
    // 1. Toast.
    const bool suppressed = _hooks.isToastBlacklisted && _hooks.isToastBlacklisted(error);
    if (!suppressed && _hooks.showErrorToast) {
        std::optional<UserVisibleErrorInfo> visible;
        if (_hooks.asUserVisible) visible = _hooks.asUserVisible(error);
        if (visible) {
            if (visible->showToast) _hooks.showErrorToast(visible->title.value_or(kDefaultToastTitle), visible->message);
        } else {
            _hooks.showErrorToast(kDefaultToastTitle, toastText(error));
        }
    }
    // 2. Report, unless it is a validation error.
    const bool validation = _hooks.isValidation && _hooks.isValidation(error);
    if (!validation) _hooks.reportException(typeName(error), describe(error));
    // 3. In-app log.
    if (_logger) _logger->error(holderType, describe(error));
}

}  // namespace brelo
