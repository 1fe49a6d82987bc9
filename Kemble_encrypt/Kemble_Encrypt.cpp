/*
 * Builds the two messages of a one-time-code exchange and unwraps the keys needed in between.
 * get_Dynamicpassword makes a device key, finds or creates the user's identity, enciphers its
 * digest under a key cut from the device key and packs the result as encoded XML. decodeKeymain
 * then opens the main key with another cut of that device key, decodeKeysec opens the second key
 * with the main one, and submit sends a digest enciphered under both. The steps share one
 * process-wide Attempt, so they must run in this order, and a newer challenge replaces what an
 * older one still needs.
 */
#include "Kemble_encrypt/Kemble_Encrypt.h"

#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/crypto/Base64.h"
#include "kit/crypto/Cipher.h"
#include "kit/crypto/Random.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include <cmath>

namespace {

using kit::crypto::Cipher;

Kemble_Encrypt::Attempt& attempt()
{
    static Kemble_Encrypt::Attempt a;
    return a;
}

// All 62 characters are ASCII, so a key cut from them has as many UTF-8 bytes as characters, which
// encrypt insists on.
const QString kKeyAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// Nothing is escaped here, so a value must already be in encodeUrl form, whose characters have no
// special meaning in XML.
QString keyElement(const QString& name, const QString& value)
{
    return QStringLiteral("<key name=\"%1\">%2</key>").arg(name, value);
}

const QString kXmlHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><maps>");

// The 16 characters at positions 8 to 23 of the lower-case MD5 text.
QString middleOfMD5(const QString& text)
{
    auto md5 = Kemble_Encrypt::stringFromMD5(text);
    return md5 ? md5->mid(8, 16) : QString();
}

// The 20 characters from the configured start, then their first 4 again.
QString baseForm(const QString& deviceKey)
{
    // With start 5, characters 5 to 24 are taken and 5 to 8 follow again, which makes the 24 that
    // encrypt demands. The largest start, 40, uses the device key's 60 characters to the very end.
    const auto start = Kemble_Encrypt::keyStretchStart();
    if (!start || deviceKey.size() < *start + 20)
        return {};
    QString stretch = deviceKey.mid(*start, 20);
    return stretch + stretch.left(4);
}

}  // namespace

kit::core::Settings::IntegerRange Kemble_Encrypt::keyStretchStartSetting()
{
    return {QStringLiteral("kemble.keyStretchStart"), 0, 40, 0};
}

std::optional<int> Kemble_Encrypt::keyStretchStart()
{
    const auto start = kit::core::Settings::shared().integer(keyStretchStartSetting());
    if (!start)
        return std::nullopt;
    return static_cast<int>(*start);
}

QString Kemble_Encrypt::identityFilePath()
{
    return QDir(kit::core::Paths::library()).filePath("1.txt");
}

QString Kemble_Encrypt::attemptTime()
{
    // The clock counts seconds as a double. Flooring to milliseconds never moves the time forward:
    // 12.9996 becomes 12999 ms and still falls in second 12.
    const double now = kit::core::RunLoop::main().clock().now();
    return kit::core::DateFormat::format(
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(now * 1000)), Qt::UTC),
        QString::fromLatin1(kTimePattern));
}

const Kemble_Encrypt::Attempt& Kemble_Encrypt::currentAttempt()
{
    return attempt();
}

void Kemble_Encrypt::resetAttempt()
{
    // Afterwards submit answers none until a new challenge is made, since uuid is empty and code
    // is null again.
    attempt() = Attempt();
}

std::optional<QString> Kemble_Encrypt::get_Dynamicpassword(const QString& userName, const QString& time,
                                                          const QString& code)
{
    // The order matters: creat_ID_Key stores the device key that getuuid then reads from the
    // attempt to encipher the digest.
    attempt().code = code;
    QString deviceKey = creat_ID_Key();
    QStringList identity = getuuid(userName);
    if (deviceKey.isEmpty() || identity.size() != 2)
        return std::nullopt;
    // A new identity (flag "1") goes into the message; one found on file is left out.
    return SendXML(userName, identity.at(1), deviceKey, time, code, identity.at(0) != "0");
}

QString Kemble_Encrypt::creat_ID_Key()
{
    QString key;
    for (int i = 0; i < 60; ++i) {
        auto index = kit::crypto::Random::below(static_cast<std::uint32_t>(kKeyAlphabet.size()));
        if (!index) {
            // Clearing the stored key keeps later steps from working with the key of an earlier
            // attempt.
            attempt().key.clear();
            return {};
        }
        key += kKeyAlphabet.at(static_cast<qsizetype>(*index));
    }
    attempt().key = key;
    return key;
}

QStringList Kemble_Encrypt::getuuid(const QString& userName)
{
    // The file holds one JSON object, user name to UUID text. When it yields no such object the
    // map stays empty, and the save below then replaces the file's content.
    QVariantMap identities;
    QFile file(identityFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        // Identity files stay small; a huge one is not ours.
        QByteArray data = file.read(1 << 20);
        if (auto parsed = dictionaryWithJsonString(QString::fromUtf8(data)))
            identities = *parsed;
        file.close();
    }

    QString flag = "0";
    QString identity;
    auto it = identities.constFind(userName);
    // An entry that is not a text, or is empty, counts as missing and is replaced by a new
    // identity.
    if (it != identities.constEnd() && it.value().typeId() == QMetaType::QString && !it.value().toString().isEmpty()) {
        identity = it.value().toString();
    } else {
        identity = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        identities.insert(userName, identity);
        flag = "1";
        // Not reported when it fails: the identity then counts as new again.
        QSaveFile out(identityFilePath());
        // QSaveFile writes to a temporary file that commit() puts in place, so an interrupted
        // write leaves the old identities intact.
        if (out.open(QIODevice::WriteOnly)) {
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            out.write(dictionaryToJson(identities).toUtf8());
            out.commit();
        }
    }

    QString digest = middleOfMD5(identity);
    attempt().uuid = digest;
    // Without a stored device key reallkey is empty and encrypt answers none, so the list comes
    // back empty although a new identity may already be saved.
    auto enciphered = encrypt(digest.toUtf8(), 0, reallkey(attempt().key));
    if (digest.isEmpty() || !enciphered)
        return {};
    return {flag, encodeUrl(*enciphered)};
}

// Swaps the halves of the base form. For the stretch ABCDEFGHIJKLMNOPQRST the base form is
// ABCDEFGHIJKLMNOPQRSTABCD and the result MNOPQRSTABCDABCDEFGHIJKL.
QString Kemble_Encrypt::reallkey(const QString& deviceKey)
{
    QString base = baseForm(deviceKey);
    return base.isEmpty() ? QString() : base.right(12) + base.left(12);
}

// Keeps the base form in its plain order, unlike reallkey, so the main key is opened with a
// different key than the one that enciphers the identity.
QString Kemble_Encrypt::unwrapKey(const QString& deviceKey)
{
    return baseForm(deviceKey);
}

QString Kemble_Encrypt::getChallenge(const QString& smsCode)
{
    // The order of the three parts is fixed, as another order gives another digest. uuid and code
    // must still be those of the challenge being answered.
    return middleOfMD5(smsCode + attempt().uuid + attempt().code);
}

std::optional<QString> Kemble_Encrypt::decodeKeymain(const QByteArray& wrapped)
{
    // The argument is raw cipher bytes, already decoded from Base64, and the device key of the
    // same challenge must still be stored.
    auto plain = encrypt(wrapped, 1, unwrapKey(attempt().key));
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

std::optional<QString> Kemble_Encrypt::decodeKeysec(const QByteArray& wrapped, const QString& keyMain)
{
    // No attempt state is used; a keyMain that is not 24 characters long gives none.
    auto plain = encrypt(wrapped, 1, keyMain);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

std::optional<QString> Kemble_Encrypt::submit(const QString& smsCode, const QString&, const QString& keyMain,
                                             const QString& keySec, const QString& userName, const QString& time)
{
    // The code is tested for null, not for emptiness, so a challenge made with an empty but
    // non-null serial text can still be answered.
    if (attempt().uuid.isEmpty() || attempt().code.isNull())
        return std::nullopt;
    // keySec is applied first and keyMain over it, so a reader must undo keyMain first. Padding
    // grows the 16 digest characters to 24 bytes and then to 32.
    auto first = encrypt(getChallenge(smsCode).toUtf8(), 0, keySec);
    auto second = first ? encrypt(*first, 0, keyMain) : std::nullopt;
    if (!second)
        return std::nullopt;
    return SendXML2(userName, time, encodeUrl(*second));
}

std::optional<QByteArray> Kemble_Encrypt::encrypt(const QByteArray& data, int operation, const QString& key)
{
    if (key.size() != 24 || data.isEmpty())
        return std::nullopt;
    QByteArray keyBytes = key.toUtf8();
    // A character beyond ASCII takes several bytes, so 24 characters need not be the 24 bytes of
    // three 8-byte keys.
    if (keyBytes.size() != 24)
        return std::nullopt;
    if (operation == 0)
        return Cipher::encrypt(Cipher::Algorithm::TripleDesEcb, keyBytes, {}, data);
    if (operation == 1)
        return Cipher::decrypt(Cipher::Algorithm::TripleDesEcb, keyBytes, {}, data);
    return std::nullopt;
}

QString Kemble_Encrypt::base64Encode(const QByteArray& data)
{
    return QString::fromLatin1(kit::crypto::Base64::encode(data));
}

QByteArray Kemble_Encrypt::base64Decode(const QString& text)
{
    // Characters outside the alphabet are skipped; the first "=" ends the data.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    QByteArray out;
    quint32 group = 0;
    int count = 0;
    for (char c : text.toUtf8()) {
        if (c == '=')
            break;
        int v = value(c);
        if (v < 0)
            continue;
        // Each character adds 6 bits, and four fill 3 bytes: "TWFu" gives 19, 22, 5 and 46, and so
        // the bytes 77, 97 and 110.
        group = (group << 6) | static_cast<quint32>(v);
        if (++count == 4) {
            out.append(static_cast<char>((group >> 16) & 0xFF));
            out.append(static_cast<char>((group >> 8) & 0xFF));
            out.append(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // Leftover characters are shifted up as if zeros followed. "TQ" gives 19 * 64 + 16 = 1232,
    // shifted by 12 bits, whose top byte is 77. A single character still gives one byte: "T" gives
    // 76.
    if (count == 1 || count == 2) {
        group <<= 6 * (4 - count);
        out.append(static_cast<char>((group >> 16) & 0xFF));
    } else if (count == 3) {
        group <<= 6;
        out.append(static_cast<char>((group >> 16) & 0xFF));
        out.append(static_cast<char>((group >> 8) & 0xFF));
    }
    return out;
}

QString Kemble_Encrypt::encodeUrl(const QByteArray& data)
{
    QString s = base64Encode(data);
    // Here "-" stands for "/" and "*" for "+", unlike the common URL-safe alphabet of "-" and "_",
    // so text made here must be read with decodeUrl.
    s.replace('+', '*').replace('/', '-').replace('=', '.');
    return s;
}

std::optional<QByteArray> Kemble_Encrypt::decodeUrl(const QString& text)
{
    // Only an empty text gives none. base64Decode skips foreign characters, so any other text
    // gives bytes, possibly none at all in number.
    if (text.isEmpty())
        return std::nullopt;
    QString s = text;
    s.replace('*', '+').replace('-', '/').replace('.', '=');
    return base64Decode(s);
}

bool Kemble_Encrypt::deleteIdentifier()
{
    // Committing without writing leaves an empty file, which drops the identities of all users;
    // the next getuuid creates a new one. The attempt in memory is untouched.
    QSaveFile out(identityFilePath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out.commit();
}

std::optional<QString> Kemble_Encrypt::SendXML(const QString& userName, const QString& identity,
                                              const QString& publicKey, const QString& time, const QString& code,
                                              bool isFirst)
{
    if (userName.isEmpty() || publicKey.isEmpty() || identity.isEmpty())
        return std::nullopt;
    // Each value is encoded on its own and the whole message once more, so a reader decodes twice.
    // identity arrives already encoded from getuuid and is inserted as it is.
    QString xml = kXmlHead + keyElement("kemble_user_name", encodeUrl(userName.toUtf8())) +
                  keyElement("kemble_public_key", encodeUrl(publicKey.toUtf8())) +
                  keyElement("kemble_init_time", encodeUrl(time.toUtf8())) +
                  keyElement("kemble_serial_number", encodeUrl(code.toUtf8()));
    if (isFirst)
        xml += keyElement("kemble_identity", identity);
    xml += "</maps>";
    return encodeUrl(xml.toUtf8());
}

QString Kemble_Encrypt::SendXML2(const QString& userName, const QString& time, const QString& response)
{
    // response must already be in encodeUrl form, as submit passes it; the other two values are
    // encoded here.
    QString xml = kXmlHead + keyElement("kemble_user_name", encodeUrl(userName.toUtf8())) +
                  keyElement("kemble_init_time", encodeUrl(time.toUtf8())) +
                  keyElement("kemble_response_data", response) + "</maps>";
    return encodeUrl(xml.toUtf8());
}

std::optional<QString> Kemble_Encrypt::stringFromMD5(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString hex = NSDataQMXLibrary::md5Hash(text.toUtf8());
    if (hex.isEmpty())
        return std::nullopt;
    return hex;
}

QString Kemble_Encrypt::dictionaryToJson(const QVariantMap& dict)
{
    return QMXJSON::JSONRepresentation(dict).value_or(QString());
}

std::optional<QVariantMap> Kemble_Encrypt::dictionaryWithJsonString(const QString& text)
{
    QVariant v = QMXJSON::JSONValue(text);
    // JSON of another kind, such as an array or a number, is refused here rather than turned into
    // an empty map.
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}
