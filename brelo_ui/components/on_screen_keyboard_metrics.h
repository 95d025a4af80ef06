#pragma once

// Sizes the on-screen keyboards share: keyboard and drawer heights for a screen, the bottom
// padding of the keyboard drawer and the widest a floating keypad card may be.

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace brelo::ui {

class OnScreenKeyboardMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No keyboard is taller than this share of the screen height.
    static constexpr double kMaxHeightShare = 0.45;
    static constexpr double kMinDrawerBottomPadding = 24;
    // Between the keyboard and the drawer's bottom padding.
    static constexpr double kDrawerGap = 16;

    explicit OnScreenKeyboardMetrics(QObject* parent = nullptr) : QObject(parent) {}

    // The display's bottom inset, at least 24.
    Q_INVOKABLE static double drawerBottomPadding(double bottomInset);
    Q_INVOKABLE static double alphanumericKeyboardHeight(double screenWidth, double screenHeight);
    Q_INVOKABLE static double numericKeyboardHeight(double screenWidth, double screenHeight);
    Q_INVOKABLE static double alphanumericDrawerHeight(double screenWidth, double screenHeight, double bottomInset);
    Q_INVOKABLE static double numericDrawerHeight(double screenWidth, double screenHeight, double bottomInset);
    Q_INVOKABLE static double frostedCardMaxWidth(double screenWidth);
};

}  // namespace brelo::ui
