#pragma once

// The two-pane row whose divider staff drag: its fraction rules, the QML model of one row,
// and the state holder of the breakpoints the two panes take from their own widths.

#include "brelo_ui/utils/breakpoints.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

namespace brelo::ui {

namespace ResizablePaneRules {

inline constexpr double kMinFraction = 0.15;
inline constexpr double kMaxFraction = 0.4;
inline constexpr double kHandleThickness = 4;

double clampFraction(double fraction);
// The flex factors of the first and the second pane: thousandths of the width, at least 1.
std::pair<int, int> flexFactors(double fraction);
// The fraction after a horizontal drag of `dx` on a row `width` wide; none when the row is
// too narrow (4 or less, or not laid out) to take drags.
std::optional<double> draggedFraction(double fraction, double dx, double width);

}  // namespace ResizablePaneRules

// One resizable row: QML feeds the width it gets and the handle's drags, and lays the panes
// out by `firstFlex` and `secondFlex`. `committed` reports the fraction once per drag, at
// its end.
class ResizablePaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Read once: the first value set becomes the starting fraction (clamped).
    Q_PROPERTY(double initialFraction READ initialFraction WRITE setInitialFraction NOTIFY fractionChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY fractionChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY availableWidthChanged)
    Q_PROPERTY(int firstFlex READ firstFlex NOTIFY fractionChanged)
    Q_PROPERTY(int secondFlex READ secondFlex NOTIFY fractionChanged)

public:
    explicit ResizablePaneModel(QObject* parent = nullptr) : QObject(parent) {}

    double initialFraction() const { return _initial; }
    void setInitialFraction(double fraction);
    double fraction() const { return _fraction; }
    double availableWidth() const { return _width; }
    void setAvailableWidth(double width);
    bool shown() const { return _width > 0; }
    int firstFlex() const { return ResizablePaneRules::flexFactors(_fraction).first; }
    int secondFlex() const { return ResizablePaneRules::flexFactors(_fraction).second; }

    Q_INVOKABLE void dragUpdate(double dx);
    Q_INVOKABLE void dragEnd();

Q_SIGNALS:
    void fractionChanged();
    void availableWidthChanged();
    void committed(double fraction);

private:
    bool _initialSet = false;
    double _initial = ResizablePaneRules::kMinFraction;
    double _fraction = ResizablePaneRules::kMinFraction;
    double _width = 0;
};

struct ResizableTwoPaneState {
    Breakpoint first = Breakpoint::standard;
    Breakpoint second = Breakpoint::standard;
    ResizableTwoPaneState copyWith(std::optional<Breakpoint> first, std::optional<Breakpoint> second) const {
        return {first.value_or(this->first), second.value_or(this->second)};
    }
};

// Holds the breakpoints of the two panes' widths. Every update publishes a new state (states
// are told apart by identity), so owners update only when a breakpoint changed.
class ResizableTwoPaneCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstBreakpoint READ firstBreakpoint NOTIFY stateChanged)
    Q_PROPERTY(QString secondBreakpoint READ secondBreakpoint NOTIFY stateChanged)

public:
    explicit ResizableTwoPaneCubit(QObject* parent = nullptr);

    std::shared_ptr<const ResizableTwoPaneState> state() const { return _state; }
    void updateBreakpoints(Breakpoint first, Breakpoint second);
    // The owner's side on every layout of a row `width` wide whose first pane has `fraction`:
    // matches both widths and updates when either breakpoint differs. True when it updated.
    Q_INVOKABLE bool layout(double width, double fraction);

    QString firstBreakpoint() const;
    QString secondBreakpoint() const;

Q_SIGNALS:
    void stateChanged();

private:
    std::shared_ptr<const ResizableTwoPaneState> _state;
};

}  // namespace brelo::ui
