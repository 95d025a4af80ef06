// The main of every GoogleTest binary: a Qt application (offscreen unless a platform is
// chosen) so that timers, sockets and coroutines run on a real event loop.

#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// ctest runs a binary as shards through GoogleTest's environment variables. GoogleTest has
// read them by the time the program starts its cases; they are cleared then, so that a child
// process a case starts (a crash test runs its own binary on one case) runs what its command
// line names instead of a part of the shard.
class ClearShardingForChildren : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE",
                                 "GTEST_FILTER"}) {
            ::unsetenv(name);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearShardingForChildren);
    return RUN_ALL_TESTS();
}
