/*
 * Checks how settings text becomes values with defaults, and which of several possible files is
 * chosen. A file named by OMBRELIC_CONFIG comes before all others; otherwise the candidates are
 * tried in order, and the path beside the program is the answer when none exists. The lookup tests
 * run in temporary folders, with the environment pointed at them by scoped objects. Those objects
 * restore old values in reverse order, so an override inside a test unwinds to the fixture's value
 * first.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/DeploymentSettings.h"

using Ombrelic::DeploymentSettings;

TEST(DeploymentSettings, ReadsKeysIgnoringCommentsBlanksAndUnknownLines)
{
    // The host line ends in a space and a carriage return, and both must be trimmed. A # ends the
    // value even in the middle of a line.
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
    // The text has no updater line, so this is the default.
    EXPECT_EQ(s.updater, "Update");
    EXPECT_EQ(s.timeoutSeconds, 3);
}

TEST(DeploymentSettings, BadTimeoutKeepsDefault)
{
    // Zero and negative numbers are out of range, and 5s is refused as a whole, not read as 5.
    // Each leaves the default of 10.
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
    EXPECT_EQ(Ombrelic::LoadDeploymentSettings(Ombrelic::DeploymentSettingsPath()).updater,
              "MyUpdater");
    unsetenv("OMBRELIC_CONFIG");
    // The variable is read again at each call, so unsetting it takes effect at once.
    EXPECT_NE(Ombrelic::DeploymentSettingsPath(), path);
}

namespace
{

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment
{
  public:
    // The name is kept as a pointer and must outlive the object; the callers pass string literals.
    // A value of nullopt unsets the variable, while an empty string sets it to empty, a difference
    // the XDG cases need.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        // Copied before the change below, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the old value a second time, possibly over a newer one.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A program folder, a home, a user configuration folder and two system ones, all temporary.
class SettingsLookup : public ::testing::Test
{
  protected:
    // OMBRELIC_CONFIG is unset because a name there would bypass the candidates. The second system
    // folder gets a trailing slash, which must not show up as a double slash in a candidate path.
    SettingsLookup()
        : program(Folder("bin")), home(Folder("home")), user(Folder("config")),
          system1(Folder("xdg1")), system2(Folder("xdg2")), m_noNamedFile("OMBRELIC_CONFIG", {}),
          m_home("HOME", home), m_user("XDG_CONFIG_HOME", user),
          m_system("XDG_CONFIG_DIRS", system1 + ":" + system2 + "/")
    {
    }

    std::string Folder(const std::string& name) const
    {
        std::filesystem::create_directories(m_root.path() / name);
        return m_root.file(name);
    }

    // Writes a settings file whose updater is its own path, so loaded settings tell which file
    // they came from.
    static std::string Place(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        OmbrelicTest::WriteBytes(path, "updater=" + path + "\n");
        return path;
    }

    // Must stay first: Folder uses it while the strings below are initialised, and those strings
    // feed the environment members after them.
    OmbrelicTest::TempDir m_root;
    const std::string program, home, user, system1, system2;

  private:
    ScopedEnvironment m_noNamedFile, m_home, m_user, m_system;
};

} // namespace

TEST_F(SettingsLookup, CandidatesBesideProgramThenUserThenSystemFolders)
{
    // The fifth entry is relative to the program's folder; lexically_normal resolves any ".." in
    // the text alone, without looking at the disk.
    const std::vector<std::string> expected{
        program + "/ombrelic.conf",
        user + "/ombrelic/ombrelic.conf",
        system1 + "/ombrelic/ombrelic.conf",
        system2 + "/ombrelic/ombrelic.conf",
        (std::filesystem::path(program) / OMBRELIC_CONFIG_FROM_PROGRAM / "ombrelic/ombrelic.conf")
            .lexically_normal()
            .string(),
        std::string(OMBRELIC_SYSTEM_CONFIG_DIR) + "/ombrelic/ombrelic.conf",
    };
    EXPECT_EQ(Ombrelic::DeploymentSettingsCandidates(program), expected);
}

// An installation under another prefix than the one it was built for finds the settings file
// that was installed with it, under that prefix.
TEST_F(SettingsLookup, SettingsUnderThePrefixTheProgramRunsFrom)
{
    const std::filesystem::path prefix = std::filesystem::path(program).parent_path();
    // This is the fifth candidate. The temporary folders ahead of it hold no settings file, so the
    // search gets this far.
    const std::string installed = Place(
        (std::filesystem::path(program) / OMBRELIC_CONFIG_FROM_PROGRAM / "ombrelic/ombrelic.conf")
            .lexically_normal()
            .string());
    // rfind with start 0 can match at the beginning alone, which makes this a starts-with test.
    ASSERT_EQ(installed.rfind(prefix.string() + "/", 0), 0u) << installed;
    EXPECT_EQ(Ombrelic::DeploymentSettingsPath(program), installed);
}

TEST_F(SettingsLookup, FirstExistingFileWins)
{
    const std::string beside = program + "/ombrelic.conf";
    const std::string inUser = user + "/ombrelic/ombrelic.conf";
    const std::string inSystem1 = system1 + "/ombrelic/ombrelic.conf";
    const std::string inSystem2 = system2 + "/ombrelic/ombrelic.conf";
    struct Case {
        std::vector<std::string> present;
        std::string chosen;
    };
    // Each case drops the highest-ranked file of the one before, so the next in rank has to win.
    const Case cases[] = {
        {{beside, inUser, inSystem1, inSystem2}, beside},
        {{inUser, inSystem1, inSystem2}, inUser},
        {{inSystem1, inSystem2}, inSystem1},
        {{inSystem2}, inSystem2},
        {{}, beside}, // none: the defaults, as from a missing file beside the program
    };
    for (const Case& c : cases) {
        // Clears the files of the previous case, which could otherwise win; Place makes the
        // folders again as needed.
        std::filesystem::remove_all(m_root.path());
        for (const std::string& path : c.present)
            Place(path);
        EXPECT_EQ(Ombrelic::DeploymentSettingsPath(program), c.chosen) << c.present.size();
    }
}

TEST_F(SettingsLookup, NamedFileComesFirstEvenWhenMissing)
{
    Place(program + "/ombrelic.conf");
    const std::string named = m_root.file("absent.conf");
    // Overrides the fixture's unset variable until the test ends. The missing file is still
    // chosen, although one exists beside the program.
    ScopedEnvironment environment("OMBRELIC_CONFIG", named);
    EXPECT_EQ(Ombrelic::DeploymentSettingsPath(program), named);
}

TEST_F(SettingsLookup, FolderInPlaceOfFileIsSkipped)
{
    // The first candidate's path exists but is a directory, so existence alone is not enough to be
    // chosen.
    std::filesystem::create_directories(program + "/ombrelic.conf");
    const std::string inUser = Place(user + "/ombrelic/ombrelic.conf");
    EXPECT_EQ(Ombrelic::DeploymentSettingsPath(program), inUser);
    EXPECT_EQ(Ombrelic::LoadDeploymentSettings(inUser).updater, inUser);
}

TEST_F(SettingsLookup, XdgDefaultsAndRelativeEntries)
{
    struct Case {
        std::optional<std::string> configHome;
        std::optional<std::string> configDirs;
        std::string userFile;   // second candidate
        std::string systemFile; // third candidate
    };
    // An empty variable counts as unset, and relative entries are ignored. For "relative:" plus
    // system2, the first entry is dropped and system2 becomes the third candidate.
    const Case cases[] = {
        {std::nullopt, std::nullopt, home + "/.config/ombrelic/ombrelic.conf",
         "/etc/xdg/ombrelic/ombrelic.conf"},
        {"", "", home + "/.config/ombrelic/ombrelic.conf", "/etc/xdg/ombrelic/ombrelic.conf"},
        {"relative/config", "relative:" + system2, home + "/.config/ombrelic/ombrelic.conf",
         system2 + "/ombrelic/ombrelic.conf"},
        {user + "/", "relative", user + "/ombrelic/ombrelic.conf",
         "/etc/xdg/ombrelic/ombrelic.conf"},
    };
    for (const Case& c : cases) {
        // Both overrides end with each round, so no case sees the values of the one before.
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        ScopedEnvironment configDirs("XDG_CONFIG_DIRS", c.configDirs);
        const std::vector<std::string> candidates = Ombrelic::DeploymentSettingsCandidates(program);
        ASSERT_GE(candidates.size(), 3u);
        EXPECT_EQ(candidates[1], c.userFile) << c.configHome.value_or("(unset)");
        EXPECT_EQ(candidates[2], c.systemFile) << c.configDirs.value_or("(unset)");
    }
}

TEST_F(SettingsLookup, NoUsableHomeLeavesOutTheUserFolder)
{
    // The fixture sets this to an absolute folder, so unsetting HOME alone would still leave a
    // user candidate.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment noHome("HOME", std::nullopt);
    const std::vector<std::string> candidates = Ombrelic::DeploymentSettingsCandidates(program);
    ASSERT_GE(candidates.size(), 2u);
    // The first system folder moves up from third place to second; no empty entry is left in the
    // gap.
    EXPECT_EQ(candidates[1], system1 + "/ombrelic/ombrelic.conf");
}
