#include "app/startup/startup_failure.h"

#include "app/database/open_failure.h"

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

StartupFailureCause startupFailureCause(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const db::DatabaseOpenError& e) {
        StartupFailureCause cause;
        cause.file = e.path();
        switch (e.kind()) {
        case db::OpenFailureKind::diskFull:
            cause.headline = "The disk is full: the till cannot write to its database.";
            cause.advice = "Free some space on the disk, then start the till again.";
            cause.restartHelps = false;
            break;
        case db::OpenFailureKind::inUse:
            cause.headline = "The till's database is in use by another program.";
            cause.advice = "Close the other program (or the other copy of the till), then restart the app to try again.";
            break;
        case db::OpenFailureKind::newerVersion:
            cause.headline = "The till's database was made by a newer version of the till.";
            cause.advice = "Install the newer version of the till to open it; this version never changes the file.";
            cause.restartHelps = false;
            break;
        case db::OpenFailureKind::unknownVersion:
            cause.headline = "The till's database is of a version this till cannot open.";
            cause.advice = "The file has not been changed.";
            cause.restartHelps = false;
            break;
        case db::OpenFailureKind::damaged:
            cause.headline = "The till's database is damaged or is not a database file.";
            cause.advice = "Keep the file as it is for Brelo support.";
            cause.restartHelps = false;
            break;
        case db::OpenFailureKind::noAccess:
            cause.headline = "The till cannot open or write its database file.";
            cause.advice = "Check that the file and its folder may be written, then restart the app to try again.";
            break;
        case db::OpenFailureKind::other:
            cause.headline = "The till's database could not be opened.";
            cause.advice = "Restart the app to try again.";
            break;
        }
        return cause;
    } catch (...) {
    }
    return {};
}

std::string StartupFailureInfo::bodyText() const {
    const std::string ref = reference();
    if (!cause.headline.empty()) {
        std::string body = cause.headline;
        if (!cause.file.empty()) body += "\nDatabase file: " + cause.file;
        if (!cause.advice.empty()) body += "\n" + cause.advice;
        body += cause.restartHelps ? " If it keeps happening, contact Brelo support" : " For help, contact Brelo support";
        body += ref.empty() ? "." : " and quote reference " + ref + ".";
        return body;
    }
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
