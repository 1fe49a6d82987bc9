// The password holder under any sequence of key presses, deletes, clears,
// layout changes and confirms with fuzzed tags, codes, limits and times, and
// with hostile user-defaults files (the stored layouts) put in its way.

#include "kembleKeyBoard/keyboardencrypt.h"

#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Sets up one process-wide home and the four keyboard layouts, after which each input runs as a
// small program: one byte picks an operation and the following bytes are its arguments. The
// keyboard's state is static and outlives an input, so a run begins by cancelling what was typed,
// and by rebuilding the layouts if an earlier input replaced the defaults file. Checks after the
// operations abort on a broken rule.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    // Must come before the layouts are created, so that stored defaults land in the temporary
    // folder. That folder is static because QTemporaryDir deletes it when destroyed.
    kit::core::Paths::setHome(home.path());
    keyboardencrypt::creat_LowCharArray();
    keyboardencrypt::creat_CapCharArray();
    keyboardencrypt::creat_NumCharArray();
    keyboardencrypt::creat_PunCharArray();
    return 0;
}

namespace {

// A short text of fuzzed bytes (Latin-1).
QString textAt(const uint8_t* data, size_t size, size_t& i, size_t maxLength)
{
    if (i >= size)
        return {};
    // The first byte sets the length: with maxLength 3, a byte of 6 gives 6 % 4 = 2 characters.
    // The caller's index moves past what was read, and input that ends early gives a shorter text.
    const size_t n = data[i++] % (maxLength + 1);
    std::string s;
    for (size_t k = 0; k < n && i < size; ++k)
        s += static_cast<char>(data[i++]);
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

}  // namespace

namespace {
bool hostileDefaults = false;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    keyboardencrypt::cancel();
    if (hostileDefaults) {
        // Each input starts from the fixed layouts again.
        keyboardencrypt::creat_LowCharArray();
        keyboardencrypt::creat_CapCharArray();
        keyboardencrypt::creat_NumCharArray();
        keyboardencrypt::creat_PunCharArray();
        hostileDefaults = false;
    }
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++] % 11;
        switch (op) {
        case 0:
        case 1:
        case 2: {
            if (i + 2 >= size)
                return 0;
            // Tags run from 0 to 499 and codes from 12 to 17; the bytes 01 F5 are 501 and give tag
            // 1.
            const int tag = (data[i] << 8 | data[i + 1]) % 500;
            const int code = 12 + data[i + 2] % 6;
            i += 3;
            keyboardencrypt::getYouButtonIndex(QString::number(tag), code);
            break;
        }
        case 3:
            keyboardencrypt::getYouButtonIndex(textAt(data, size, i, 8), i < size ? data[i++] : 13);
            break;
        case 4:
            keyboardencrypt::functionClick(QStringLiteral("52"), 13);
            break;
        case 5:
            keyboardencrypt::functionClick(textAt(data, size, i, 4), i < size ? data[i++] % 20 : 14);
            break;
        case 6:
            keyboardencrypt::cancel();
            break;
        case 7: {
            QString maxLen = textAt(data, size, i, 3);
            QString minLen = textAt(data, size, i, 3);
            QString time = textAt(data, size, i, 16);
            // Starts at 0 so that a refusal which sets no code is caught below. A null record, not
            // an empty one, marks the refusal.
            int code = 0;
            const QString record = keyboardencrypt::gFunctionOnClickEvent(QString(), maxLen, minLen, time, &code);
            if (!record.isNull() && keyboardencrypt::typedLength() != 0)
                std::abort();  // a record empties the buffer
            if (record.isNull() && code == 0)
                std::abort();  // a refusal always says why
            if (keyboardencrypt::checkTimeStamp(time) != 0)
                std::abort();  // the time handed back is always valid
            break;
        }
        case 8:
            if (i < size && (data[i++] & 1))
                keyboardencrypt::creatNumCharArray();
            else
                keyboardencrypt::creatPunCharArray();
            break;
        case 9: {
            keyboardencrypt holder;
            const QByteArray time = textAt(data, size, i, 16).toLatin1();
            const QByteArray password = textAt(data, size, i, 60).toLatin1();
            holder.InitCtx(time.constData());
            // Filled with zeros, so a nonzero byte at index n shows output running on past the
            // length Encrypt returned.
            std::string out(8192, '\0');
            const int n = holder.Encrypt(password.constData(), static_cast<uint32_t>(password.size()), out.data(), 8192);
            if (n > 0 && out[static_cast<size_t>(n)] != '\0')
                std::abort();
            break;
        }
        case 10: {
            // Another writer replaced the defaults file: the layouts are read from it as it is.
            const size_t n = i < size ? data[i++] : 0;
            // Cut to what is left: a length of 200 with 50 bytes remaining writes 50.
            const size_t take = n < size - i ? n : size - i;
            QFile f(QDir(kit::core::Paths::library()).filePath(QStringLiteral("Preferences/defaults.json")));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                std::abort();
            f.write(reinterpret_cast<const char*>(data + i), static_cast<qint64>(take));
            f.close();
            i += take;
            // Comes after the close, so the new bytes are in the file before the defaults are read
            // again.
            kit::core::UserDefaults::resetStandard();
            hostileDefaults = true;
            break;
        }
        }
        // Checked inside the loop, so a length outside 0 to 128 stops at the operation that caused
        // it.
        if (keyboardencrypt::typedLength() < 0 || keyboardencrypt::typedLength() > 128)
            std::abort();
    }
    return 0;
}
