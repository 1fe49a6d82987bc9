// A settings file is outside input: fuzzed bytes as the override file, then
// every typed reader and the whole-number settings' real consumers.

#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "kembleKeyBoard/lib/KRQ_Settings.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Allocated once in the initializer and kept for the whole run, so the folder that Paths and each
// input's settings.json use stays on disk.
QTemporaryDir* home = nullptr;

const char* const kKeys[] = {
    "keyboard.disturbBefore", "keyboard.disturbAfter", "keyboard.seedDefault", "keyboard.rsa.publicExponent",
    "keyboard.rsa.modulus0",  "keyboard.des3Iv",       "kemble.keyStretchStart", "keysim.partSize",
    "server.productionBase",  "net.caFiles",           "x",                      "x.y",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static because QCoreApplication keeps references to argc and argv and has to outlive this
    // function.
    static QCoreApplication app(*argc, *argv);
    home = new QTemporaryDir;
    kit::core::Paths::setHome(home->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& settings = kit::core::Settings::shared();
    // The reset comes before the load so that overrides from the previous input do not mix with
    // this one's.
    settings.reset();
    const QString file = home->filePath(QStringLiteral("settings.json"));
    {
        // The block ends before loadOverrides() runs: closing the QFile flushes its buffer,
        // without which the reader could see a short file.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    settings.loadOverrides(file);

    for (const char* key : kKeys) {
        const QString k = QString::fromLatin1(key);
        (void)settings.string(k);
        (void)settings.number(k, 1);
        (void)settings.boolean(k);
        (void)settings.strings(k);
        (void)settings.bytes(k);
        (void)settings.path(k);
        // A narrow range, one that reaches below zero, and the full 64-bit span, where no int64
        // can be out of bounds and a refusal must have another cause.
        for (const kit::core::Settings::IntegerRange& range :
             {kit::core::Settings::IntegerRange{k, 0, 40, 0}, kit::core::Settings::IntegerRange{k, -5, 5, std::nullopt},
              kit::core::Settings::IntegerRange{k, INT64_MIN, INT64_MAX, std::nullopt}}) {
            QString error;
            const auto value = settings.integer(range, &error);
            if (value && (*value < range.min || *value > range.max || !error.isEmpty()))
                std::abort();  // a value handed out is always in its range
            if (!value && !error.contains(k))
                std::abort();  // a refusal always names the setting
        }
    }
    (void)settings.refusedIntegers(KRQ_Settings::integers());

    // The consumers: the stretch start, the keyboard core's key, seed and counts.
    const auto start = Kemble_Encrypt::keyStretchStart();
    // Having no value is allowed here; a value outside 0 to 40 is not.
    if (start && (*start < 0 || *start > 40))
        std::abort();
    (void)Kemble_Encrypt::unwrapKey(QString(60, QLatin1Char('k')));
    uint8_t seed[256];
    (void)getSeed1(0, seed);
    encrypt_ctx* ctx = init_encrypt_ctx();
    if (ctx) {
        // A null context is accepted, but a context that was made must hold 1 to 7 characters
        // before and 1 to 2 after.
        if (ctx->before_count < 1 || ctx->before_count > 7 || ctx->after_count < 1 || ctx->after_count > 2)
            std::abort();
        // One character goes in before the context is destroyed, so insertion and clean-up both
        // run.
        insert_data_to_encrypt_ctx(ctx, 'a');
        destroy_encrypt_ctx(ctx);
    }
    return 0;
}
