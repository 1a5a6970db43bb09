#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/ui/StandardFolders.h"

namespace
{

// Points HOME and the XDG configuration at a folder of the test, and puts everything back.
class ScopedHome
{
  public:
    explicit ScopedHome(const QString& home)
    {
        Set("HOME", home);
        Set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    }
    ~ScopedHome()
    {
        for (const auto& [name, old] : m_saved) {
            if (old.has_value())
                qputenv(name, *old);
            else
                qunsetenv(name);
        }
    }

  private:
    void Set(const char* name, const QString& value)
    {
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        m_saved.emplace_back(name, old);
        qputenv(name, value.toUtf8());
    }

    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

TEST(StandardFolders, FollowTheUserFolders)
{
    OmbrelicTest::TempDir temp;
    const QString home = QString::fromStdString(temp.path().string());
    ScopedHome scoped(home);

    // Without user folder settings: the usual names under HOME.
    EXPECT_EQ(Ombrelic::DocumentsFolder(), home + QStringLiteral("/Documents"));
    EXPECT_EQ(Ombrelic::PicturesFolder(), home + QStringLiteral("/Pictures"));

    // With them, as a Korean desktop writes them.
    QDir(home).mkpath(QStringLiteral(".config"));
    OmbrelicTest::WriteBytes(temp.file(".config/user-dirs.dirs"),
                             "XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n"
                             "XDG_PICTURES_DIR=\"$HOME/사진\"\n");
    EXPECT_EQ(Ombrelic::DocumentsFolder(), home + QStringLiteral("/문서"));
    EXPECT_EQ(Ombrelic::PicturesFolder(), home + QStringLiteral("/사진"));
    // Neither is created.
    EXPECT_FALSE(QDir(home + QStringLiteral("/문서")).exists());
    EXPECT_FALSE(QDir(home + QStringLiteral("/사진")).exists());
}
