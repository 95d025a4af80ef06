#pragma once

// A recording fake of the error-reporting service's envelope endpoint on 127.0.0.1. It takes
// every envelope, checks its framing and keeps its items.

#include "testing/loopback_http_server.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace brelo::testing {

struct EnvelopeItem {
    nlohmann::ordered_json header;
    nlohmann::ordered_json payload;
};

struct Envelope {
    nlohmann::ordered_json header;
    std::vector<EnvelopeItem> items;
    QByteArray auth;  // the X-Sentry-Auth header
    QByteArray path;
};

class FakeSentryServer {
public:
    static constexpr const char* kPublicKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char* kProject = "42";

    FakeSentryServer();

    // The project address that points at this fake.
    std::string dsn() const;
    const std::vector<Envelope>& envelopes() const { return _envelopes; }
    // Malformed envelopes seen (each answered 400).
    int malformed() const { return _malformed; }

    std::vector<nlohmann::ordered_json> events() const;
    // The items inside every log or metric envelope, flattened.
    std::vector<nlohmann::ordered_json> logs() const;
    std::vector<nlohmann::ordered_json> metrics() const;

    // Spins the event loop until `count` envelopes arrived or `timeoutMs` passed.
    bool waitForEnvelopes(std::size_t count, int timeoutMs = 5000);

    LoopbackHttpServer& http() { return _http; }

private:
    HttpResponse handle(const HttpRequest& request);
    std::vector<nlohmann::ordered_json> itemsOf(const std::string& type) const;

    LoopbackHttpServer _http;
    std::vector<Envelope> _envelopes;
    int _malformed = 0;
};

}  // namespace brelo::testing
