#include "app/components/theme_mode/theme_mode_view_model.h"

#include "brelo_ui/theme/theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace brelo {

ThemeModeViewModel::ThemeModeViewModel(QObject* parent)
    : ThemeModeViewModel(std::make_shared<ThemeModeBloc>(ThemeModeState{ThemeMode::System, systemPrefersDark()}),
                         parent) {}

ThemeModeViewModel::ThemeModeViewModel(std::shared_ptr<ThemeModeBloc> bloc, QObject* parent)
    : QObject(parent), _bloc(std::move(bloc)), _state(_bloc->state()) {
    _subscription = _bloc->listen([this](const ThemeModeState& next) { show(next); });
    ui::Theme::instance()->setTargetDark(_state.dark());
    if (qApp) qApp->installEventFilter(this);
}

ThemeModeViewModel::~ThemeModeViewModel() {
    if (qApp) qApp->removeEventFilter(this);
}

QString ThemeModeViewModel::mode() const {
    switch (_state.mode) {
    case ThemeMode::Light: return QStringLiteral("light");
    case ThemeMode::Dark: return QStringLiteral("dark");
    case ThemeMode::System: return QStringLiteral("system");
    }
    return {};
}

bool ThemeModeViewModel::setMode(const QString& mode) {
    ThemeMode next;
    if (mode == QLatin1String("light")) next = ThemeMode::Light;
    else if (mode == QLatin1String("dark")) next = ThemeMode::Dark;
    else if (mode == QLatin1String("system")) next = ThemeMode::System;
    else return false;
    _bloc->add(ThemeModeChanged{next});
    return true;
}

bool ThemeModeViewModel::systemPrefersDark() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool ThemeModeViewModel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !_bloc->isClosed()) {
        _bloc->add(SystemBrightnessChanged{systemPrefersDark()});
    }
    return QObject::eventFilter(watched, event);
}

void ThemeModeViewModel::show(const ThemeModeState& next) {
    const ThemeModeState before = _state;
    _state = next;
    if (before.mode != next.mode) Q_EMIT modeChanged();
    if (before.dark() != next.dark()) {
        ui::Theme::instance()->setTargetDark(next.dark());
        Q_EMIT darkChanged();
    }
}

}  // namespace brelo
