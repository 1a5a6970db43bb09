#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestFiles.h"
#include "app/COmbrelicDlg.h"
#include "platform/ui/MessageBoxes.h"

namespace
{

// The real program, offscreen, with its own runtime folder and a settings file without update.
class ProgramStart : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string conf = dir.file("ombrelic.conf");
        OmbrelicTest::WriteBytes(conf, "update_url=\n");
        // The runtime folder must belong to the user alone, or Qt refuses it.
        QDir().mkpath(RuntimeFolder());
        QFile::setPermissions(RuntimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeFolder());
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(dir.path().string()));
        environment.insert(QStringLiteral("OMBRELIC_CONFIG"), QString::fromStdString(conf));
        // Leak reports of a program killed by the test say nothing about it.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    }
    void TearDown() override
    {
        for (auto& process : processes) {
            process->kill();
            process->waitForFinished(30000);
        }
    }

    QString RuntimeFolder() const { return QString::fromStdString(dir.file("runtime")); }
    QString LockFile() const { return RuntimeFolder() + QStringLiteral("/Ombrelic.lock"); }

    QProcess& Start(const QStringList& arguments = {})
    {
        processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes.back();
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(OMBRELIC_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForStarted(30000));
        return process;
    }

    // Looks for the process id on the lock's first line, up to 600 times with 100 ms between, so
    // for about a minute. A missing file or another id just means another try. QTest::qWait keeps
    // the event loop running, so the QProcess objects learn of state changes meanwhile.
    bool WaitForLockOf(const QProcess& process)
    {
        for (int i = 0; i < 600; ++i) {
            QFile lock(LockFile());
            if (lock.open(QIODevice::ReadOnly) &&
                lock.readLine().trimmed().toLongLong() == process.processId())
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    OmbrelicTest::TempDir dir;
    QProcessEnvironment environment;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace

TEST_F(ProgramStart, SecondStartEndsAtOnceAndLeavesTheFirstRunning)
{
    QProcess& first = Start();
    ASSERT_TRUE(WaitForLockOf(first));

    QProcess& second = Start();
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

    EXPECT_EQ(first.state(), QProcess::Running);
    // The lock must still name the first copy; a second one that had taken it over would have put
    // its own id there.
    EXPECT_TRUE(WaitForLockOf(first));
}

// A second start with files (a file manager's "open with") hands them to the first copy through
// its socket, which only the user can reach, and ends with 0; so does one the first copy does
// not answer in time.
TEST_F(ProgramStart, SecondStartWithFilesHandsThemOverAndEnds)
{
    QProcess& first = Start();
    ASSERT_TRUE(WaitForLockOf(first));
    const QString socket = RuntimeFolder() + QStringLiteral("/Ombrelic.socket");
    for (int i = 0; i < 600 && !QFile::exists(socket); ++i)
        QTest::qWait(100);
    ASSERT_TRUE(QFile::exists(socket));
    EXPECT_EQ(QFile::permissions(socket) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    QProcess& second = Start({QString::fromStdString(OmbrelicTest::Fixture("exif.jpg"))});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
}

TEST_F(ProgramStart, LockLeftByADeadCopyIsTakenOver)
{
    // A copy that died leaves its lock behind: a process id that no longer runs.
    QProcess dead;
    dead.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(dead.waitForStarted(30000));
    const qint64 deadPid = dead.processId();
    ASSERT_TRUE(dead.waitForFinished(30000));
    QFile lock(LockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nombrelic\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();

    QProcess& program = Start();
    EXPECT_TRUE(WaitForLockOf(program));
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
}

TEST(UpdaterHandOver, StartsTheUpdaterFromTheProgramFolderWithVistolan)
{
    OmbrelicTest::TempDir dir;
    const QString record = QString::fromStdString(dir.file("updater-ran.txt"));
    // The updater stands in the program's folder; this one notes its argument and folder.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name =
        QStringLiteral("ombrelic-test-updater-%1").arg(QCoreApplication::applicationPid());
    const QString updater = folder + QLatin1Char('/') + name;
    OmbrelicTest::WriteBytes(
        updater.toStdString(),
        // written whole, then renamed: the test reads it as soon as it is there
        "#!/bin/sh\nprintf '%s|%s' \"$*\" \"$PWD\" > '" + record.toStdString() + ".part' && mv '" +
            record.toStdString() + ".part' '" + record.toStdString() + "'\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    OmbrelicTest::LocalHttpServer server(
        OmbrelicTest::FixedAnswer("<?xml version=\"1.0\"?><update><VER>9,9,9,9</VER></update>"));
    Ombrelic::DeploymentSettings settings;
    settings.updateUrl = server.url("/cs/update/Vistolan/update.xml");
    settings.updater = name.toStdString();
    settings.timeoutSeconds = 20;

    QStringList texts;
    Ombrelic::SetMessageHook([&texts](const Ombrelic::MessageRequest& request) {
        texts << request.text;
        return Ombrelic::MessageAnswer::Ok;
    });
    COmbrelicDlg window(settings);
    const bool started = window.OnInitDialog();
    Ombrelic::SetMessageHook({});

    EXPECT_FALSE(started);
    EXPECT_EQ(texts, QStringList{QStringLiteral("업데이트 처리..")});
    QFile ran(record);
    for (int i = 0; i < 300 && !ran.exists(); ++i)
        QTest::qWait(100);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(ran.readAll()), QStringLiteral("Vistolan|") + folder);
    QFile::remove(updater);
}
