#pragma once

// Shows the theme-mode state holder to QML: the mode and the brightness it gives as
// properties, a mode change as an invokable. It also follows the system's brightness and
// hands the resulting brightness to the UI kit's theme.

#include "app/components/theme_mode/theme_mode_bloc.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brelo {

class ThemeModeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "light", "dark" or "system".
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    // QML makes its own holder; C++ callers and tests pass one.
    explicit ThemeModeViewModel(QObject* parent = nullptr);
    ThemeModeViewModel(std::shared_ptr<ThemeModeBloc> bloc, QObject* parent = nullptr);
    ~ThemeModeViewModel() override;

    QString mode() const;
    bool dark() const { return _state.dark(); }

    // Unknown modes are refused (false).
    Q_INVOKABLE bool setMode(const QString& mode);

    // The brightness the platform reports (from the application palette).
    static bool systemPrefersDark();

Q_SIGNALS:
    void modeChanged();
    void darkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const ThemeModeState& next);

    std::shared_ptr<ThemeModeBloc> _bloc;
    ThemeModeBloc::Subscription _subscription;
    ThemeModeState _state;
};

}  // namespace brelo
