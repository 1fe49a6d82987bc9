/*
 * Runs the built keysim program as a child process and judges it from outside: by its exit code,
 * its text on stderr and the files it writes. Requests are made with the phone-side helpers, and
 * the answers' sound is read back with AnswerDecoder. Settings reach the program as a JSON file
 * named by the QMX_SETTINGS variable. Input files are closed before the program starts, so that no
 * bytes are left in a buffer.
 */
#include "tests/tools/keysim/Phone.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>

namespace keysim {
namespace {

// The keysim program on a PCM file: the phone's identification and
// session-key requests in, the answers' sound out, the trace on stderr.
TEST(ProgramTest, AnswersAPcmStreamAndPrintsItsTrace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Identification goes first and the session request second; the indexes into answers below
    // rely on this order.
    std::vector<std::int16_t> phone = test::phoneSamples(test::handshakePacket(3), true);
    const auto second = test::phoneSamples(test::apduPacket(QByteArray::fromHex("0047474B80"), false), false);
    phone.insert(phone.end(), second.begin(), second.end());
    QFile in(dir.filePath(QStringLiteral("phone.raw")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // Raw 16-bit samples in the host's byte order, two bytes each, with no header.
    in.write(reinterpret_cast<const char*>(phone.data()), static_cast<qint64>(phone.size() * 2));
    in.close();

    // The answers follow each other in one file, so they are kept apart: the
    // decoder drops what follows an answer in its input buffer.
    QProcess program;
    program.start(QStringLiteral(KEYSIM_PROGRAM),
                  {QStringLiteral("--pcm-in"), in.fileName(), QStringLiteral("--pcm-out"), dir.filePath(QStringLiteral("key.raw")),
                   QStringLiteral("--turnaround"), QStringLiteral("0.02")});
    ASSERT_TRUE(program.waitForFinished(60000));
    // The streamed message is evaluated only on failure, so it does not drain stderr before the
    // trace is read on the next line.
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QString trace = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(trace.contains(QStringLiteral("packet: handshake 3")));

    QFile out(dir.filePath(QStringLiteral("key.raw")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    ASSERT_GT(bytes.size(), 2);
    std::vector<std::int16_t> sound(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(sound.data(), bytes.constData(), sound.size() * 2);
    // Rounds up to whole blocks and adds more than one block of silence, so the last answer does
    // not end with the input: 5000 samples become 8192.
    sound.resize((sound.size() / 2048 + 2) * 2048, 0);
    test::AnswerDecoder decoder;
    std::vector<QByteArray> answers;
    // One decoder serves all blocks, since an answer that crosses a block boundary is finished
    // from the samples it carried over.
    for (std::size_t at = 0; at < sound.size(); at += 2048) {
        QByteArray a;
        if (decoder.decode(sound.data() + at, 2048, &a) == test::AnswerDecoder::kOk)
            answers.push_back(a);
    }
    ASSERT_EQ(answers.size(), 2u);
    // The model identity of the settings.
    EXPECT_EQ(answers[0].mid(6, 8), QByteArray::fromHex("5A4F5A5552455631"));

    // The session key unwraps with the printed maker key to the one the trace names.
    const auto n = QRegularExpression(QStringLiteral("maker key modulus: ([0-9a-f]+)")).match(trace);
    const auto e = QRegularExpression(QStringLiteral("maker key exponent: ([0-9a-f]+)")).match(trace);
    const auto k = QRegularExpression(QStringLiteral("session: key ([0-9A-F ]+)")).match(trace);
    ASSERT_TRUE(n.hasMatch() && e.hasMatch() && k.hasMatch());
    // Drops the five bytes before the data and the checksum after it, so a 136-byte packet leaves
    // 130: the wrapped key block and its status word.
    const QByteArray data = answers[1].mid(5, answers[1].size() - 6);
    ASSERT_EQ(data.size(), 130);
    const QByteArray plain = test::rawPublic(QByteArray::fromHex(n.captured(1).toLatin1()),
                                             QByteArray::fromHex(e.captured(1).toLatin1()), data.left(128));
    // The trace may print the key with spaces between bytes; fromHex skips them.
    EXPECT_EQ(plain.left(8), QByteArray::fromHex(k.captured(1).toLatin1()));
}

// Each bad setting must end the run with exit code 2 and an error that names the setting.
TEST(ProgramTest, RefusesWholeNumberSettingsOutOfRange)
{
    struct Row {
        const char* settings;
        const char* message;
    };
    // The rows cover a whole number out of range, a value far too large for any integer type, and
    // a number given as a string, which must be refused and not converted.
    const Row rows[] = {
        {R"({"keysim": {"partSize": 993}})", "setting keysim.partSize is 993"},
        {R"({"keysim": {"partSize": 1e300}})", "setting keysim.partSize is 1e+300"},
        {R"({"keysim": {"keyBits": "1024"}})", "setting keysim.keyBits is not a number"},
    };
    for (const Row& row : rows) {
        QTemporaryDir dir;
        QFile settings(dir.filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(row.settings);
        settings.close();
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QMX_SETTINGS"), settings.fileName());
        program.setProcessEnvironment(env);
        // The input file is never created, so the expected message also shows that the setting is
        // reported rather than the absent input.
        program.start(QStringLiteral(KEYSIM_PROGRAM), {QStringLiteral("--pcm-in"), dir.filePath(QStringLiteral("none.raw")),
                                                       QStringLiteral("--pcm-out"), dir.filePath(QStringLiteral("key.raw"))});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 2) << row.settings;
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(error.contains(QString::fromLatin1(row.message))) << error.toStdString();
    }
}

// The maker key named by keysim.makerKeyFile is made once, then read, so the
// phone's setting stays valid from one run to the next.
TEST(ProgramTest, TheMakerKeyFileIsMadeOnceThenRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString keyFile = dir.filePath(QStringLiteral("maker.pem"));
    QFile settings(dir.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral(R"({"keysim": {"makerKeyFile": "%1"}})").arg(keyFile).toUtf8());
    settings.close();
    // An empty input is enough here: the run has no request to answer but still loads the maker
    // key and prints its modulus.
    QFile empty(dir.filePath(QStringLiteral("none.raw")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Gives an empty string when the run fails or prints no modulus, which the size check on the
    // first run then catches.
    auto modulusOfARun = [&] {
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QMX_SETTINGS"), settings.fileName());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(KEYSIM_PROGRAM), {QStringLiteral("--pcm-in"), empty.fileName(),
                                                       QStringLiteral("--pcm-out"), dir.filePath(QStringLiteral("key.raw"))});
        if (!program.waitForFinished(60000) || program.exitCode() != 0)
            return QString();
        const QString trace = QString::fromUtf8(program.readAllStandardError());
        return QRegularExpression(QStringLiteral("maker key modulus: ([0-9a-f]+)")).match(trace).captured(1);
    };
    const QString first = modulusOfARun();
    // 256 hex digits are 128 bytes, the modulus size the phone side works with.
    ASSERT_EQ(first.size(), 256);
    ASSERT_TRUE(QFile::exists(keyFile));
    // The file holds a private key, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(keyFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // The same modulus from a second process shows that the key was read from the file and not
    // made again.
    EXPECT_EQ(modulusOfARun(), first);
}

}  // namespace
}  // namespace keysim
