#include "app/components/two_pane/resizable_two_pane.h"

#include "app/features/unified_configuration/domain/config_path.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"

#include <algorithm>
#include <cmath>

namespace brelo {

namespace TwoPaneRules {

using namespace unified_config;
using path::walk;

double initialFraction(const UnifiedConfigReader* config) {
    const UnifiedConfigurationModel* root = config ? config->config().get() : nullptr;
    const double* value = walk(root, &UnifiedConfigurationModel::pos, &PosConfigModel::register_,
                               &RegisterConfigModel::cart, &CartConfigModel::initialFraction);
    return clampFraction(value && std::isfinite(*value) ? *value : kDefaultFraction);
}

bool isResizable(const UnifiedConfigReader* config) {
    const UnifiedConfigurationModel* root = config ? config->config().get() : nullptr;
    const bool* value = walk(root, &UnifiedConfigurationModel::pos, &PosConfigModel::register_,
                             &RegisterConfigModel::ui, &RegisterUiConfigModel::resizablePane,
                             &ResizablePaneConfigModel::isEnabled);
    return value ? *value : true;
}

double clampFraction(double fraction) { return std::clamp(fraction, kMinFraction, kMaxFraction); }

std::pair<int, int> flexFactors(double fraction) {
    const int left = static_cast<int>(std::lround(fraction * 1000));
    const int right = static_cast<int>(std::lround((1 - fraction) * 1000));
    return {std::max(1, left), std::max(1, right)};
}

double handleLeft(double width, double fraction) {
    return (width - kDividerWidth) * fraction - (kHandleWidth - kDividerWidth) / 2;
}

std::optional<double> draggedFraction(double fraction, double dx, double width) {
    if (!(width > kDividerWidth)) return std::nullopt;
    return clampFraction(fraction + dx / (width - kDividerWidth));
}

}  // namespace TwoPaneRules

ResizableTwoPaneModel::ResizableTwoPaneModel(QObject* parent) : QObject(parent) {
    connect(&_breakpoints, &ui::ResizableTwoPaneCubit::stateChanged, this, &ResizableTwoPaneModel::breakpointsChanged);
}

ResizableTwoPaneModel::ResizableTwoPaneModel(const unified_config::UnifiedConfigReader* config, QObject* parent)
    : ResizableTwoPaneModel(parent) {
    configure(config);
}

void ResizableTwoPaneModel::componentComplete() {
    if (_configured) return;
    const auto state = unified_config::UnifiedConfigurationState::getInstance();
    configure(state.get());
}

void ResizableTwoPaneModel::configure(const unified_config::UnifiedConfigReader* config) {
    _configured = true;
    _fraction = TwoPaneRules::initialFraction(config);
    _resizable = TwoPaneRules::isResizable(config);
    relayout();
}

void ResizableTwoPaneModel::setAvailableWidth(double width) {
    if (width == _width) return;
    _width = width;
    relayout();
}

void ResizableTwoPaneModel::setDeviceWidth(double width) {
    if (width == _deviceWidth) return;
    _deviceWidth = width;
    relayout();
}

bool ResizableTwoPaneModel::bothPanes() const {
    return ui::BreakpointUtility::caseRecommendedPanes(_deviceWidth, false, true);
}

double ResizableTwoPaneModel::leftWidth() const {
    if (empty()) return 0;
    if (!bothPanes()) return _width;
    const auto [left, right] = TwoPaneRules::flexFactors(_fraction);
    const double shared = std::max(0.0, _width - (_resizable ? TwoPaneRules::kDividerWidth : 0));
    return shared * left / (left + right);
}

double ResizableTwoPaneModel::rightX() const {
    return leftWidth() + (_resizable ? TwoPaneRules::kDividerWidth : 0);
}

double ResizableTwoPaneModel::rightWidth() const {
    if (empty() || !bothPanes()) return 0;
    return std::max(0.0, _width - rightX());
}

void ResizableTwoPaneModel::relayout() {
    // The pane breakpoints come from the full width, gap included.
    if (_width > 0) _breakpoints.layout(_width, _fraction);
    Q_EMIT layoutChanged();
}

void ResizableTwoPaneModel::dragUpdate(double dx) {
    if (!_resizable) return;
    const std::optional<double> next = TwoPaneRules::draggedFraction(_fraction, dx, _width);
    if (!next || *next == _fraction) return;
    _fraction = *next;
    relayout();
}

}  // namespace brelo
