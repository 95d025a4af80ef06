#pragma once

// The update prompt over the application: whether the installer-feed updater offers an update
// (never on Linux, where the feed answers "not available"), and the prompt's two answers.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brelo {

class UpdateFeed;

class UpgradeAlertModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root application object makes the update prompt's model.")
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)

public:
    explicit UpgradeAlertModel(std::shared_ptr<UpdateFeed> feed, QObject* parent = nullptr);

    // An update is offered and the prompt was not answered "later".
    bool available() const;
    QString version() const;
    QString notes() const;

    // Reads the feed again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void install();
    Q_INVOKABLE void later();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<UpdateFeed> _feed;
    bool _postponed = false;
};

}  // namespace brelo
