#include "testing/fake_posthog_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

namespace brelo::testing {

using json = nlohmann::ordered_json;

FakePostHogServer::FakePostHogServer() {
    _http.setHandler([this](const HttpRequest& request) {
        if (request.method != "POST" || request.path() != "/batch/") return HttpResponse::text(404, "unknown path");
        if (_failures > 0) {
            --_failures;
            return HttpResponse::text(503, "try later");
        }
        const auto body = json::parse(request.body.toStdString(), nullptr, false);
        if (body.is_discarded() || !body.contains("api_key") || !body.contains("batch") || !body["batch"].is_array()) {
            ++_malformed;
            return HttpResponse::json(400, {{"status", 0}});
        }
        _apiKeys.push_back(body["api_key"].get<std::string>());
        for (const auto& event : body["batch"]) _events.push_back(event);
        return HttpResponse::json(200, {{"status", 1}});
    });
}

std::string FakePostHogServer::host() const { return _http.baseUrl().toString().toStdString(); }

bool FakePostHogServer::waitForEvents(std::size_t count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (_events.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return _events.size() >= count;
}

SilentHttpServer::SilentHttpServer() {
    _http.setHandler([](const HttpRequest&) {
        HttpResponse never;
        never.hold = true;
        return never;
    });
}

std::string SilentHttpServer::host() const { return _http.baseUrl().toString().toStdString(); }

}  // namespace brelo::testing
