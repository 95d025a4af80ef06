#include "testing/fake_sentry_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

namespace brelo::testing {

using json = nlohmann::ordered_json;

FakeSentryServer::FakeSentryServer() {
    _http.setHandler([this](const HttpRequest& request) { return handle(request); });
}

std::string FakeSentryServer::dsn() const {
    return "http://" + std::string(kPublicKey) + "@127.0.0.1:" + std::to_string(_http.port()) + "/" + kProject;
}

HttpResponse FakeSentryServer::handle(const HttpRequest& request) {
    if (request.method != "POST" || request.path() != QByteArray("/api/") + kProject + "/envelope/") {
        return HttpResponse::text(404, "unknown path");
    }
    try {
        Envelope envelope;
        envelope.auth = request.header("X-Sentry-Auth");
        envelope.path = request.path();
        const QByteArray body = request.body;
        qsizetype position = body.indexOf('\n');
        if (position < 0) throw std::runtime_error("no envelope header");
        envelope.header = json::parse(body.left(position).toStdString());
        ++position;
        while (position < body.size()) {
            const qsizetype end = body.indexOf('\n', position);
            if (end < 0) throw std::runtime_error("no item header");
            EnvelopeItem item;
            item.header = json::parse(body.mid(position, end - position).toStdString());
            position = end + 1;
            const qsizetype length = item.header.value("length", qsizetype(-1));
            if (length < 0 || position + length > body.size()) throw std::runtime_error("bad item length");
            item.payload = json::parse(body.mid(position, length).toStdString());
            position += length;
            if (position < body.size() && body[position] == '\n') ++position;
            envelope.items.push_back(std::move(item));
        }
        _envelopes.push_back(std::move(envelope));
    } catch (const std::exception&) {
        ++_malformed;
        return HttpResponse::text(400, "malformed envelope");
    }
    return HttpResponse::json(200, {{"id", "00000000000000000000000000000000"}});
}

std::vector<json> FakeSentryServer::events() const {
    std::vector<json> out;
    for (const auto& envelope : _envelopes) {
        for (const auto& item : envelope.items) {
            if (item.header.value("type", "") == "event") out.push_back(item.payload);
        }
    }
    return out;
}

std::vector<json> FakeSentryServer::itemsOf(const std::string& type) const {
    std::vector<json> out;
    for (const auto& envelope : _envelopes) {
        for (const auto& item : envelope.items) {
            if (item.header.value("type", "") != type) continue;
            for (const auto& entry : item.payload["items"]) out.push_back(entry);
        }
    }
    return out;
}

std::vector<json> FakeSentryServer::logs() const { return itemsOf("log"); }
std::vector<json> FakeSentryServer::metrics() const { return itemsOf("trace_metric"); }

bool FakeSentryServer::waitForEnvelopes(std::size_t count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (_envelopes.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return _envelopes.size() >= count;
}

}  // namespace brelo::testing
