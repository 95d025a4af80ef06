#include "app/utils/bloc.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelo {
namespace {

using namespace std::chrono_literals;

struct Work {
    std::string tag;
    int delayMs;
};
struct Sequential : Work {};
struct Droppable : Work {};
struct Restartable : Work {};
struct Concurrent : Work {};
struct Fail {
    int delayMs;
};
struct Set {
    int value;
};

using TestEvent = std::variant<Sequential, Droppable, Restartable, Concurrent, Fail, Set>;

struct TestState {
    std::vector<std::string> finished;
    int value = 0;
    bool operator==(const TestState&) const = default;
};

class TestBloc : public Bloc<TestEvent, TestState> {
public:
    explicit TestBloc(Clock& clock) : Bloc(TestState{}), _clock(clock) {
        on<Sequential>([this](const Sequential& e, Emitter& emit) { return work(e, emit); }, RunMode::Sequential);
        on<Droppable>([this](const Droppable& e, Emitter& emit) { return work(e, emit); }, RunMode::Droppable);
        on<Restartable>([this](const Restartable& e, Emitter& emit) { return work(e, emit); },
                        RunMode::Restartable);
        on<Concurrent>([this](const Concurrent& e, Emitter& emit) { return work(e, emit); }, RunMode::Concurrent);
        on<Fail>([this](const Fail& e, Emitter& emit) -> QCoro::Task<void> {
            emit(TestState{state().finished, 99});
            co_await _clock.sleep(std::chrono::milliseconds(e.delayMs));
            throw std::runtime_error("till offline");
        });
        on<Set>([this](const Set& e, Emitter& emit) -> QCoro::Task<void> {
            emit(TestState{state().finished, e.value});
            co_return;
        });
    }

private:
    QCoro::Task<void> work(const Work& e, Emitter& emit) {
        co_await _clock.sleep(std::chrono::milliseconds(e.delayMs));
        // Built from the state as it is now, after the wait, not from a copy taken before.
        TestState next = state();
        next.finished.push_back(e.tag);
        emit(std::move(next));
    }

    Clock& _clock;
};

template <typename E>
TestEvent make(std::string tag, int delayMs) {
    E e;
    e.tag = std::move(tag);
    e.delayMs = delayMs;
    return e;
}

struct RunModeCase {
    const char* name;
    TestEvent first;
    TestEvent second;
    std::vector<std::string> finished;
};

void PrintTo(const RunModeCase& c, std::ostream* out) {
    *out << c.name;
}

class BlocRunModeTest : public ::testing::TestWithParam<RunModeCase> {};

TEST_P(BlocRunModeTest, SecondEventArrivingWhileTheFirstRuns) {
    testing::FakeClock clock;
    auto bloc = std::make_shared<TestBloc>(clock);
    bloc->add(GetParam().first);   // takes 30 ms
    clock.advance(5ms);
    bloc->add(GetParam().second);  // takes 10 ms
    clock.advance(200ms);
    EXPECT_EQ(bloc->state().finished, GetParam().finished);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BlocRunModeTest,
    ::testing::Values(
        RunModeCase{"sequential_finish_in_order", make<Sequential>("a", 30), make<Sequential>("b", 10), {"a", "b"}},
        RunModeCase{"droppable_drops_the_second", make<Droppable>("a", 30), make<Droppable>("b", 10), {"a"}},
        RunModeCase{"restartable_cancels_the_first", make<Restartable>("a", 30), make<Restartable>("b", 10), {"b"}},
        RunModeCase{"concurrent_interleave", make<Concurrent>("a", 30), make<Concurrent>("b", 10), {"b", "a"}},
        // Run modes are per event type: different types never wait for each other.
        RunModeCase{"modes_are_per_event_type", make<Sequential>("a", 30), make<Droppable>("b", 10), {"b", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlocTest, SequentialEventsStartOnlyAfterThePreviousFinished) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    bloc.add(make<Sequential>("a", 30));
    bloc.add(make<Sequential>("b", 10));
    bloc.add(make<Sequential>("c", 10));
    clock.advance(35ms);  // b started at 30 ms and is not due before 40 ms
    EXPECT_EQ(bloc.state().finished, (std::vector<std::string>{"a"}));
    clock.advance(5ms);
    EXPECT_EQ(bloc.state().finished, (std::vector<std::string>{"a", "b"}));
    clock.advance(10ms);
    EXPECT_EQ(bloc.state().finished, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(BlocTest, DroppableTakesEventsAgainOnceIdle) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    bloc.add(make<Droppable>("a", 10));
    clock.advance(20ms);
    bloc.add(make<Droppable>("b", 10));
    clock.advance(20ms);
    EXPECT_EQ(bloc.state().finished, (std::vector<std::string>{"a", "b"}));
}

TEST(BlocTest, ErrorsReachTheObserverAndKeepTheState) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    std::vector<std::string> errors;
    TestBloc::Observer observer;
    observer.onError = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.emplace_back(e.what());
        }
    };
    bloc.setObserver(observer);
    bloc.add(Fail{10});
    EXPECT_EQ(bloc.state().value, 99);
    clock.advance(20ms);
    EXPECT_EQ(errors, (std::vector<std::string>{"till offline"}));
    EXPECT_EQ(bloc.state().value, 99);
    // The holder still works after a failed handler.
    bloc.add(Set{5});
    EXPECT_EQ(bloc.state().value, 5);
}

TEST(BlocTest, ObserverSeesEventsAndChanges) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    int events = 0;
    std::vector<std::pair<int, int>> changes;
    TestBloc::Observer observer;
    observer.onEvent = [&](const TestEvent&) { ++events; };
    observer.onChange = [&](const TestState& from, const TestState& to) { changes.emplace_back(from.value, to.value); };
    bloc.setObserver(observer);
    bloc.add(Set{1});
    bloc.add(Set{1});
    bloc.add(Set{2});
    EXPECT_EQ(events, 3);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST(BlocTest, EqualConsecutiveStatesAreNotPublished) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    std::vector<int> seen;
    auto subscription = bloc.listen([&](const TestState& s) { seen.push_back(s.value); });
    bloc.add(Set{1});
    bloc.add(Set{1});
    bloc.add(Set{2});
    bloc.add(Set{1});
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
}

TEST(BlocTest, EndedSubscriptionHearsNothing) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    int calls = 0;
    {
        auto subscription = bloc.listen([&](const TestState&) { ++calls; });
        bloc.add(Set{1});
    }
    bloc.add(Set{2});
    EXPECT_EQ(calls, 1);
}

TEST(BlocTest, CloseRefusesEventsAndDropsLateEmits) {
    testing::FakeClock clock;
    TestBloc bloc(clock);
    int calls = 0;
    auto subscription = bloc.listen([&](const TestState&) { ++calls; });
    bloc.add(make<Concurrent>("late", 10));
    bloc.add(make<Sequential>("running", 10));
    bloc.add(make<Sequential>("queued", 10));
    bloc.close();
    EXPECT_TRUE(bloc.isClosed());
    try {
        bloc.add(Set{1});
        FAIL() << "an event was taken after close()";
    } catch (const BlocClosedError& e) {
        EXPECT_STREQ(e.what(), "Cannot add new events after calling close");
    }
    clock.advance(100ms);
    EXPECT_TRUE(bloc.state().finished.empty());
    EXPECT_EQ(calls, 0);
    bloc.close();  // twice is harmless
}

TEST(BlocTest, UnregisteredEventTypeIsRefused) {
    struct Other {};
    struct Lonely : Bloc<std::variant<Set, Other>, int> {
        Lonely() : Bloc(0) {
            on<Set>([this](const Set& e, Emitter& emit) -> QCoro::Task<void> {
                emit(e.value);
                co_return;
            });
        }
    } bloc;
    bloc.add(Set{3});
    EXPECT_EQ(bloc.state(), 3);
    EXPECT_THROW(bloc.add(Other{}), std::logic_error);
}

TEST(BlocTest, HolderStaysAliveWhileAHandlerIsSuspended) {
    testing::FakeClock clock;
    auto bloc = std::make_shared<TestBloc>(clock);
    std::weak_ptr<TestBloc> weak = bloc;
    bloc->add(make<Concurrent>("a", 10));
    bloc.reset();
    EXPECT_FALSE(weak.expired());
    clock.advance(20ms);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace brelo
