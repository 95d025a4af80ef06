#include "app/analytics/pos_events.h"
#include "app/analytics/till_analytics.h"
#include "app/analytics/usage_sharing.h"

#include "app/utils/spawn.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <coroutine>
#include <string>
#include <vector>

namespace brelo {
namespace {

using json = nlohmann::ordered_json;
using T = AnalyticsTransaction::Type;

// Records every call as a line.
class RecordingAnalytics final : public Analytics {
public:
    QCoro::Task<void> identify(std::string id, AnalyticsProperties p) override {
        calls.push_back("identify " + id + " " + p.dump());
        co_return;
    }
    QCoro::Task<void> screen(std::string name) override {
        calls.push_back("screen " + name);
        co_return;
    }
    QCoro::Task<void> track(AnalyticsEvent event) override {
        calls.push_back("track " + event.toString());
        co_return;
    }
    QCoro::Task<void> setSuperProperties(AnalyticsProperties p) override {
        calls.push_back("register " + p.dump());
        co_return;
    }
    QCoro::Task<void> reset() override {
        calls.push_back("reset");
        co_return;
    }
    QCoro::Task<void> close() override {
        calls.push_back("close");
        co_return;
    }
    QCoro::Task<void> setEnabled(bool on) override {
        calls.push_back(on ? "optIn" : "optOut");
        co_return;
    }
    std::vector<std::string> calls;
};

struct ClosedCase {
    std::string label;
    std::vector<AnalyticsTransaction> transactions;
    std::string expected;
};
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.label; }

class OrderClosedEvent : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(OrderClosedEvent, FromTransactions) {
    EXPECT_EQ(orderClosedEvent(GetParam().transactions).toString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Analytics, OrderClosedEvent,
    ::testing::Values(
        ClosedCase{"mixed", {{T::purchase, "cash"}, {T::purchase, "card"}},
                   R"(order_paid {"method":"mixed","payment_count":2})"},
        ClosedCase{"refund_wins", {{T::refund, "card"}, {T::purchase, "cash"}},
                   R"(order_refunded {"method":"card","refund_count":1})"},
        ClosedCase{"none", {{T::other, "cash"}}, R"(order_paid {"method":"none","payment_count":0})"},
        ClosedCase{"snake_case", {{T::purchase, "loyaltyPoints"}, {T::purchase, "loyaltyPoints"}},
                   R"(order_paid {"method":"loyalty_points","payment_count":2})"}),
    [](const auto& info) { return info.param.label; });

TEST(PosEvents, NamesValuesAndTextForms) {
    EXPECT_EQ(pos_events::staffSignedIn(StaffSignInMethod::noPin).toString(), R"(staff_signed_in {"method":"no_pin"})");
    EXPECT_EQ(pos_events::staffSignedOut(StaffSignOutReason::ibuttonSwitched).toString(),
              R"(staff_signed_out {"reason":"ibutton_switched"})");
    EXPECT_EQ(pos_events::orderOpened(true).toString(), R"(order_opened {"has_table":true})");
    EXPECT_EQ(pos_events::zReportRun(reportPrinterWord("escpos")).toString(), R"(z_report_run {"printer":"escpos"})");
    EXPECT_EQ(pos_events::xReportRun(reportPrinterWord("rchPrintRt")).toString(), R"(x_report_run {"printer":"rch"})");
    EXPECT_EQ(pos_events::tillSessionClosed().toString(), "till_session_closed");
    EXPECT_EQ(toString(StaffSignInMethod::noPin), "StaffSignInMethod.noPin");
    EXPECT_EQ(toString(StaffSignOutReason::afterSale), "StaffSignOutReason.afterSale");
    EXPECT_EQ(valueOf(StaffSignOutReason::storageCleared), "storage_cleared");
}

TEST(PosScreens, NamesAndTracker) {
    EXPECT_EQ(posScreenNameOf("/"), "initial_sync");
    EXPECT_EQ(posScreenNameOf("/pos/timetracking"), "time_tracking");
    EXPECT_EQ(posScreenNameOf("/kiosk/pickup-board"), "pickup_board_kiosk");
    EXPECT_EQ(posScreenNameOf("/logs"), "logs");
    EXPECT_EQ(posScreenNameOf("/pos/register/extra"), std::nullopt);

    std::string path = "/pos/register";
    bool ready = false;
    std::vector<std::string> screens;
    PosScreenTracker tracker(
        [&] {
            if (!ready) throw std::runtime_error("router not ready");
            return path;
        },
        [&](const std::string& name) { screens.push_back(name); });
    tracker._onRouteChanged();
    ready = true;
    tracker._onRouteChanged();
    tracker._onRouteChanged();
    path = "/pos/unknown";
    tracker._onRouteChanged();
    tracker._onRouteChanged();
    path = "/pos/pay";
    tracker._onRouteChanged();
    EXPECT_EQ(screens, (std::vector<std::string>{"register", "pay"}));
}

TEST(TillProperties, OnlyWhatIsKnown) {
    EXPECT_EQ(tillPropertiesFrom({"https://harbour.brelo.example/api", 17, "master"}).dump(),
              R"({"business":"harbour.brelo.example","device":17,"device_role":"master"})");
    EXPECT_EQ(tillPropertiesFrom({"not a url", std::nullopt, std::nullopt}).dump(), "{}");
}

// An e-mail lookup the test answers by hand.
struct PendingEmail {
    std::coroutine_handle<> waiter;
    std::optional<std::string> answer;
    struct Awaiter {
        PendingEmail* self;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { self->waiter = h; }
        std::optional<std::string> await_resume() const { return self->answer; }
    };
};

class TillAnalyticsTest : public ::testing::Test {
protected:
    TillAnalytics make(AnalyticsProperties till) {
        return TillAnalytics([till] { return till; },
                             [this](std::string id) -> QCoro::Task<std::optional<std::string>> {
                                 auto& pending = emails[id];
                                 PendingEmail::Awaiter waiting{&pending};
                                 co_return co_await waiting;
                             },
                             [this] { return analytics; });
    }
    void answer(const std::string& id, std::optional<std::string> email) {
        auto& pending = emails[id];
        pending.answer = std::move(email);
        if (auto waiter = std::exchange(pending.waiter, {})) waiter.resume();
    }
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::map<std::string, PendingEmail> emails;
};

TEST_F(TillAnalyticsTest, SignInIdentifiesTheStaffMemberAndAddsTheEmailLater) {
    auto till = make({{"business", "harbour"}, {"device", 17}});
    spawn(till.staffSignedIn("9", StaffSignInMethod::pin, "  Ana Borg "));
    answer("9", " ana@harbour.example ");
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{
                                    R"(register {"business":"harbour","device":17})",
                                    R"(identify harbour:staff:9 {"name":"Ana Borg","business":"harbour"})",
                                    R"(track staff_signed_in {"method":"pin"})",
                                    R"(identify harbour:staff:9 {"email":"ana@harbour.example"})"}));
}

TEST_F(TillAnalyticsTest, WithoutABusinessNobodyIsIdentified) {
    auto till = make(AnalyticsProperties::object());
    spawn(till.staffSignedIn("9", StaffSignInMethod::ibutton, "Ana"));
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{R"(track staff_signed_in {"method":"ibutton"})"}));
}

TEST_F(TillAnalyticsTest, TheFirstSignInsEmailDoesNotIdentifyAfterTheSecondStarted) {
    auto till = make({{"business", "harbour"}});
    spawn(till.staffSignedIn("1", StaffSignInMethod::pin, "First"));
    spawn(till.staffSignedIn("2", StaffSignInMethod::pin, "Second"));
    answer("1", "first@harbour.example");
    answer("2", "");
    for (const auto& call : analytics->calls) EXPECT_EQ(call.find("email"), std::string::npos) << call;
}

TEST_F(TillAnalyticsTest, SignOutResetsAndRegistersTheTillUnlessStorageWasCleared) {
    auto till = make({{"business", "harbour"}});
    spawn(till.staffSignedOut(StaffSignOutReason::idle));
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{R"(track staff_signed_out {"reason":"idle"})", "reset",
                                                          R"(register {"business":"harbour"})"}));
    analytics->calls.clear();
    spawn(till.staffSignedOut(StaffSignOutReason::storageCleared));
    EXPECT_EQ(analytics->calls,
              (std::vector<std::string>{R"(track staff_signed_out {"reason":"storage_cleared"})", "reset"}));
}

TEST(UsageSharing, StoredChoiceReadsAsSharingUnlessExactlyFalse) {
    struct Case {
        std::optional<std::string> stored;
        bool fails;
        bool expected;
    };
    for (const Case& c : {Case{std::nullopt, false, true}, Case{"false", false, false}, Case{"False", false, true},
                          Case{"true", false, true}, Case{"0", false, true}, Case{"false", true, true}}) {
        StoredUsageSharingRepository repository(
            "pos.share_usage",
            [c](std::string) -> QCoro::Task<std::optional<std::string>> {
                if (c.fails) throw std::runtime_error("unreadable");
                co_return c.stored;
            },
            [](std::string, std::string) -> QCoro::Task<void> { co_return; });
        std::optional<bool> read;
        spawn([&]() -> QCoro::Task<void> { read = co_await repository.read(); });
        EXPECT_EQ(read, c.expected) << c.stored.value_or("<none>") << (c.fails ? " failing" : "");
    }
}

TEST(UsageSharing, BlocEmitsAppliesAndStoresInOrder) {
    std::vector<std::string> log;
    auto analytics = std::make_shared<RecordingAnalytics>();
    StoredUsageSharingRepository repository(
        "pos.share_usage", [](std::string) -> QCoro::Task<std::optional<std::string>> { co_return std::nullopt; },
        [&](std::string key, std::string value) -> QCoro::Task<void> {
            log.push_back(key + "=" + value);
            throw std::runtime_error("disk full");  // swallowed
            co_return;
        });
    auto bloc = std::make_shared<UsageSharingBloc>(repository, analytics, true);
    auto subscription = bloc->listen([&](bool state) { log.push_back(state ? "state:on" : "state:off"); });
    bloc->add(UsageSharingChanged{false});
    bloc->add(UsageSharingChanged{true});
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{"optOut", "optIn"}));
    EXPECT_EQ(log, (std::vector<std::string>{"state:off", "pos.share_usage=false", "state:on", "pos.share_usage=true"}));
    EXPECT_TRUE(bloc->state());
}

TEST(AppAnalytics, NoopUntilRegistered) {
    setAppAnalytics(nullptr);
    EXPECT_NE(dynamic_cast<NoopAnalytics*>(appAnalytics().get()), nullptr);
    auto recording = std::make_shared<RecordingAnalytics>();
    setAppAnalytics(recording);
    EXPECT_EQ(appAnalytics().get(), recording.get());
    setAppAnalytics(nullptr);
}

}  // namespace
}  // namespace brelo
