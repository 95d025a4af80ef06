#pragma once

// The rules behind the small shared components: the grid tile's title settings from the
// device configuration, an avatar's initials, a task list's progress and the service view
// switch's routes.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace brelo {

namespace unified_config {
class UnifiedConfigReader;
}

struct GridTileSettings {
    int titleMaxLines = 4;                  // "pos.grid.tile.title.max_lines"
    std::string titleVisibility = "always";  // "always", "when_no_image" or "never"
    bool containPicture = false;            // "pos.grid.tile.image.conversion" is "medium-contain"

    // Each value from the configuration, or its default when it (or the configuration) is absent.
    static GridTileSettings read(const unified_config::UnifiedConfigReader* config);
    // Whether a tile shows its title box, given whether it shows a picture.
    bool showsTitle(bool hasPicture) const;
    bool operator==(const GridTileSettings&) const = default;
};

namespace AvatarRules {
// The first characters of both names upper-cased; "?" when both give nothing.
QString initials(const QString& firstName, const QString& lastName);
}  // namespace AvatarRules

// Which route a tap on the service view switch opens: none for the current view,
// "/pos/reservations" for the bookings timeline, "/pos/service" for the floor.
std::optional<std::string> serviceViewRoute(const std::string& current, const std::string& tapped);

// The grid tile's settings as the configuration gives them when the tile is made.
class GridTileSettingsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int titleMaxLines READ titleMaxLines NOTIFY settingsChanged)
    Q_PROPERTY(QString titleVisibility READ titleVisibility NOTIFY settingsChanged)
    Q_PROPERTY(bool containPicture READ containPicture NOTIFY settingsChanged)
public:
    explicit GridTileSettingsModel(QObject* parent = nullptr) : QObject(parent) {}
    void classBegin() override {}
    void componentComplete() override;

    int titleMaxLines() const { return _settings.titleMaxLines; }
    QString titleVisibility() const { return QString::fromStdString(_settings.titleVisibility); }
    bool containPicture() const { return _settings.containPicture; }

Q_SIGNALS:
    void settingsChanged();

private:
    GridTileSettings _settings;
};

class TileRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TileRules(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QString initials(const QString& firstName, const QString& lastName) {
        return AvatarRules::initials(firstName, lastName);
    }
    Q_INVOKABLE static bool showsTitle(int maxLines, const QString& visibility, bool hasPicture);
    // Completed tasks over all tasks (0 without tasks); `states` holds each task's state
    // ("pending", "inProgress", "completed", "error").
    Q_INVOKABLE static double progress(const QVariantList& states);
    // "" when the tap opens nothing.
    Q_INVOKABLE static QString serviceViewRoute(const QString& current, const QString& tapped);
};

}  // namespace brelo
