#include "app/components/maintenance/maintenance_shortcut_listener.h"

#include "app/utils/spawn.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

namespace brelo {

MaintenanceShortcutListener::MaintenanceShortcutListener(Hooks hooks, QObject* parent)
    : QObject(parent), _hooks(std::move(hooks)) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

MaintenanceShortcutListener::~MaintenanceShortcutListener() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool MaintenanceShortcutListener::handleKey(int key, Qt::KeyboardModifiers modifiers, bool keyDown, bool autoRepeat) {
    if (!keyDown || autoRepeat || key != Qt::Key_D) return false;
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (held != Qt::ControlModifier) return false;
    if (!_hooks.configurationLoaded || !_hooks.configurationLoaded()) return false;
    if (_hooks.maintenanceMode && _hooks.maintenanceMode()) return false;
    if (!*_promptOpen) {
        *_promptOpen = true;
        spawn(runPrompt(_hooks.prompt, _promptOpen), "maintenance prompt");
    }
    return true;
}

QCoro::Task<void> MaintenanceShortcutListener::runPrompt(std::function<QCoro::Task<void>()> prompt,
                                                         std::shared_ptr<bool> open) {
    // The flag is cleared however the prompt ends; its failure goes on to spawn's report.
    struct ClearOnExit {
        std::shared_ptr<bool> flag;
        ~ClearOnExit() { *flag = false; }
    } clear{std::move(open)};
    if (prompt) {
        auto running = prompt();
        co_await std::move(running);
    }
}

bool MaintenanceShortcutListener::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the window first and its items after; the window's copy decides.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key->key(), key->modifiers(), true, key->isAutoRepeat())) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brelo
