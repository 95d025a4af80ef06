#include "app/network/network_status.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

namespace brelo {
namespace {

using K = ConnectionKind;
using testing::awaitTask;

TEST(NetworkStatusTest, OnlyMobileWifiOrEthernetCountAsANetwork) {
    auto connectivity = std::make_shared<ManualConnectivity>();
    ConnectivityNetworkStatus status(connectivity);
    connectivity->report({K::wifi, K::vpn});
    EXPECT_TRUE(awaitTask(status.isOnline()));
    connectivity->report({K::vpn});
    EXPECT_FALSE(awaitTask(status.isOnline()));
    connectivity->report({K::none});
    EXPECT_FALSE(awaitTask(status.isOnline()));
    connectivity->report({K::mobile});
    EXPECT_TRUE(awaitTask(status.isOnline()));
    connectivity->setFailing(true);
    EXPECT_THROW(awaitTask(status.isOnline()), std::runtime_error);
}

TEST(NetworkStatusTest, OnlineChangesCarryOnlyRealTransitions) {
    auto connectivity = std::make_shared<ManualConnectivity>();
    ConnectivityNetworkStatus status(connectivity);
    std::vector<bool> seen;
    const int id = status.subscribeOnlineChanges([&](bool online) { seen.push_back(online); });
    connectivity->report({K::wifi});
    connectivity->report({K::wifi});
    connectivity->report({K::ethernet});  // wifi dropped, ethernet up: still online
    connectivity->report({K::vpn});
    connectivity->report({K::none});
    connectivity->report({K::wifi, K::vpn});
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    status.unsubscribeOnlineChanges(id);
    connectivity->report({K::none});
    EXPECT_EQ(seen.size(), 3u);
}

TEST(InternetConnectivityBlocTest, StaysInitialUntilAReportThenFollowsIt) {
    auto connectivity = std::make_shared<ManualConnectivity>();
    auto bloc = std::make_shared<InternetConnectivityBloc>(connectivity);
    EXPECT_EQ(bloc->state(), InternetConnectivityState::initial());
    EXPECT_FALSE(bloc->state().isOffline());
    std::vector<std::string> states;
    auto subscription = bloc->listen([&](const InternetConnectivityState& s) { states.push_back(s.toString()); });
    connectivity->report({K::wifi});
    connectivity->report({K::ethernet});
    connectivity->report({K::vpn});
    EXPECT_TRUE(bloc->state().isOffline());
    connectivity->report({K::wifi, K::vpn});
    EXPECT_EQ(states, (std::vector<std::string>{"InternetConnectivityState.online()", "InternetConnectivityState.offline()",
                                                "InternetConnectivityState.online()"}));
    bloc->close();
}

}  // namespace
}  // namespace brelo
