#include "app/platform/keep_awake.h"

#include <stdexcept>
#include <string>

namespace brelo::platform {

namespace {

class UnavailableKeepAwake final : public KeepAwake {
public:
    QCoro::Task<void> enable() override {
        throw std::runtime_error("Keeping the display awake is not available on this platform");
        co_return;
    }
};

class UnavailableUpdateFeed final : public UpdateFeed {
public:
    void setFeedUrl(const std::string& url) override { _url = url; }
    void setScheduledCheckInterval(int seconds) override { _interval = seconds; }
    QCoro::Task<void> checkInBackground() override {
        throw std::runtime_error("Installer updates are not available on this platform");
        co_return;
    }

private:
    std::string _url;
    int _interval = 0;
};

}  // namespace

std::unique_ptr<KeepAwake> makeKeepAwake() {
    return std::make_unique<UnavailableKeepAwake>();
}

std::unique_ptr<UpdateFeed> makeUpdateFeed() {
    return std::make_unique<UnavailableUpdateFeed>();
}

}  // namespace brelo::platform
