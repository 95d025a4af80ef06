#pragma once

// A recording fake of the product-analytics service's batch capture endpoint on 127.0.0.1,
// and a server that accepts connections and never answers (for time-outs).

#include "testing/loopback_http_server.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace brelo::testing {

class FakePostHogServer {
public:
    FakePostHogServer();

    std::string host() const;
    // Every captured event of every accepted batch, in order.
    const std::vector<nlohmann::ordered_json>& events() const { return _events; }
    const std::vector<std::string>& apiKeys() const { return _apiKeys; }
    int malformed() const { return _malformed; }
    // Answers the next `count` batches with 503 (they are not recorded).
    void failNext(int count) { _failures = count; }

    bool waitForEvents(std::size_t count, int timeoutMs = 5000);

    LoopbackHttpServer& http() { return _http; }

private:
    LoopbackHttpServer _http;
    std::vector<nlohmann::ordered_json> _events;
    std::vector<std::string> _apiKeys;
    int _malformed = 0;
    int _failures = 0;
};

// Accepts connections on 127.0.0.1, reads what comes and never answers.
class SilentHttpServer {
public:
    SilentHttpServer();
    std::string host() const;
    int connections() const { return _http.connections(); }

    LoopbackHttpServer& http() { return _http; }

private:
    LoopbackHttpServer _http;
};

}  // namespace brelo::testing
