#pragma once

// The remembered split of the side rail in split views, stored as the preference
// "rail_split_ratio".

#include "app/storage/preferences.h"

#include <QtCore/QObject>

#include <memory>
#include <optional>

namespace brelo {

class RailSplitRatioStore : public QObject {
    Q_OBJECT
public:
    static constexpr double kDefault = 0.22;
    static constexpr double kMin = 0.15;
    static constexpr double kMax = 0.4;

    // Starts loading the stored value.
    explicit RailSplitRatioStore(std::shared_ptr<Preferences> preferences, QObject* parent = nullptr);

    // The share of the width given to the side rail; absent until loaded or set.
    std::optional<double> fraction() const { return _fraction; }
    // Notifies and stores (without waiting for the write) when the value changes.
    void set(double value);

Q_SIGNALS:
    void changed();

private:
    void _load();

    std::shared_ptr<Preferences> _preferences;
    std::optional<double> _fraction;
};

}  // namespace brelo
