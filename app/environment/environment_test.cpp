#include "app/environment/environment.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

namespace brelo {
namespace {

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::setBuildSettings({"brelo.example", "cdn.example"});
    }
    void TearDown() override { Environment::unload(); }
};

TEST_F(EnvironmentTest, ReadingBeforeLoadingFails) {
    Environment::unload();
    EXPECT_THROW(Environment::domain(), EnvNotInitializedError);
    EXPECT_THROW(Environment::logEnabled(), EnvNotInitializedError);
    EXPECT_THROW(Environment::isStaging(), EnvNotInitializedError);
}

TEST_F(EnvironmentTest, SwitchesFollowTheirRules) {
    Environment::loadFromText("LOG_HISTORY=  TRUE  \nLOG_ENABLED=\nLOG_CONSOLE_LOGS=yes\n");
    EXPECT_TRUE(Environment::logHistory());
    EXPECT_TRUE(Environment::logEnabled());  // empty reads as the default
    EXPECT_FALSE(Environment::logConsoleLogs());

    Environment::loadFromText("LOG_HISTORY=1\nLOG_ENABLED=0\nLOG_CONSOLE_LOGS=on");
    EXPECT_TRUE(Environment::logHistory());
    EXPECT_FALSE(Environment::logEnabled());
    EXPECT_FALSE(Environment::logConsoleLogs());

    Environment::loadFromText("");
    EXPECT_TRUE(Environment::logEnabled());
    EXPECT_FALSE(Environment::logHistory());
    EXPECT_FALSE(Environment::logConsoleLogs());
    EXPECT_EQ(Environment::domain(), "");
    EXPECT_EQ(Environment::scheme(), "");
}

TEST_F(EnvironmentTest, ParsesCommentsQuotesAndCrlf) {
    Environment::loadFromText("# comment\r\n\r\nDOMAIN = \"brelo.example\"\r\nSCHEME=https://\r\nnot a pair\r\nS3_SPACE_NAME='space'\r\n");
    EXPECT_EQ(Environment::domain(), "brelo.example");
    EXPECT_EQ(Environment::scheme(), "https://");
    EXPECT_EQ(Environment::s3SpaceName(), "space");
}

TEST_F(EnvironmentTest, StagingUnlessTheDomainIsProduction) {
    Environment::loadFromText("SCHEME=https://");
    EXPECT_TRUE(Environment::isStaging());
    EXPECT_EQ(Environment::sentryEnvironment(), "staging");
    Environment::loadFromText("DOMAIN=staging.brelo.example");
    EXPECT_TRUE(Environment::isStaging());
    Environment::loadFromText("DOMAIN=brelo.example");
    EXPECT_FALSE(Environment::isStaging());
    EXPECT_EQ(Environment::sentryEnvironment(), "production");
}

TEST_F(EnvironmentTest, AppcastUrlHasAnEmptyFirstLabelWithoutASpace) {
    Environment::loadFromText("S3_SPACE_NAME=");
    const std::string url = Environment::appcastUrl();
    EXPECT_EQ(url.rfind("https://.cdn.example/", 0), 0u) << url;
    Environment::loadFromText("S3_SPACE_NAME=updates");
    EXPECT_EQ(Environment::appcastUrl(), "https://updates.cdn.example/" + Environment::appcastFeedFileName());
}

TEST_F(EnvironmentTest, FeedFileName) {
    EXPECT_EQ(Environment::feedFileNameFrom(QByteArray("appcast-v2.xml\0\0\n", 17)), "appcast-v2.xml");
    EXPECT_EQ(Environment::feedFileNameFrom(std::nullopt), "appcast.xml");
    EXPECT_EQ(Environment::feedFileNameFrom(QByteArray()), "appcast.xml");
    EXPECT_EQ(Environment::feedFileNameFrom(QByteArray("\0 \n", 3)), "appcast.xml");
    // The test program carries no feed resource.
    EXPECT_EQ(Environment::appcastFeedFileName(), "appcast.xml");
}

TEST_F(EnvironmentTest, BundledFilesLoad) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/assets/config.development")));
    Environment::load(std::nullopt);
    EXPECT_FALSE(Environment::domain().empty());
    Environment::load(Flavor::production);
    EXPECT_FALSE(Environment::domain().empty());
    EXPECT_EQ(Environment::fileNameFor(Flavor::staging), "config.development");
    EXPECT_EQ(Environment::fileNameFor(Flavor::production), "config.production");
}

}  // namespace
}  // namespace brelo
