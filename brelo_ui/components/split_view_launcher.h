#pragma once

// The selection protocol of a list-and-detail screen on narrow layouts. A feature's state
// holder owns the selection; the launcher opens the detail page when the selection moves to
// an entry, and the page's route guard closes the page when the selection goes away. The
// page stack is a presenter, so the protocol runs without a screen.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace brelo::ui {

template <typename Key>
class DetailPagePresenter {
public:
    virtual ~DetailPagePresenter() = default;
    // Opens the detail page of `key` as a full page on the nearest page stack; calls
    // `closed` once, when that page has been closed (by its back button or by its guard).
    virtual void openDetailPage(const Key& key, std::function<void()> closed) = 0;
};

// Sits around the list. Feed it every state change of the holder.
template <typename State, typename Key>
class SplitViewDetailLauncher {
public:
    using Selection = std::function<std::optional<Key>(const State&)>;

    // `currentState` reads the holder's state when a page closes; `onPageClosed` is where
    // the feature clears its selection (the back button's path).
    SplitViewDetailLauncher(Selection selection, std::function<State()> currentState,
                            DetailPagePresenter<Key>& presenter, std::function<void()> onPageClosed)
        : _selection(std::move(selection)),
          _currentState(std::move(currentState)),
          _presenter(presenter),
          _onPageClosed(std::move(onPageClosed)) {}
    SplitViewDetailLauncher(const SplitViewDetailLauncher&) = delete;
    SplitViewDetailLauncher& operator=(const SplitViewDetailLauncher&) = delete;

    void onStateChanged(const State& previous, const State& next) {
        const std::optional<Key> key = _selection(next);
        if (!key || key == _selection(previous)) return;
        std::weak_ptr<bool> alive = _alive;
        _presenter.openDetailPage(*key, [this, alive] {
            if (alive.expired()) return;
            if (_selection(_currentState())) _onPageClosed();
        });
    }

private:
    Selection _selection;
    std::function<State()> _currentState;
    DetailPagePresenter<Key>& _presenter;
    std::function<void()> _onPageClosed;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Sits in the detail page: asks the page to close when a state change takes the selection
// from present to absent.
template <typename State>
class SplitViewDetailRouteGuard {
public:
    SplitViewDetailRouteGuard(std::function<bool(const State&)> hasSelection, std::function<void()> requestClose)
        : _hasSelection(std::move(hasSelection)), _requestClose(std::move(requestClose)) {}

    void onStateChanged(const State& previous, const State& next) {
        if (_hasSelection(previous) && !_hasSelection(next)) _requestClose();
    }

private:
    std::function<bool(const State&)> _hasSelection;
    std::function<void()> _requestClose;
};

}  // namespace brelo::ui
