#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/DeploymentSettings.h"
#include "TestFiles.h"

using Ombrelic::DeploymentSettings;

TEST(DeploymentSettings, ReadsKeysIgnoringCommentsBlanksAndUnknownLines)
{
    const DeploymentSettings s = Ombrelic::ParseDeploymentSettings(
        "# comment\n"
        "search_host = 127.0.0.1:8443 \r\n"
        "api_key=31846027-e5c09a7d3b1f46e82a0c95d7b # trailing comment\n"
        "update_url=https://h/cs/update/Vistolan/update.xml\n"
        "no equals sign here\n"
        "colour=blue\n"
        "timeout_seconds=3\n");
    EXPECT_EQ(s.searchHost, "127.0.0.1:8443");
    EXPECT_EQ(s.apiKey, "31846027-e5c09a7d3b1f46e82a0c95d7b");
    EXPECT_EQ(s.updateUrl, "https://h/cs/update/Vistolan/update.xml");
    EXPECT_EQ(s.updater, "Update");
    EXPECT_EQ(s.timeoutSeconds, 3);
}

TEST(DeploymentSettings, BadTimeoutKeepsDefault)
{
    for (const char* text : {"timeout_seconds=0", "timeout_seconds=-4", "timeout_seconds=ten",
                             "timeout_seconds=5s", "timeout_seconds="}) {
        EXPECT_EQ(Ombrelic::ParseDeploymentSettings(text).timeoutSeconds, 10) << text;
    }
}

TEST(DeploymentSettings, MissingFileGivesDefaults)
{
    OmbrelicTest::TempDir dir;
    const DeploymentSettings s = Ombrelic::LoadDeploymentSettings(dir.file("absent.conf"));
    EXPECT_EQ(s.searchHost, "pixabay.com");
    EXPECT_TRUE(s.updateUrl.empty());
}

TEST(DeploymentSettings, EnvironmentNamesTheFile)
{
    OmbrelicTest::TempDir dir;
    const std::string path = dir.file("other.conf");
    OmbrelicTest::WriteBytes(path, "updater=MyUpdater\n");
    setenv("OMBRELIC_CONFIG", path.c_str(), 1);
    EXPECT_EQ(Ombrelic::DeploymentSettingsPath(), path);
    EXPECT_EQ(Ombrelic::LoadDeploymentSettings(Ombrelic::DeploymentSettingsPath()).updater, "MyUpdater");
    unsetenv("OMBRELIC_CONFIG");
    EXPECT_EQ(Ombrelic::DeploymentSettingsPath(), Ombrelic::ProgramFolder() + "/ombrelic.conf");
}
