#include "app/routing/screen_components.h"

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

namespace brelo {

ScreenComponents::ScreenComponents(QObject* parent) : QObject(parent) {}

bool ScreenComponents::validNames(const QString& module, const QString& type) {
    static const QRegularExpression uri(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    static const QRegularExpression name(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    return uri.match(module).hasMatch() && name.match(type).hasMatch();
}

QQmlComponent* ScreenComponents::component(const QString& module, const QString& type) {
    if (!validNames(module, type)) {
        qWarning().noquote() << "No screen type" << module << type;
        return nullptr;
    }
    const QString key = module + QLatin1Char('/') + type;
    if (QQmlComponent* known = _components.value(key)) return known;
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        qWarning().noquote() << "The screen components are not in a QML engine";
        return nullptr;
    }
    auto* made = new QQmlComponent(engine, this);
    made->setData(QStringLiteral("import %1\n%2 {}\n").arg(module, type).toUtf8(), QUrl());
    if (made->isError()) {
        qWarning().noquote() << "The screen type" << key << "does not load:" << made->errorString();
        delete made;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    _components.insert(key, made);
    return made;
}

}  // namespace brelo
