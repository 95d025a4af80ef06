#include "app/platform/window_service.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>

#include <stdexcept>

namespace brelo {

namespace {

class QtWindowChannel final : public WindowChannel {
public:
    explicit QtWindowChannel(QWindow* window) : _window(window) {}

    QCoro::Task<QVariant> invokeMethod(std::string method, QVariantMap arguments) override {
        if (!_window) throw std::runtime_error("The main window is gone");
        if (method == "setFullScreen") {
            const QVariant on = arguments.value(QStringLiteral("fullscreen"));
            if (on.typeId() != QMetaType::Bool) throw std::invalid_argument("setFullScreen needs a boolean \"fullscreen\"");
            if (on.toBool()) {
                _window->showFullScreen();
            } else {
                _window->showMaximized();
            }
            co_return QVariant();
        }
        if (method == "isFullScreen") co_return QVariant((_window->windowStates() & Qt::WindowFullScreen) != 0);
        if (method == "setCaptionTheme") {
            for (const char* key : {"background", "foreground"}) {
                const QVariant value = arguments.value(QString::fromLatin1(key));
                bool ok = false;
                const qint64 number = value.toLongLong(&ok);
                if (!value.isValid() || !ok || number < 0 || number > 0xFFFFFF) {
                    throw std::invalid_argument(std::string("setCaptionTheme needs a 24-bit \"") + key + "\"");
                }
            }
            if (arguments.value(QStringLiteral("dark")).typeId() != QMetaType::Bool) {
                throw std::invalid_argument("setCaptionTheme needs a boolean \"dark\"");
            }
            co_return QVariant();
        }
        throw std::invalid_argument("Unknown window method " + method);
    }

private:
    QPointer<QWindow> _window;
};

}  // namespace

std::shared_ptr<WindowChannel> makeWindowChannel(QWindow* window) {
    return std::make_shared<QtWindowChannel>(window);
}

WindowService::WindowService(std::shared_ptr<WindowChannel> channel) : _channel(std::move(channel)) {}

WindowService& WindowService::instance() {
    static WindowService service;
    return service;
}

QCoro::Task<QVariant> WindowService::invoke(std::string method, QVariantMap arguments) {
    if (!_channel) throw std::runtime_error("The window channel is not connected");
    auto channel = _channel;
    QVariant answer = co_await channel->invokeMethod(std::move(method), std::move(arguments));
    co_return answer;
}

QCoro::Task<void> WindowService::setFullScreen(bool on) {
    std::string method = "setFullScreen";
    QVariantMap arguments{{QStringLiteral("fullscreen"), on}};
    co_await invoke(std::move(method), std::move(arguments));
}

QCoro::Task<bool> WindowService::isFullScreen() {
    std::string method = "isFullScreen";
    const QVariant answer = co_await invoke(std::move(method), QVariantMap());
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

QCoro::Task<void> WindowService::toggleFullScreen() {
    const bool on = co_await isFullScreen();
    co_await setFullScreen(!on);
}

qint64 WindowService::rgb(const QColor& color) {
    return static_cast<qint64>(color.rgba() & 0x00FFFFFFu);
}

QCoro::Task<void> WindowService::setCaptionTheme(QColor background, bool dark, QColor foreground) {
    const auto caption = std::make_tuple(rgb(background), rgb(foreground), dark);
    if (_lastCaption == caption) co_return;
    _lastCaption = caption;
    std::string method = "setCaptionTheme";
    QVariantMap arguments{{QStringLiteral("background"), std::get<0>(caption)},
                          {QStringLiteral("foreground"), std::get<1>(caption)},
                          {QStringLiteral("dark"), dark}};
    co_await invoke(std::move(method), std::move(arguments));
}

}  // namespace brelo
