#include <QStringList>
#include <gtest/gtest.h>

#include "app/StartArguments.h"

namespace
{

TEST(StartArguments, FilesAreTheArgumentsThatAreNoOptionsMadeAbsolute)
{
    const QString cwd = QStringLiteral("/home/user/photos");
    struct Case {
        QStringList arguments; // after the program
        QStringList files;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a.jpg"}, {"/home/user/photos/a.jpg"}},
        {{"/tmp/b.png", "../c.jpg"}, {"/tmp/b.png", "/home/user/c.jpg"}},
        // Qt's options with their values, in either spelling, and options of any kind.
        {{"-platform", "offscreen", "a.jpg"}, {"/home/user/photos/a.jpg"}},
        {{"--platform", "xcb", "-style=fusion", "-reverse", "a.jpg"}, {"/home/user/photos/a.jpg"}},
        {{"-stylesheet", "x.qss", "-qwindowtitle", "T", "b.png"}, {"/home/user/photos/b.png"}},
        // After "--" a name that looks like an option is a file.
        {{"--", "-x.jpg", "--"}, {"/home/user/photos/-x.jpg", "/home/user/photos/--"}},
        // A lone "-" and empty arguments name nothing useful: "-" is a relative file name.
        {{"", "-"}, {"/home/user/photos/-"}},
        // File addresses are their local paths; others are left out.
        {{"file:///tmp/%ED%8C%8C%EC%9D%BC.jpg", "https://example.org/a.jpg"}, {"/tmp/파일.jpg"}},
        {{"dir/./x/../y.jpg"}, {"/home/user/photos/dir/y.jpg"}},
    };
    for (const Case& c : cases) {
        const QStringList arguments = QStringList{QStringLiteral("ombrelic")} + c.arguments;
        EXPECT_EQ(FilesFromArguments(arguments, cwd), c.files)
            << c.arguments.join(' ').toStdString();
    }
}

} // namespace
