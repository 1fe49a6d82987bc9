// The user-defaults file is outside input (another program, a damaged disk):
// fuzzed bytes as the file, then every typed read, the stored keyboard
// layouts behind the key presses, the remembered login name, and a write back.

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kembleKeyBoard/keyboardencrypt.h"

#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* home = nullptr;

const char* const kKeys[] = {"AES_key1", "AES_key2", "AES_key3", "AES_key4", "QMXLoginNameKey", "QMXIsRememberKey",
                             "a",        "b"};

QString defaultsFile()
{
    return QDir(kit::core::Paths::library()).filePath(QStringLiteral("Preferences/defaults.json"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    home = new QTemporaryDir;
    kit::core::Paths::setHome(home->path());
    (void)kit::core::UserDefaults::standard();  // makes the folder
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(defaultsFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    kit::core::UserDefaults::resetStandard();
    auto& defaults = kit::core::UserDefaults::standard();
    for (const char* key : kKeys) {
        const QString k = QString::fromLatin1(key);
        (void)defaults.object(k);
        (void)defaults.string(k);
        (void)defaults.boolValue(k);
        (void)defaults.integer(k);
        (void)defaults.doubleValue(k);
        (void)defaults.array(k);
        (void)defaults.dictionary(k);
    }

    // Every key of every pad goes through its stored layout.
    keyboardencrypt::cancel();
    const struct {
        int code, first, last;
    } pads[] = {{13, 100, 125}, {14, 100, 125}, {15, 300, 327}, {16, 400, 409}};
    for (const auto& pad : pads) {
        for (int tag = pad.first; tag <= pad.last; ++tag) {
            const int rc = keyboardencrypt::getYouButtonIndex(QString::number(tag), pad.code);
            if (rc == 0 && keyboardencrypt::typedLength() == 0)
                std::abort();  // an accepted key adds a character
        }
        keyboardencrypt::cancel();
    }

    (void)QMXUtil::loadUserNameCache();
    (void)QMXUtil::loadUserIsRemember();

    // What was read is written back whole and reads back with the same keys.
    const int before = static_cast<int>(defaults.contains(QStringLiteral("a")));
    defaults.set(QStringLiteral("fuzz.written"), true);
    if (!defaults.synchronize())
        std::abort();
    kit::core::UserDefaults again(defaultsFile());
    if (!again.boolValue(QStringLiteral("fuzz.written")) || static_cast<int>(again.contains(QStringLiteral("a"))) != before)
        std::abort();
    return 0;
}
