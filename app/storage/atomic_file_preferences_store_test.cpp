#include "app/storage/atomic_file_preferences_store.h"

#include "app/storage/preferences.h"
#include "app/utils/spawn.h"
#include "testing/fake_clock.h"
#include "testing/fake_file_system.h"
#include "testing/named_pipe.h"
#include "testing/temp_dir.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
namespace {

using namespace std::chrono_literals;
using Op = testing::FakeFileSystem::Op;
using json = nlohmann::ordered_json;

// Runs a task to its end, moving the fake clock in small steps so retry waits pass.
template <typename T>
T drive(testing::FakeClock& clock, QCoro::Task<T> task, std::chrono::milliseconds* waited = nullptr) {
    std::optional<T> result;
    std::exception_ptr error;
    spawn([&]() -> QCoro::Task<void> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    });
    int steps = 0;
    while (!result && !error && steps < 1000) {
        QCoreApplication::processEvents();
        if (result || error) break;
        clock.advance(10ms);
        ++steps;
    }
    if (waited) *waited = steps * 10ms;
    if (error) std::rethrow_exception(error);
    EXPECT_TRUE(result.has_value()) << "the task never finished";
    return *result;
}

struct Report {
    std::string message;
    std::string error;
};

class PreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("support/shared_preferences.json"); }
    void writeFile(const QByteArray& bytes, const QString& name = {}) {
        QDir().mkpath(dir.filePath("support"));
        QFile file(name.isEmpty() ? path() : name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& name = {}) {
        QFile file(name.isEmpty() ? path() : name);
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll();
    }
    std::shared_ptr<AtomicFilePreferencesStore> makeStore() {
        return std::make_shared<AtomicFilePreferencesStore>(
            path(),
            [this](const std::string& message, std::exception_ptr error) {
                std::string text;
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    text = e.what();
                }
                reports.push_back({message, text});
            },
            fs, clock);
    }

    testing::TempDir dir;
    testing::FakeClock clock;
    testing::FakeFileSystem fs;
    std::vector<Report> reports;
};

TEST_F(PreferencesStoreTest, MissingFileIsEmptyAndTheFirstWriteCreatesFolderAndFile) {
    auto store = makeStore();
    EXPECT_TRUE(drive(clock, store->getAll()).empty());
    EXPECT_TRUE(drive(clock, store->setValue("String", "brelo.a", "x")));
    EXPECT_EQ(readFile(), R"({"brelo.a":"x"})");
    EXPECT_TRUE(reports.empty());
}

TEST_F(PreferencesStoreTest, CorruptFileIsQuarantinedAndReportedOnce) {
    writeFile("{\"brelo.a\": tru");
    auto store = makeStore();
    EXPECT_TRUE(drive(clock, store->getAll()).empty());
    EXPECT_TRUE(drive(clock, store->getAll()).empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Prefs :: " + path().toStdString() + " was unparseable and has been moved to " +
                                      path().toStdString() + ".corrupt; preferences have reset to their defaults");
    EXPECT_EQ(readFile(path() + ".corrupt"), "{\"brelo.a\": tru");
    EXPECT_EQ(readFile(), "<missing>");
    // Not memory-only: the next write makes a fresh file.
    EXPECT_TRUE(drive(clock, store->setValue("Bool", "brelo.b", true)));
    EXPECT_EQ(readFile(), R"({"brelo.b":true})");
}

TEST_F(PreferencesStoreTest, QuarantineFallsBackToDeletingAndStillReports) {
    writeFile("not json");
    fs.failNext(Op::rename, 1);
    auto store = makeStore();
    EXPECT_TRUE(drive(clock, store->getAll()).empty());
    EXPECT_EQ(readFile(), "<missing>");
    EXPECT_EQ(readFile(path() + ".corrupt"), "<missing>");
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PreferencesStoreTest, NullMembersAreDropped) {
    writeFile(R"({"brelo.a": null, "brelo.b": 1})");
    auto store = makeStore();
    const auto all = drive(clock, store->getAll());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.at("brelo.b"), json(1));
}

TEST_F(PreferencesStoreTest, ValidJsonThatIsNotAnObjectIsEmptyWithoutReport) {
    for (const QByteArray& content : {QByteArray("[1,2]"), QByteArray("42"), QByteArray("\"text\""), QByteArray("")}) {
        writeFile(content);
        auto store = makeStore();
        EXPECT_TRUE(drive(clock, store->getAll()).empty()) << content.toStdString();
        EXPECT_EQ(readFile(), content) << "left alone until the next write";
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(PreferencesStoreTest, OnlyTheFacadePrefixIsReturned) {
    writeFile(R"({"brelo.a": 1, "other": 2, "brelox": 3})");
    auto store = makeStore();
    const auto all = drive(clock, store->getAll());
    EXPECT_EQ(all.size(), 1u);
    EXPECT_TRUE(all.contains("brelo.a"));
    const auto allowed = drive(clock, store->getAllWithParameters({"", std::set<std::string>{"other"}}));
    EXPECT_EQ(allowed.size(), 1u);
    EXPECT_TRUE(allowed.contains("other"));
}

TEST_F(PreferencesStoreTest, RapidWritesLandInOrderAndTheLastHoldsBoth) {
    auto store = makeStore();
    std::vector<bool> results;
    std::vector<QByteArray> files;
    // The first rename fails twice, so the first write is still retrying while the second
    // is asked for.
    fs.failNext(Op::rename, 2);
    spawn([&]() -> QCoro::Task<void> { results.push_back(co_await store->setValue("Int", "brelo.a", 1)); files.push_back(readFile()); });
    spawn([&]() -> QCoro::Task<void> { results.push_back(co_await store->setValue("Int", "brelo.b", 2)); files.push_back(readFile()); });
    for (int i = 0; i < 100 && results.size() < 2; ++i) {
        QCoreApplication::processEvents();
        clock.advance(10ms);
    }
    ASSERT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(fs.calls(Op::writeSynced), 2);
    EXPECT_EQ(files.back(), R"({"brelo.a":1,"brelo.b":2})");
    EXPECT_TRUE(reports.empty());
}

TEST_F(PreferencesStoreTest, ThreeFailedOpensGiveMemoryOnlyMode) {
    writeFile(R"({"brelo.a": 1})");
    fs.failNext(Op::readAll, 3);
    auto store = makeStore();
    std::chrono::milliseconds waited{};
    EXPECT_TRUE(drive(clock, store->getAll(), &waited).empty());
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 400ms);
    EXPECT_EQ(fs.calls(Op::readAll), 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Prefs :: " + path().toStdString() +
                                      " could not be opened; preferences are kept in memory only, and not saved, "
                                      "until the app restarts");
    EXPECT_TRUE(store->isMemoryOnly());
    EXPECT_FALSE(drive(clock, store->setValue("Int", "brelo.b", 2)));
    EXPECT_EQ(fs.calls(Op::writeSynced), 0);
    EXPECT_EQ(readFile(), R"({"brelo.a": 1})");
    // Kept in memory.
    EXPECT_EQ(drive(clock, store->getAll()).at("brelo.b"), json(2));
}

TEST_F(PreferencesStoreTest, TwoFailedReadsThenSuccessReadsTheFile) {
    writeFile(R"({"brelo.a": 1})");
    fs.failNext(Op::readAll, 2);
    auto store = makeStore();
    EXPECT_EQ(drive(clock, store->getAll()).size(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PreferencesStoreTest, FailedWriteIsReportedAndLaterWritesTryAgain) {
    auto store = makeStore();
    fs.failNext(Op::rename, 3);
    EXPECT_FALSE(drive(clock, store->setValue("Int", "brelo.a", 1)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Prefs :: could not save " + path().toStdString() +
                                      "; the change is kept in memory until the app restarts");
    EXPECT_TRUE(drive(clock, store->setValue("Int", "brelo.b", 2)));
    EXPECT_EQ(readFile(), R"({"brelo.a":1,"brelo.b":2})");
}

TEST_F(PreferencesStoreTest, LeftoverTempFileDoesNotMatter) {
    writeFile(R"({"brelo.a": 1})");
    writeFile("{\"brelo.a\": 2, torn", path() + ".tmp");
    auto store = makeStore();
    EXPECT_EQ(drive(clock, store->getAll()).at("brelo.a"), json(1));
    EXPECT_TRUE(drive(clock, store->remove("brelo.a")));
    EXPECT_EQ(readFile(), "{}");
    EXPECT_EQ(readFile(path() + ".tmp"), "<missing>");
    EXPECT_TRUE(reports.empty());
}

TEST_F(PreferencesStoreTest, FacadeStripsAndAddsThePrefix) {
    writeFile(R"({"brelo.pos.share_usage": "false", "brelo.rail_split_ratio": 0.3, "elsewhere": 1})");
    auto store = makeStore();
    auto preferences = drive(clock, Preferences::open(store));
    EXPECT_EQ(preferences->getString("pos.share_usage"), "false");
    EXPECT_EQ(preferences->getDouble("rail_split_ratio"), 0.3);
    EXPECT_FALSE(preferences->containsKey("elsewhere"));
    EXPECT_TRUE(drive(clock, preferences->setStringList("list", {"a", "b"})));
    EXPECT_EQ(preferences->getStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(json::parse(readFile().toStdString())["brelo.list"], json({"a", "b"}));
}

// What is set aside: the report of a damaged file, the thing itself moved beside the path,
// nothing left at the path, and a store that still saves.
void expectSetAside(const std::vector<Report>& reports, const QString& path, const char* name) {
    ASSERT_EQ(reports.size(), 1u) << name;
    EXPECT_EQ(reports[0].message, "Prefs :: " + path.toStdString() + " was unparseable and has been moved to " +
                                      path.toStdString() + ".corrupt; preferences have reset to their defaults")
        << name;
    EXPECT_TRUE(QFileInfo(path + ".corrupt").exists() || QFileInfo(path + ".corrupt").isSymLink()) << name;
    EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << name;
}

TEST_F(PreferencesStoreTest, ANamedPipeIsSetAsideWithoutWaitingForAWriter) {
    QDir().mkpath(dir.filePath("support"));
    ASSERT_TRUE(testing::makeNamedPipe(path()));
    auto store = makeStore();
    PreferenceMap loaded;
    bool released = false;
    {
        // Should the read wait for a writer, this opens the pipe after a while so the test
        // fails instead of hanging.
        testing::PipeReaderRelease guard(path(), 5s);
        loaded = drive(clock, store->getAll());
        released = guard.released();
    }
    EXPECT_FALSE(released) << "the read waited for a writer";
    EXPECT_TRUE(loaded.empty());
    expectSetAside(reports, path(), "pipe");
    EXPECT_EQ(fs.calls(Op::readAll), 1) << "refused at once, not retried";
    EXPECT_FALSE(store->isMemoryOnly());
    EXPECT_TRUE(drive(clock, store->setValue("Int", "brelo.a", 1)));
    EXPECT_EQ(readFile(), R"({"brelo.a":1})");
}

TEST_F(PreferencesStoreTest, WhatIsNotABoundedRegularFileIsSetAside) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"a link to an endless device", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }},
        {"a valid file one byte over the bound",
         [](const QString& p) {
             QByteArray bytes = R"({"brelo.a": 1})";
             bytes.append(QByteArray(AtomicFilePreferencesStore::kMaxFileBytes + 1 - bytes.size(), ' '));
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_EQ(file.write(bytes), bytes.size());
         }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
    };
    for (const Case& c : cases) {
        QDir(dir.filePath("support")).removeRecursively();
        QDir().mkpath(dir.filePath("support"));
        reports.clear();
        c.make(path());
        auto store = makeStore();
        EXPECT_TRUE(drive(clock, store->getAll()).empty()) << c.name;
        expectSetAside(reports, path(), c.name);
        EXPECT_TRUE(drive(clock, store->setValue("Int", "brelo.a", 1))) << c.name;
        EXPECT_EQ(readFile(), R"({"brelo.a":1})") << c.name;
    }
}

TEST_F(PreferencesStoreTest, AFileOfExactlyTheBoundAndALinkToAFileAreRead) {
    QByteArray full = R"({"brelo.a": 1})";
    full.append(QByteArray(AtomicFilePreferencesStore::kMaxFileBytes - full.size(), ' '));
    writeFile(full);
    auto store = makeStore();
    EXPECT_EQ(drive(clock, store->getAll()).at("brelo.a"), json(1));

    writeFile(R"({"brelo.b": 2})", dir.filePath("elsewhere.json"));
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.json"), path()));
    auto linked = makeStore();
    EXPECT_EQ(drive(clock, linked->getAll()).at("brelo.b"), json(2));
    EXPECT_TRUE(reports.empty());
}

// Child half of the crash test: writes growing values until it is killed.
TEST(PreferencesCrashChild, WriteForever) {
    const QByteArray target = qgetenv("BRELO_PREFS_CRASH_FILE");
    if (target.isEmpty()) GTEST_SKIP() << "only run by the crash test";
    AtomicFilePreferencesStore store(QString::fromUtf8(target), {});
    std::string value;
    for (int i = 0;; ++i) {
        value.append(997, static_cast<char>('a' + i % 26));
        bool done = false;
        spawn([&]() -> QCoro::Task<void> {
            co_await store.setValue("String", "brelo.big", value);
            co_await store.setValue("Int", "brelo.counter", i);
            done = true;
        });
        while (!done) QCoreApplication::processEvents();
        if (i == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
        if (value.size() > 2'000'000) value.clear();
    }
}

TEST(PreferencesCrash, KillDuringWritesNeverLeavesATornFile) {
    testing::TempDir dir;
    const QString file = dir.filePath("shared_preferences.json");
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BRELO_PREFS_CRASH_FILE", file);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=PreferencesCrashChild.WriteForever"});
        ASSERT_TRUE(child.waitForStarted());
        // The child prints other lines first; wait for its own "ready" (the file exists).
        QByteArray output;
        while (!output.contains("ready\n") && child.waitForReadyRead(20000)) output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("ready\n")) << "the child never wrote";
        QThread::msleep(20 + 37 * round);
        child.kill();
        child.waitForFinished();

        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const auto document = json::parse(written.readAll().toStdString(), nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << "torn file after round " << round;
        EXPECT_TRUE(document.is_object());
        EXPECT_TRUE(document.contains("brelo.big"));
    }
}

}  // namespace
}  // namespace brelo
