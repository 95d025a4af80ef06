#pragma once

// The register's two-pane spine: the left pane's share of the width (from the device
// configuration, then dragged), the gap and handle when the configuration allows resizing,
// and the breakpoint each pane takes from its own width. A device whose width recommends one
// pane shows the left pane alone.

#include "brelo_ui/components/resizable_panes.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace brelo {

namespace unified_config {
class UnifiedConfigReader;
}

namespace TwoPaneRules {

inline constexpr double kMinFraction = 0.2;
inline constexpr double kMaxFraction = 0.85;
inline constexpr double kDefaultFraction = 0.7;
inline constexpr double kDividerWidth = 4;
inline constexpr double kHandleWidth = 32;

// "pos.register.cart.initial_fraction" clamped to [0.2, 0.85]; 0.7 when absent (also
// without a configuration).
double initialFraction(const unified_config::UnifiedConfigReader* config);
// "pos.register.ui.resizable_pane.is_enabled"; true when absent.
bool isResizable(const unified_config::UnifiedConfigReader* config);
double clampFraction(double fraction);
// Thousandths of the width for the left and the right pane, each at least 1.
std::pair<int, int> flexFactors(double fraction);
// The handle's left edge: its 32-wide grip centred on the 4-wide gap.
double handleLeft(double width, double fraction);
// The fraction after a horizontal drag; none when the row is 4 wide or less.
std::optional<double> draggedFraction(double fraction, double dx, double width);

}  // namespace TwoPaneRules

class ResizableTwoPaneModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The width the parent offers the two panes, and the window's width (which decides
    // between one pane and two).
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(double deviceWidth READ deviceWidth WRITE setDeviceWidth NOTIFY layoutChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY layoutChanged)
    Q_PROPERTY(bool resizable READ resizable NOTIFY layoutChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY layoutChanged)
    Q_PROPERTY(bool bothPanes READ bothPanes NOTIFY layoutChanged)
    Q_PROPERTY(int leftFlex READ leftFlex NOTIFY layoutChanged)
    Q_PROPERTY(int rightFlex READ rightFlex NOTIFY layoutChanged)
    Q_PROPERTY(double leftWidth READ leftWidth NOTIFY layoutChanged)
    Q_PROPERTY(double rightX READ rightX NOTIFY layoutChanged)
    Q_PROPERTY(double rightWidth READ rightWidth NOTIFY layoutChanged)
    Q_PROPERTY(double handleX READ handleX NOTIFY layoutChanged)
    Q_PROPERTY(QString leftBreakpoint READ leftBreakpoint NOTIFY breakpointsChanged)
    Q_PROPERTY(QString rightBreakpoint READ rightBreakpoint NOTIFY breakpointsChanged)

public:
    // QML's form reads the configuration instance of the registry when it is complete.
    explicit ResizableTwoPaneModel(QObject* parent = nullptr);
    // Over a given configuration (none: the defaults).
    explicit ResizableTwoPaneModel(const unified_config::UnifiedConfigReader* config, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    double availableWidth() const { return _width; }
    void setAvailableWidth(double width);
    double deviceWidth() const { return _deviceWidth; }
    void setDeviceWidth(double width);
    double fraction() const { return _fraction; }
    bool resizable() const { return _resizable; }
    bool empty() const { return !(_width > 0); }
    bool bothPanes() const;
    int leftFlex() const { return TwoPaneRules::flexFactors(_fraction).first; }
    int rightFlex() const { return TwoPaneRules::flexFactors(_fraction).second; }
    double leftWidth() const;
    double rightX() const;
    double rightWidth() const;
    double handleX() const { return TwoPaneRules::handleLeft(_width, _fraction); }
    QString leftBreakpoint() const { return _breakpoints.firstBreakpoint(); }
    QString rightBreakpoint() const { return _breakpoints.secondBreakpoint(); }
    const ui::ResizableTwoPaneCubit& breakpoints() const { return _breakpoints; }

    Q_INVOKABLE void dragUpdate(double dx);

Q_SIGNALS:
    void layoutChanged();
    void breakpointsChanged();

private:
    void configure(const unified_config::UnifiedConfigReader* config);
    void relayout();

    bool _configured = false;
    double _fraction = TwoPaneRules::kDefaultFraction;
    bool _resizable = true;
    double _width = 0;
    double _deviceWidth = 0;
    ui::ResizableTwoPaneCubit _breakpoints;
};

}  // namespace brelo
