#pragma once

// The shared rail share of the list-and-detail screens as QML reads it: the stored ratio
// (0.22 while nothing is stored) and its change at the end of a drag, which the store keeps
// and writes to the preferences.

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brelo {

class RailSplitRatioStore;

class RailSplitRatioModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root application object hands out the till's rail split ratio.")
    Q_PROPERTY(double ratio READ ratio NOTIFY ratioChanged)

public:
    static constexpr double kDefaultRatio = 0.22;

    explicit RailSplitRatioModel(std::shared_ptr<RailSplitRatioStore> store, QObject* parent = nullptr);

    double ratio() const;
    Q_INVOKABLE void set(double ratio);

Q_SIGNALS:
    void ratioChanged();

private:
    std::shared_ptr<RailSplitRatioStore> _store;
};

}  // namespace brelo
