#include "testing/fake_back_office.h"

namespace brelo::testing {

FakeReply FakeReply::raw(int status, QByteArray contentType, QByteArray body) {
    HttpResponse response;
    response.status = status;
    if (!contentType.isEmpty()) response.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    response.body = std::move(body);
    return {response};
}

FakeBackOffice::FakeBackOffice(QObject* parent) : QObject(parent) {
    _http.setHandler([this](const HttpRequest& request) { return answer(request); });
}

FakeBackOffice::~FakeBackOffice() = default;

void FakeBackOffice::script(const QByteArray& method, const QByteArray& path, std::vector<FakeReply> replies) {
    auto& queue = _scripts[method + ' ' + path];
    queue.clear();
    for (auto& reply : replies) queue.push_back(std::move(reply));
}

std::vector<RecordedRequest> FakeBackOffice::requestsTo(const QByteArray& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& request : _requests) {
        if (request.path() == path) found.push_back(request);
    }
    return found;
}

HttpResponse FakeBackOffice::answer(const HttpRequest& received) {
    RecordedRequest request{received, {}};
    // As a proxy: the absolute target names the host the client meant.
    if (request.target.startsWith("http://")) {
        const QUrl url(QString::fromLatin1(request.target));
        request.host = url.host().toLatin1();
        request.target = url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery()) request.target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    } else {
        request.host = request.header("Host");
    }
    _requests.push_back(request);

    FakeReply reply{HttpResponse::text(404, "not scripted")};
    if (auto it = _scripts.find(request.method + ' ' + request.path()); it != _scripts.end() && !it->second.empty()) {
        reply = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
    }
    HttpResponse response = std::move(reply.response);
    response.delay = reply.delay;
    response.drop = reply.drop;
    return response;
}

}  // namespace brelo::testing
