#pragma once

// Makes the components of the routed screens from their QML type names (module and type, as
// the route table names them): Qt 6.4 has no loading from a module by name, so the component
// is a one-line document importing the module. Components are made once per type and engine.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/QQmlComponent>
#include <QtQml/qqmlregistration.h>

namespace brelo {

class ScreenComponents : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ScreenComponents(QObject* parent = nullptr);

    // The component of `type` from `module` ("Brelo.App", "InitAppScreen"); null (with a
    // warning) when the names are not a module URI and a type name, when the object is not
    // in a QML engine, or when the type does not load.
    Q_INVOKABLE QQmlComponent* component(const QString& module, const QString& type);

    // Whether `module` is a dotted module URI and `type` a QML type name (capitalised).
    static bool validNames(const QString& module, const QString& type);

private:
    QHash<QString, QQmlComponent*> _components;
};

}  // namespace brelo
