#pragma once

// Controls the till's main window through the window channel "brelo_pos/window": full
// screen on, off or toggled, and the colours of the caption bar.

#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

class QWindow;

namespace brelo {

// The host side of the channel: a method name and its arguments in, an answer (or an error)
// out.
class WindowChannel {
public:
    static constexpr const char* kName = "brelo_pos/window";
    virtual ~WindowChannel() = default;
    virtual QCoro::Task<QVariant> invokeMethod(std::string method, QVariantMap arguments) = 0;
};

// The channel over a Qt window. Full screen is the window's own state; the caption bar is
// drawn by the desktop on Linux, so "setCaptionTheme" checks its arguments and succeeds
// without changing anything.
std::shared_ptr<WindowChannel> makeWindowChannel(QWindow* window);

class WindowService {
public:
    explicit WindowService(std::shared_ptr<WindowChannel> channel = nullptr);

    // The process-wide instance; its channel is set when the main window exists.
    static WindowService& instance();
    void setChannel(std::shared_ptr<WindowChannel> channel) { _channel = std::move(channel); }

    QCoro::Task<void> setFullScreen(bool on);
    // A missing answer counts as false.
    QCoro::Task<bool> isFullScreen();
    QCoro::Task<void> toggleFullScreen();
    // Sends the caption colours unless they equal the last ones sent (recorded before the
    // send, so a failed send is not repeated until the theme changes).
    QCoro::Task<void> setCaptionTheme(QColor background, bool dark, QColor foreground);

    // The 24-bit 0xRRGGBB value of a colour.
    static qint64 rgb(const QColor& color);

private:
    QCoro::Task<QVariant> invoke(std::string method, QVariantMap arguments);

    std::shared_ptr<WindowChannel> _channel;
    std::optional<std::tuple<qint64, qint64, bool>> _lastCaption;
};

}  // namespace brelo
