#pragma once

// Ctrl+D (exactly: no Shift, Alt or Meta) opens the maintenance prompt while maintenance mode
// is off and the device configuration is loaded. Such a press is consumed also while a prompt
// is already open (it opens no second one); every other key is left alone. It listens to the
// hardware keyboard of every window of the application for as long as it lives.

#include <qcoro/qcorotask.h>

#include <QtCore/QObject>

#include <functional>
#include <memory>

namespace brelo {

class MaintenanceShortcutListener : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Whether the device configuration is loaded.
        std::function<bool()> configurationLoaded;
        // The maintenance flag at the moment of the key press.
        std::function<bool()> maintenanceMode;
        // The prompt; may fail.
        std::function<QCoro::Task<void>()> prompt;
    };

    explicit MaintenanceShortcutListener(Hooks hooks, QObject* parent = nullptr);
    ~MaintenanceShortcutListener() override;

    // One key event; true when it is consumed.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, bool keyDown, bool autoRepeat);
    bool promptOpen() const { return *_promptOpen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Holds the flag itself: the prompt may outlive the listener.
    static QCoro::Task<void> runPrompt(std::function<QCoro::Task<void>()> prompt, std::shared_ptr<bool> open);

    Hooks _hooks;
    std::shared_ptr<bool> _promptOpen = std::make_shared<bool>(false);
};

}  // namespace brelo
