#pragma once

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>

namespace brelo {

// What staff see of a refused operation: the message, an optional toast title (the shower
// picks its own default when there is none) and whether a toast is shown at all.
class UserVisibleExceptionMixin {
public:
    virtual ~UserVisibleExceptionMixin() = default;
    virtual const std::string& message() const = 0;
    virtual const std::optional<std::string>& title() const = 0;
    virtual bool showToast() const = 0;
};

// The base of most exceptions whose message is shown to staff. what() is the text form used
// in logs and error reports: the type name, ": " and the message unless a subclass says else.
class UserVisibleException : public std::exception, public UserVisibleExceptionMixin {
public:
    explicit UserVisibleException(std::string message, std::optional<std::string> title = std::nullopt,
                                  bool showToast = true)
        : UserVisibleException("UserVisibleException", std::move(message), std::move(title), showToast) {}

    const std::string& message() const override { return _message; }
    const std::optional<std::string>& title() const override { return _title; }
    bool showToast() const override { return _showToast; }
    const char* what() const noexcept override { return _text.c_str(); }

protected:
    UserVisibleException(std::string_view typeName, std::string message, std::optional<std::string> title,
                         bool showToast)
        : _message(std::move(message)), _title(std::move(title)), _showToast(showToast),
          _text(std::string(typeName) + ": " + _message) {}
    // Replaces the text form.
    void setText(std::string text) { _text = std::move(text); }

private:
    std::string _message;
    std::optional<std::string> _title;
    bool _showToast;
    std::string _text;
};

// A user-visible refusal of what was typed into a form: shown to staff but never sent to the
// error-reporting service.
class ValidationException : public UserVisibleException {
public:
    explicit ValidationException(std::string message, std::optional<std::string> title = std::nullopt)
        : UserVisibleException("ValidationException", std::move(message), std::move(title), true) {}

protected:
    ValidationException(std::string_view typeName, std::string message, std::optional<std::string> title)
        : UserVisibleException(typeName, std::move(message), std::move(title), true) {}
};

// Exception types that never produce a toast. The list is empty.
struct ExceptionToastConfig {
    static const std::set<std::type_index>& blacklist() {
        static const std::set<std::type_index> types;
        return types;
    }
    static bool isBlacklisted(const std::exception& error) { return blacklist().contains(std::type_index(typeid(error))); }
    static bool isBlacklisted(const std::exception_ptr& error) {
        if (!error) return false;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return isBlacklisted(e);
        } catch (...) {
            return false;
        }
    }
};

}  // namespace brelo
