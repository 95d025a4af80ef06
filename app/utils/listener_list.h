#pragma once

// ListenerList<T>: the listeners of one published value, each removed when its Subscription
// ends. Shared by the state holders and the single observable values.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace brelo {

template <typename T>
class ListenerList {
public:
    using Listener = std::function<void(const T&)>;

    // Removes its listener when destroyed or reset.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            reset();
            _entries = std::move(other._entries);
            _id = other._id;
            return *this;
        }
        ~Subscription() { reset(); }
        void reset() {
            if (auto entries = _entries.lock()) {
                std::erase_if(*entries, [id = _id](const auto& entry) { return entry.first == id; });
            }
            _entries.reset();
        }

    private:
        friend class ListenerList;
        using Entries = std::vector<std::pair<int, Listener>>;
        Subscription(std::weak_ptr<Entries> entries, int id) : _entries(std::move(entries)), _id(id) {}
        std::weak_ptr<Entries> _entries;
        int _id = 0;
    };

    [[nodiscard]] Subscription add(Listener listener) {
        const int id = ++_nextId;
        _entries->emplace_back(id, std::move(listener));
        return Subscription(_entries, id);
    }

    // Calls the listeners present when it starts, while `keepGoing()` holds. A listener may
    // subscribe or unsubscribe while it is called.
    template <typename KeepGoing>
    void notify(const T& value, KeepGoing&& keepGoing) const {
        const auto entries = *_entries;
        for (const auto& [id, listener] : entries) {
            if (!keepGoing()) break;
            listener(value);
        }
    }
    void notify(const T& value) const {
        notify(value, [] { return true; });
    }

    void clear() { _entries->clear(); }

private:
    std::shared_ptr<typename Subscription::Entries> _entries = std::make_shared<typename Subscription::Entries>();
    int _nextId = 0;
};

}  // namespace brelo
