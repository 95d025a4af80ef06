#pragma once

class QQmlEngine;

namespace brelo::ui {

// Makes the "Brelo.Ui" QML module and the kit's fonts available: registers the module's
// types (once per process), loads the bundled fonts and adds the "qrc:/" import path to
// `engine` (when given). Safe to call for every engine.
void initUiKit(QQmlEngine* engine);

// The families the bundled fonts registered, empty before initUiKit().
bool fontsLoaded();

}  // namespace brelo::ui
