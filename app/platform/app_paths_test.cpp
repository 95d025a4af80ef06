#include "app/platform/app_paths.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <optional>

namespace brelo::platform {
namespace {

// HOME and XDG_DATA_HOME of the test's own, and the current folder set to another temporary
// folder, so a folder made relative to where the till started would show there.
class ApplicationSupportFolder : public ::testing::Test {
protected:
    void SetUp() override {
        _savedHome = qgetenv("HOME");
        _savedDataHome = qgetenv("XDG_DATA_HOME");
        _hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        _savedCurrent = QDir::currentPath();
        qputenv("HOME", _home.path().toUtf8());
        ASSERT_TRUE(QDir::setCurrent(_current.path()));
    }
    void TearDown() override {
        QDir::setCurrent(_savedCurrent);
        qputenv("HOME", _savedHome);
        if (_hadDataHome) qputenv("XDG_DATA_HOME", _savedDataHome);
        else qunsetenv("XDG_DATA_HOME");
    }

    testing::TempDir _home;
    testing::TempDir _current;
    testing::TempDir _absolute;

private:
    QByteArray _savedHome;
    QByteArray _savedDataHome;
    bool _hadDataHome = false;
    QString _savedCurrent;
};

TEST_F(ApplicationSupportFolder, OnlyAnAbsoluteDataHomeIsFollowed) {
    const QString byDefault = _home.path() + "/.local/share/brelo_pos";
    struct Case {
        const char* name;
        std::optional<QString> dataHome;  // nullopt: not set at all
        QString folder;
    };
    const Case cases[] = {
        {"unset", std::nullopt, byDefault},
        {"empty", QString(), byDefault},
        {"relative", QStringLiteral("data"), byDefault},
        {"dot relative", QStringLiteral("./share/"), byDefault},
        {"tilde is not expanded", QStringLiteral("~/share"), byDefault},
        {"absolute", _absolute.path(), _absolute.path() + "/brelo_pos"},
        {"absolute with a trailing slash", _absolute.path() + "/", _absolute.path() + "/brelo_pos"},
    };
    for (const Case& c : cases) {
        if (c.dataHome) qputenv("XDG_DATA_HOME", c.dataHome->toUtf8());
        else qunsetenv("XDG_DATA_HOME");
        const QString folder = applicationSupportFolder();
        EXPECT_EQ(folder, c.folder) << c.name;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << c.name;
    }
    // Nothing was made under the folder the till was started from.
    EXPECT_TRUE(QDir(_current.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

}  // namespace
}  // namespace brelo::platform
