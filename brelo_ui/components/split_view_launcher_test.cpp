#include "brelo_ui/components/split_view_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brelo::ui {
namespace {

struct ListState {
    std::optional<std::string> selected;
    int revision = 0;
};

// A feature's state holder: publishes (previous, next) to every listener.
class FakeListHolder {
public:
    using Listener = std::function<void(const ListState&, const ListState&)>;
    const ListState& state() const { return _state; }
    int listen(Listener l) {
        _listeners.emplace_back(++_nextId, std::move(l));
        return _nextId;
    }
    void unlisten(int id) {
        std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void emit(ListState next) {
        next.revision = _state.revision + 1;
        const ListState previous = _state;
        _state = next;
        const auto listeners = _listeners;  // a listener may close a page and unlisten
        for (const auto& [id, l] : listeners) l(previous, _state);
    }
    void select(std::optional<std::string> key) { emit({std::move(key)}); }

private:
    ListState _state;
    int _nextId = 0;
    std::vector<std::pair<int, Listener>> _listeners;
};

// A page stack whose detail pages each carry the route guard, as the detail screen does.
class FakePageStack : public DetailPagePresenter<std::string> {
public:
    explicit FakePageStack(FakeListHolder& holder) : _holder(holder) {}

    struct Page {
        std::string key;
        int listener = 0;
        std::function<void()> closed;
    };

    void openDetailPage(const std::string& key, std::function<void()> closed) override {
        const int serial = ++_serial;
        auto guard = std::make_shared<SplitViewDetailRouteGuard<ListState>>(
            [](const ListState& s) { return s.selected.has_value(); }, [this, serial] { closePage(serial); });
        const int listener = _holder.listen([guard](const ListState& p, const ListState& n) { guard->onStateChanged(p, n); });
        _pages.push_back({key, listener, std::move(closed)});
        _serials.push_back(serial);
        ++opened;
    }

    // The back button of the top page.
    void back() {
        ASSERT_FALSE(_serials.empty());
        closePage(_serials.back());
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const Page& p : _pages) out.push_back(p.key);
        return out;
    }

    int opened = 0;

private:
    void closePage(int serial) {
        const auto it = std::find(_serials.begin(), _serials.end(), serial);
        if (it == _serials.end()) return;
        const auto index = static_cast<std::size_t>(it - _serials.begin());
        Page page = _pages[index];
        _pages.erase(_pages.begin() + static_cast<std::ptrdiff_t>(index));
        _serials.erase(it);
        _holder.unlisten(page.listener);
        page.closed();
    }

    FakeListHolder& _holder;
    std::vector<Page> _pages;
    std::vector<int> _serials;
    int _serial = 0;
};

class SplitViewDetailLauncherTest : public ::testing::Test {
protected:
    SplitViewDetailLauncherTest() {
        holder.listen([this](const ListState& p, const ListState& n) { launcher.onStateChanged(p, n); });
    }

    FakeListHolder holder;
    FakePageStack pages{holder};
    int pageClosedCalls = 0;
    SplitViewDetailLauncher<ListState, std::string> launcher{
        [](const ListState& s) { return s.selected; }, [this] { return holder.state(); }, pages,
        [this] {
            ++pageClosedCalls;
            holder.select(std::nullopt);
        }};
};

TEST_F(SplitViewDetailLauncherTest, SelectingTheSameEntryTwiceOpensOnePage) {
    holder.select("INV-1");
    holder.select("INV-1");
    EXPECT_EQ(pages.opened, 1);
    EXPECT_EQ(pages.keys(), std::vector<std::string>{"INV-1"});
}

TEST_F(SplitViewDetailLauncherTest, AnotherEntryWhileOpenOpensAFurtherPage) {
    holder.select("INV-1");
    holder.select("INV-2");
    EXPECT_EQ(pages.keys(), (std::vector<std::string>{"INV-1", "INV-2"}));
}

TEST_F(SplitViewDetailLauncherTest, BackClearsTheSelection) {
    holder.select("INV-1");
    pages.back();
    EXPECT_EQ(pageClosedCalls, 1);
    EXPECT_FALSE(holder.state().selected);
    EXPECT_TRUE(pages.keys().empty());
}

TEST_F(SplitViewDetailLauncherTest, RemovedSelectionClosesThePageWithoutCallingBack) {
    holder.select("INV-1");
    holder.select(std::nullopt);
    EXPECT_TRUE(pages.keys().empty());
    EXPECT_EQ(pageClosedCalls, 0);
}

TEST_F(SplitViewDetailLauncherTest, ClearingASelectionOpensNothing) {
    holder.select(std::nullopt);
    holder.emit({std::nullopt});
    EXPECT_EQ(pages.opened, 0);
}

TEST(SplitViewDetailRouteGuard, ClosesOnlyWhenTheSelectionGoesAway) {
    int closes = 0;
    SplitViewDetailRouteGuard<ListState> guard([](const ListState& s) { return s.selected.has_value(); },
                                               [&] { ++closes; });
    guard.onStateChanged({"a"}, {"b"});
    guard.onStateChanged({std::nullopt}, {std::nullopt});
    guard.onStateChanged({std::nullopt}, {"a"});
    EXPECT_EQ(closes, 0);
    guard.onStateChanged({"a"}, {std::nullopt});
    EXPECT_EQ(closes, 1);
}

TEST(SplitViewDetailLauncher, PageClosingAfterTheLauncherIsGoneDoesNothing) {
    struct HeldPages : DetailPagePresenter<int> {
        std::function<void()> closed;
        void openDetailPage(const int&, std::function<void()> c) override { closed = std::move(c); }
    } pagesHeld;
    int calls = 0;
    {
        SplitViewDetailLauncher<std::optional<int>, int> launcher([](const std::optional<int>& s) { return s; },
                                                                  [] { return std::optional<int>(1); }, pagesHeld,
                                                                  [&] { ++calls; });
        launcher.onStateChanged(std::nullopt, 1);
    }
    ASSERT_TRUE(pagesHeld.closed);
    pagesHeld.closed();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace brelo::ui
