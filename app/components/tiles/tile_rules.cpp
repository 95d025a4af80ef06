#include "app/components/tiles/tile_rules.h"

#include "app/features/unified_configuration/domain/config_path.h"
#include "app/features/unified_configuration/presentation/unified_configuration_state.h"

#include <algorithm>
#include <cstdint>

namespace brelo {

namespace {

// The first character (a whole code point) of a name, upper-cased.
QString firstLetter(const QString& name) {
    if (name.isEmpty()) return {};
    const int length = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(length).toUpper();
}

}  // namespace

GridTileSettings GridTileSettings::read(const unified_config::UnifiedConfigReader* config) {
    using namespace unified_config;
    using path::walk;
    GridTileSettings settings;
    const UnifiedConfigurationModel* root = config ? config->config().get() : nullptr;
    const TileConfigModel* tile = walk(root, &UnifiedConfigurationModel::pos, &PosConfigModel::grid, &GridConfigModel::tile);
    if (const auto* lines = walk(tile, &TileConfigModel::title, &TileTitleConfigModel::maxLines)) {
        settings.titleMaxLines = static_cast<int>(std::clamp<std::int64_t>(*lines, -1, 1000));
    }
    if (const auto* visibility = walk(tile, &TileConfigModel::title, &TileTitleConfigModel::visibility)) {
        switch (*visibility) {
        case TileTitleVisibility::always: settings.titleVisibility = "always"; break;
        case TileTitleVisibility::whenNoImage: settings.titleVisibility = "when_no_image"; break;
        case TileTitleVisibility::never: settings.titleVisibility = "never"; break;
        }
    }
    if (const auto* conversion = walk(tile, &TileConfigModel::image, &TileImageConfigModel::conversion)) {
        settings.containPicture = *conversion == TileImageConversion::mediumContain;
    }
    return settings;
}

bool GridTileSettings::showsTitle(bool hasPicture) const {
    return TileRules::showsTitle(titleMaxLines, QString::fromStdString(titleVisibility), hasPicture);
}

namespace AvatarRules {

QString initials(const QString& firstName, const QString& lastName) {
    const QString text = firstLetter(firstName) + firstLetter(lastName);
    return text.isEmpty() ? QStringLiteral("?") : text;
}

}  // namespace AvatarRules

std::optional<std::string> serviceViewRoute(const std::string& current, const std::string& tapped) {
    if (tapped == current) return std::nullopt;
    if (tapped == "timeline") return "/pos/reservations";
    if (tapped == "floor") return "/pos/service";
    return std::nullopt;
}

void GridTileSettingsModel::componentComplete() {
    const auto state = unified_config::UnifiedConfigurationState::getInstance();
    _settings = GridTileSettings::read(state.get());
    Q_EMIT settingsChanged();
}

bool TileRules::showsTitle(int maxLines, const QString& visibility, bool hasPicture) {
    if (maxLines < 1) return false;
    if (visibility == QLatin1String("always")) return true;
    if (visibility == QLatin1String("when_no_image")) return !hasPicture;
    return false;
}

double TileRules::progress(const QVariantList& states) {
    if (states.isEmpty()) return 0;
    int completed = 0;
    for (const QVariant& s : states) completed += s.toString() == QLatin1String("completed") ? 1 : 0;
    return static_cast<double>(completed) / static_cast<double>(states.size());
}

QString TileRules::serviceViewRoute(const QString& current, const QString& tapped) {
    const std::optional<std::string> route = brelo::serviceViewRoute(current.toStdString(), tapped.toStdString());
    return route ? QString::fromStdString(*route) : QString();
}

}  // namespace brelo
