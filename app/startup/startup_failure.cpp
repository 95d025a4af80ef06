#include "app/startup/startup_failure.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cctype>

namespace brelo {

namespace {

std::string trimmed(const std::string& text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
    return std::string(begin, end);
}

}  // namespace

std::string StartupFailureInfo::reference() const {
    if (!reportId || reportId->empty() || *reportId == kEmptyReportId) return {};
    std::string reference = reportId->substr(0, 8);
    std::transform(reference.begin(), reference.end(), reference.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return reference;
}

std::string StartupFailureInfo::bodyText() const {
    const std::string ref = reference();
    if (ref.empty()) return "Restart the app to try again. If it keeps happening, contact Brelo support.";
    return "Restart the app to try again. If it keeps happening, contact Brelo support and quote reference " + ref + ".";
}

std::string StartupFailureInfo::details() const {
    return trimmed(message);
}

StartupFailureViewModel::StartupFailureViewModel(StartupFailureInfo info, std::function<void()> restart,
                                                 QObject* parent)
    : QObject(parent), _info(std::move(info)), _restart(std::move(restart)) {}

QString StartupFailureViewModel::body() const {
    return QString::fromStdString(_info.bodyText());
}

QString StartupFailureViewModel::details() const {
    return QString::fromStdString(_info.details());
}

QString StartupFailureViewModel::reference() const {
    return QString::fromStdString(_info.reference());
}

void StartupFailureViewModel::copyDetails() const {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(details());
}

void StartupFailureViewModel::restart() {
    if (_restart) _restart();
}

RootScreen startupFailureScreen(StartupFailureInfo info, std::function<void()> restart) {
    auto model = std::make_shared<StartupFailureViewModel>(std::move(info), std::move(restart));
    RootScreen screen;
    screen.source = QStringLiteral("qrc:/Brelo/App/qml/StartupFailure.qml");
    screen.properties.insert(QStringLiteral("failure"), QVariant::fromValue<QObject*>(model.get()));
    screen.owner = model;
    return screen;
}

}  // namespace brelo
