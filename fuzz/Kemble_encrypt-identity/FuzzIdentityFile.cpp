// The identity file Library/1.txt is outside input: fuzzed bytes as the file,
// then the identities of a known and a new user, each twice.

#include "Kemble_encrypt/Kemble_Encrypt.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    kit::core::Paths::setHome(home.path());
    QDir().mkpath(kit::core::Paths::library());
    kit::core::Settings::shared().set(QStringLiteral("kemble.keyStretchStart"), 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(Kemble_Encrypt::identityFilePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    if (Kemble_Encrypt::creat_ID_Key().isEmpty())
        std::abort();
    for (const QString& user : {QStringLiteral("13800000000"), QStringLiteral("u")}) {
        const QStringList first = Kemble_Encrypt::getuuid(user);
        if (!first.isEmpty() && (first.size() != 2 || (first[0] != "0" && first[0] != "1") || first[1].isEmpty()))
            std::abort();
        // Once asked for, a user's identity is kept: the second answer is "known".
        const QStringList second = Kemble_Encrypt::getuuid(user);
        if (second.size() != 2 || second[0] != "0")
            std::abort();
    }
    return 0;
}
