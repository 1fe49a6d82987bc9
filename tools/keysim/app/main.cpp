// keysim: the simulated signing key as a program. It makes its keys and
// certificate at start, prints the maker key's public half (the phone's
// setting), then listens on a PCM stream or the sound card and prints its trace.
// With --window the key also has a face: its display and its two buttons,
// which decide every button wait (the demo).

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "tools/keysim/AirTime.h"
#include "tools/keysim/KeyDevice.h"
#include "tools/keysim/KeyFactory.h"
#include "tools/keysim/KeySim.h"
#include "tools/keysim/PacketCodec.h"
#include "tools/keysim/QtAudioPort.h"
#include "tools/keysim/app/KeyWindow.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

using keysim::KeySim;

namespace {

void fail(const QString& why)
{
    std::cerr << "keysim: " << why.toStdString() << std::endl;
    std::exit(2);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

// Each answer follows its command after `turnaround` seconds of silence. On
// the phone's jack none is needed: the answer's own quiet lead (320 samples)
// is the gap the phone's decoders need, and the jack holds the answer back
// until the command has been played out. A recording of several answers in
// one file wants them apart.
int runStream(keysim::KeyDevice& device, const QString& inPath, const QString& outPath, double turnaround)
{
    FILE* in = inPath == QLatin1String("-") ? stdin : std::fopen(inPath.toLocal8Bit().constData(), "rb");
    FILE* out = outPath == QLatin1String("-") ? stdout : std::fopen(outPath.toLocal8Bit().constData(), "wb");
    if (!in || !out)
        fail(QStringLiteral("cannot open the PCM streams"));
    std::vector<std::int16_t> buffer(2048);
    keysim::AirTime air(44100, 48000);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), sizeof(std::int16_t), buffer.size(), in);
        if (n == 0)
            break;
        air.heard(buffer.data(), n);
        for (const auto& answer : device.hear(buffer.data(), n)) {
            if (const auto quiet = static_cast<std::size_t>((turnaround + answer.delaySeconds) * 48000); quiet > 0) {
                const std::vector<std::int16_t> silence(quiet, 0);
                std::fwrite(silence.data(), sizeof(std::int16_t), silence.size(), out);
            }
            std::fwrite(answer.samples.data(), sizeof(std::int16_t), answer.samples.size(), out);
            std::fflush(out);
            air.played(answer.samples.size());
            // So far, for whoever times the exchanges (bench/app).
            std::fprintf(stderr, "air: phone %.4f s, key %.4f s\n", air.phoneSeconds(), air.keySeconds());
        }
    }
    return 0;
}

// The window needs the widget application, made before any option is read.
bool wantsWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--window") == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> application;
    if (wantsWindow(argc, argv))
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("keysim"));
    // The peer reads the project's settings and resources under the same
    // environment names as the client, but shares none of its code.
    kit::core::Paths::Naming naming;
    naming.folder = QStringLiteral("keysim");
    naming.homeVariable = QStringLiteral("QMX_HOME");
    naming.resourcesVariable = QStringLiteral("QMX_RESOURCES");
    naming.settingsVariable = QStringLiteral("QMX_SETTINGS");
    naming.resources = QStringLiteral(QMX_RESOURCES_DIR);
    kit::core::Paths::setNaming(naming);
    auto& settings = kit::core::Settings::shared();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The simulated signing key on a PCM stream or the sound card."));
    parser.addHelpOption();
    const QCommandLineOption pcmIn(QStringLiteral("pcm-in"), QStringLiteral("Phone samples, 16-bit mono 44.1 kHz ('-': standard input)."), QStringLiteral("file"));
    const QCommandLineOption pcmOut(QStringLiteral("pcm-out"), QStringLiteral("Answer samples, 16-bit mono 48 kHz ('-': standard output)."), QStringLiteral("file"));
    const QCommandLineOption audio(QStringLiteral("audio"), QStringLiteral("Listen on the default sound card instead."));
    const QCommandLineOption makerKey(QStringLiteral("maker-key"), QStringLiteral("PEM file of the maker's RSA key (1024 bits); made afresh when absent."), QStringLiteral("pem"));
    const QCommandLineOption pin(QStringLiteral("pin"), QStringLiteral("The key's PIN."), QStringLiteral("pin"));
    const QCommandLineOption bits(QStringLiteral("bits"), QStringLiteral("Size of the user key pair: 1024 or 2048."), QStringLiteral("n"));
    const QCommandLineOption cancelAll(QStringLiteral("cancel"), QStringLiteral("Answer every button wait with a cancel."));
    const QCommandLineOption caOut(QStringLiteral("ca-out"), QStringLiteral("Write the test CA's certificate (DER) here, for the bank that checks the signatures."), QStringLiteral("file"));
    const QCommandLineOption window(QStringLiteral("window"), QStringLiteral("Show the key's display and buttons; the buttons decide every wait."));
    const QCommandLineOption turnaround(QStringLiteral("turnaround"), QStringLiteral("Seconds of silence before each answer on the streams (0 to 1; default 0)."), QStringLiteral("seconds"));
    parser.addOptions({pcmIn, pcmOut, audio, makerKey, pin, bits, cancelAll, caOut, window, turnaround});
    parser.process(app);

    keysim::KeySimConfig config;
    config.card.identity = settings.string(QStringLiteral("keysim.identity")).toLatin1();
    config.card.modelIdentity = settings.bytes(QStringLiteral("keysim.modelIdentity"));
    config.card.pin = (parser.isSet(pin) ? parser.value(pin) : settings.string(QStringLiteral("keysim.pin"))).toUtf8();
    // Whole-number settings are refused at start-up, never cast unchecked.
    auto integerSetting = [&settings](const QString& key, qint64 min, qint64 max, qint64 fallback) {
        QString error;
        const auto value = settings.integer({key, min, max, fallback}, &error);
        if (!value)
            fail(error);
        return static_cast<int>(value.value_or(fallback));
    };
    config.partSize = integerSetting(QStringLiteral("keysim.partSize"), 1, keysim::PacketCodec::kMaxAnswerData - 28, 512);
    const int keyBits = parser.isSet(bits) ? parser.value(bits).toInt()
                                           : integerSetting(QStringLiteral("keysim.keyBits"), 1024, 2048, 1024);
    if (keyBits != 1024 && keyBits != 2048)
        fail(QStringLiteral("--bits must be 1024 or 2048"));

    if (parser.isSet(makerKey)) {
        auto key = keysim::RsaKey::fromPem(readFile(parser.value(makerKey)));
        if (!key || key->sizeBytes() != 128)
            fail(QStringLiteral("the maker key must be a 1024-bit RSA private key"));
        config.makerKey = *key;
    } else if (const QString keyFile = settings.string(QStringLiteral("keysim.makerKeyFile")); !keyFile.isEmpty()) {
        // The phone's setting stays valid across runs: the key is made once
        // into the named file and read from it afterwards.
        if (QFile::exists(keyFile)) {
            auto key = keysim::RsaKey::fromPem(readFile(keyFile));
            if (!key || key->sizeBytes() != 128)
                fail(QStringLiteral("%1 must hold a 1024-bit RSA private key").arg(keyFile));
            config.makerKey = *key;
        } else {
            config.makerKey = keysim::RsaKey::generate(1024).value_or(keysim::RsaKey());
            QFile f(keyFile);
            const QByteArray pem = config.makerKey.privatePem();
            if (pem.isEmpty() || !f.open(QIODevice::WriteOnly)
                || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(pem) != pem.size())
                fail(QStringLiteral("cannot write the maker key to %1").arg(keyFile));
        }
    } else {
        config.makerKey = keysim::RsaKey::generate(1024).value_or(keysim::RsaKey());
    }
    auto pinKey = keysim::RsaKey::generate(1024);
    auto caKey = keysim::RsaKey::generate(1024);
    auto userKey = keysim::RsaKey::generate(keyBits);
    if (!config.makerKey.isValid() || !pinKey || !caKey || !userKey)
        fail(QStringLiteral("key generation failed"));
    auto caCert = keysim::KeyFactory::selfSigned(*caKey, QStringLiteral("keysim test CA"), -1, 3650);
    QString subject = settings.string(QStringLiteral("keysim.subject"));
    if (subject.startsWith(QLatin1String("CN=")))
        subject = subject.mid(3);
    auto cert = caCert ? keysim::KeyFactory::issue(*userKey, subject, *caKey, *caCert, -1, 365, 4242) : std::nullopt;
    if (!cert)
        fail(QStringLiteral("certificate issue failed"));
    if (parser.isSet(caOut)) {
        QFile f(parser.value(caOut));
        if (!f.open(QIODevice::WriteOnly) || f.write(*caCert) != caCert->size())
            fail(QStringLiteral("cannot write the CA certificate to %1").arg(parser.value(caOut)));
    }
    config.card.pinKey = *pinKey;
    config.card.certificate = *cert;
    config.card.keyPairs.push_back({0, *userKey});
    if (parser.isSet(cancelAll))
        for (int i = 0; i < 1000; ++i)
            config.card.decisions.push_back({keysim::Decision::Kind::Cancel, 1, 0});

    std::cerr << "maker key modulus: " << config.makerKey.modulus().toHex().toStdString() << "\n"
              << "maker key exponent: " << config.makerKey.exponent().toHex().toStdString() << std::endl;

    KeySim sim(config);
    std::unique_ptr<keysim::KeyWindow> face;
    if (parser.isSet(window)) {
        face = std::make_unique<keysim::KeyWindow>(sim);
        keysim::KeyWindow::holdForButtons(sim);
    }
    sim.trace().setListener([&face](const QString& line) {
        std::cerr << line.toStdString() << std::endl;
        if (face)
            face->traceLine(line);
    });
    keysim::KeyDevice device(sim);

    if (parser.isSet(audio)) {
        keysim::QtAudioPort port(device);
        if (!port.start())
            fail(QStringLiteral("the sound card cannot be opened"));
        return app.exec();
    }
    if (!parser.isSet(pcmIn) || !parser.isSet(pcmOut))
        fail(QStringLiteral("give --pcm-in and --pcm-out, or --audio"));
    bool turnaroundRead = true;
    const double pause = parser.isSet(turnaround) ? parser.value(turnaround).toDouble(&turnaroundRead) : 0.0;
    if (!turnaroundRead || !(pause >= 0 && pause <= 1))
        fail(QStringLiteral("--turnaround must be a number of seconds from 0 to 1"));
    if (!face)
        return runStream(device, parser.value(pcmIn), parser.value(pcmOut), pause);
    // The streams on a thread of their own, the window on the main one; the
    // key ends with its input or with its window.
    face->show();
    std::atomic<bool> ended{false};
    int streamResult = 0;
    std::thread streams([&] {
        streamResult = runStream(device, parser.value(pcmIn), parser.value(pcmOut), pause);
        ended = true;
        QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    if (!ended) {
        // The window was closed while the phone still holds the streams: the
        // reader blocked in them goes with the process.
        std::cerr << std::flush;
        std::_Exit(0);
    }
    streams.join();
    return streamResult;
}
