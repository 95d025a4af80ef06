#pragma once

// A source of results that tells its watchers of every new result and every failure.

#include <exception>
#include <functional>
#include <vector>

namespace brelo {

// A watched table: `onData` gets every new result, `onError` every failure. Returns an id
// for unwatch().
template <typename T>
class WatchedList {
public:
    virtual ~WatchedList() = default;
    virtual int watch(std::function<void(std::vector<T>)> onData, std::function<void(std::exception_ptr)> onError) = 0;
    virtual void unwatch(int id) = 0;
};

}  // namespace brelo
