#include <sys/stat.h>

#include <optional>
#include <vector>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "app/HandOver.h"

Q_DECLARE_METATYPE(HandOverMessage)

namespace
{

TEST(HandOverMessage, EveryFileAndTheTokenCrossUnchanged)
{
    // A line end, a space, a percent sign and Korean text in names.
    const HandOverMessage message{{QStringLiteral("/tmp/a b.jpg"),
                                   QStringLiteral("/tmp/line\nend.png"),
                                   QStringLiteral("/tmp/100%.jpg"), QStringLiteral("/사진/꽃.jpg")},
                                  QStringLiteral("token-123_abc")};
    const QByteArray bytes = EncodeHandOver(message);
    const std::optional<HandOverMessage> back = DecodeHandOver(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->files, message.files);
    EXPECT_EQ(back->activationToken, message.activationToken);
    // One line per value: the names' line ends do not split the message.
    EXPECT_EQ(bytes.count('\n'), 1 + 1 + 4 + 1);
}

TEST(HandOverMessage, AnythingElseIsNoMessage)
{
    const QByteArray good = EncodeHandOver({{QStringLiteral("/a.jpg")}, {}});
    const QByteArray cases[] = {
        QByteArray(),
        good.chopped(1),                                                      // cut before its end
        good.left(good.size() - 4),                                           // without "end"
        "ombrelic-open 2\nfile %2Fa.jpg\nend\n",                              // another protocol
        "file %2Fa.jpg\nend\n",                                               // no first line
        "ombrelic-open 1\n" + QByteArray(kMaxHandOverBytes, 'x') + "\nend\n", // too large
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(DecodeHandOver(bytes)) << bytes.left(40).toStdString();
    // Lines a newer program may add are passed over.
    const auto newer = DecodeHandOver("ombrelic-open 1\nwindow 3\nfile %2Fa.jpg\nend\n");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->files, QStringList{QStringLiteral("/a.jpg")});
}

class HandOverSocket : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        qRegisterMetaType<HandOverMessage>();
        server.SetTimeoutMs(500);
        ASSERT_TRUE(server.Listen(path));
    }

    OmbrelicTest::TempDir dir;
    QString path = QString::fromStdString(dir.file("Ombrelic.socket"));
    HandOverServer server;
};

TEST_F(HandOverSocket, ASecondStartHandsItsFilesAndTokenOver)
{
    QSignalSpy received(&server, &HandOverServer::Received);
    const HandOverMessage message{{QStringLiteral("/tmp/a.jpg"), QStringLiteral("/tmp/b.png")},
                                  QStringLiteral("tok")};
    // The sender waits for the server, so the server's side runs on another thread here.
    std::optional<bool> sent;
    std::thread sender([&] { sent = HandOver(path, message, 5000); });
    ASSERT_TRUE(received.wait(10000));
    sender.join();
    EXPECT_EQ(sent, true);
    const auto got = received.front().front().value<HandOverMessage>();
    EXPECT_EQ(got.files, message.files);
    EXPECT_EQ(got.activationToken, QStringLiteral("tok"));

    // Nobody listening: the second start learns so at once.
    EXPECT_FALSE(HandOver(QString::fromStdString(dir.file("none.socket")), message, 1000));
}

TEST_F(HandOverSocket, OnlyTheOwnerMayOpenTheSocket)
{
    struct stat info {
    };
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

TEST_F(HandOverSocket, AStalledOrOversizedSenderIsDroppedAndTheNextServed)
{
    QSignalSpy received(&server, &HandOverServer::Received);
    QLocalSocket stalled;
    stalled.connectToServer(path);
    ASSERT_TRUE(stalled.waitForConnected(5000));
    stalled.write("ombrelic-open 1\nfile %2Fstalled.jpg\n"); // never ends its message
    ASSERT_TRUE(stalled.waitForBytesWritten(5000));

    QLocalSocket oversized;
    oversized.connectToServer(path);
    ASSERT_TRUE(oversized.waitForConnected(5000));
    oversized.write("ombrelic-open 1\n" + QByteArray(kMaxHandOverBytes + 10, 'x'));

    // Both are cut off by the running copy; neither gives a message.
    for (QLocalSocket* socket : {&stalled, &oversized}) {
        for (int i = 0; i < 200 && socket->state() != QLocalSocket::UnconnectedState; ++i) {
            socket->waitForBytesWritten(10);
            QTest::qWait(25);
        }
        EXPECT_EQ(socket->state(), QLocalSocket::UnconnectedState);
    }
    EXPECT_EQ(received.size(), 0);

    std::thread sender([&] { HandOver(path, {{QStringLiteral("/tmp/next.jpg")}, {}}, 5000); });
    ASSERT_TRUE(received.wait(10000));
    sender.join();
    EXPECT_EQ(received.front().front().value<HandOverMessage>().files,
              QStringList{QStringLiteral("/tmp/next.jpg")});
}

} // namespace
