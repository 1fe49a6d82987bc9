/*
 * Gathers stateless helpers, most of them thin layers over the kit services, the cipher classes
 * and Qt. Device facts and settings are read anew at each call. The login name and its flag share
 * one path: enciphered on the way into the user defaults, deciphered on the way out. The one piece
 * of changing state held here is the web cache handler, which has to be installed before
 * clearWebCache() can do anything.
 */
#include "QMXLibrary/QMXUtil/QMXUtil.h"

#include "QMXLibrary/EXT/Crypt/DataEncrypt.h"
#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"
#include "QMXLibrary/Global/QMXGlobal.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/LogSink.h"
#include "kit/core/Numbers.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QVersionNumber>

#include <cmath>

namespace {

// A function-local static is built at the first call, so the handler can be installed even during
// static initialisation. The reference lets the setter and clearWebCache() share one object.
std::function<void()>& webCacheClearer()
{
    static std::function<void()> clearer;
    return clearer;
}

// The pattern has to cover the whole text; a match somewhere inside it is not enough.
bool wholeMatch(const QString& pattern, const QString& text)
{
    QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

// Compares number by number, so "10.0" ranks above "7.0" although it sorts below it as text.
// Normalising drops trailing zeros, which makes "7" and "7.0" equal.
int compareVersions(const QString& version, const QString& than)
{
    return QVersionNumber::compare(QVersionNumber::fromString(version).normalized(),
                                   QVersionNumber::fromString(than).normalized());
}

}  // namespace

bool QMXUtil::logEnabled()
{
    return QMXGlobal::sharedInstance().globalShowLog();
}

// Does not test the log switch; both forms of showLog do that before calling. The three values are
// filled in by one arg() call, so a "%1" inside the text is left as it stands.
void QMXUtil::writeLog(const QString& text)
{
    const auto& g = QMXGlobal::sharedInstance();
    kit::core::LogSink::write(QStringLiteral("\n[%1 %2]:%3").arg(g.globalName(), g.globalVersion(), text));
}

void QMXUtil::showLog(const QString& text)
{
    if (logEnabled())
        writeLog(text);
}

void QMXUtil::showLog2(const QString& text)
{
    kit::core::LogSink::write(QStringLiteral("接收:") + text);
}

int QMXUtil::showAlert(const QString& title, const QString& message)
{
    kit::core::AlertSpec alert;
    alert.title = title;
    alert.message = message;
    alert.cancelButton = QStringLiteral("确定");
    return kit::core::AlertPresenter::shared().present(alert, nullptr);
}

// Only a non-empty QString counts as text: an invalid value, a number or a byte array all answer
// true.
bool QMXUtil::strNilOrEmpty(const QVariant& value)
{
    return !(value.typeId() == QMetaType::QString && !value.toString().isEmpty());
}

QString QMXUtil::strTrim(const QString& text)
{
    return text.trimmed();
}

// "1,234,567.00" becomes "1234567.00". The copy is needed because remove() edits in place.
QString QMXUtil::getFormateText(const QString& fieldText)
{
    QString t = fieldText;
    return t.remove(',');
}

// Characters four to seven give way to four stars: "12345678901" becomes "123****8901".
QString QMXUtil::maskNumber(const QString& text)
{
    // Meant for texts of 7 or more characters (phone numbers); a shorter one
    // keeps its first three characters and loses the rest to the mask.
    return text.left(3) + QStringLiteral("****") + (text.size() > 7 ? text.mid(7) : QString());
}

bool QMXUtil::isValidateEmail(const QString& text)
{
    return wholeMatch(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"), text);
}

bool QMXUtil::validateMobile(const QString& text)
{
    return wholeMatch(QStringLiteral("^[1][3-8]+[0-9]{9}"), text);
}

QString QMXUtil::getStringWithLength(int count)
{
    // Stops negative counts before the cast, which would turn -1 into a huge unsigned length.
    if (count <= 0)
        return QStringLiteral("");
    return QMXEnvelope::getStringWithLength(static_cast<unsigned>(count)).value_or(QStringLiteral(""));
}

QString QMXUtil::getAnCharacter()
{
    return QMXEnvelope::getAnCharacter().value_or(QStringLiteral(""));
}

std::optional<QString> QMXUtil::getFinalStringWithString(const QString& text)
{
    return QMXEnvelope::getFinalStringWithString(text);
}

std::optional<QString> QMXUtil::rsaEncryptString(const QString& text)
{
    return QMXEnvelope::rsaEncryptString(text);
}

namespace {

const QString kLoginNameKey = QStringLiteral("QMXLoginNameKey");
const QString kIsRememberKey = QStringLiteral("QMXIsRememberKey");

// The configured key text; the cipher brings it to 16 bytes by appending
// zero bytes, so a 10-character key is those 10 bytes and six zeros.
QString userNameKey()
{
    return kit::core::Settings::shared().string("library.userNameKey");
}

// The name and the flag are both written through here, so neither reaches the defaults
// unenciphered.
void storeEnciphered(const QString& key, const QString& text)
{
    auto& defaults = kit::core::UserDefaults::standard();
    auto enciphered = DataEncrypt::encryptString(text, userNameKey());
    // Nothing is stored in the clear: a failed cipher removes the entry.
    defaults.set(key, enciphered ? QVariant(*enciphered) : QVariant());
    defaults.synchronize();
}

std::optional<QString> loadDeciphered(const QString& key)
{
    QString stored = kit::core::UserDefaults::standard().string(key);
    // A null string means no entry, and the cipher is not called for it. An empty stored text is
    // not null and goes on to the cipher.
    if (stored.isNull())
        return std::nullopt;
    return DataEncrypt::decryptString(stored, userNameKey());
}

}  // namespace

// The bundled database is copied only when Documents has none, so data already written there
// survives later starts. False means that the resource was not found or the copy failed.
bool QMXUtil::initDB()
{
    const QString target = QDir(kit::core::Paths::documents()).filePath("MobileBank.sqlite");
    showLog([&] { return QStringLiteral("QMXUtil initDB Path: %1").arg(target); });
    if (QFile::exists(target))
        return true;
    const QString source = kit::core::Paths::pathForResource("MobileBank", "sqlite");
    return !source.isEmpty() && QFile::copy(source, target);
}

// mkpath() also succeeds for an existing folder, so repeated calls are harmless.
QString QMXUtil::getZipDirectory()
{
    const QString dir = QDir(kit::core::Paths::documents()).filePath("ThemeZip");
    QDir().mkpath(dir);
    return dir;
}

// Removes the name alone; the remember flag keeps its stored value.
void QMXUtil::deleteUserNameCache()
{
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.remove(kLoginNameKey);
    defaults.synchronize();
}

void QMXUtil::saveUserNameCache(const QString& loginName)
{
    storeEnciphered(kLoginNameKey, loginName);
}

std::optional<QString> QMXUtil::loadUserNameCache()
{
    return loadDeciphered(kLoginNameKey);
}

void QMXUtil::saveUserNameIsRemember(bool remember)
{
    storeEnciphered(kIsRememberKey, remember ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool QMXUtil::loadUserIsRemember()
{
    // An empty optional never equals a string, so a missing or undecipherable flag reads as false.
    return loadDeciphered(kIsRememberKey) == QStringLiteral("YES");
}

std::optional<QDateTime> QMXUtil::getNSDateByString(const QString& text, const QString& format)
{
    return kit::core::DateFormat::parse(text, format);
}

QString QMXUtil::getDateStringByFormateString(const QString& format, const QDateTime& date)
{
    return kit::core::DateFormat::format(date, format);
}

int QMXUtil::getYearFromDate(const QDateTime& date)
{
    return kit::core::DateFormat::format(date, "yyyy").toInt();
}

// toInt() reads base ten, so the leading zero of "08" does no harm and gives 8.
int QMXUtil::getMonthFromDate(const QDateTime& date)
{
    return kit::core::DateFormat::format(date, "MM").toInt();
}

// Letter case matters, as "M" is the month and "m" the minute. "yyyy" gives 1, "yyyy-MM" 2,
// "yyyy-MM-dd HH:mm" 3 because the year is tested first, and "HH:mm" 4. Anything else, such as
// "MM-dd", falls back to 3.
int QMXUtil::getComponentByFormatString(const QString& format)
{
    if (format.contains('y')) {
        if (!format.contains('M'))
            return 1;
        if (!format.contains('d'))
            return 2;
        return 3;
    }
    if (format.contains('H') && format.contains('m'))
        return 4;
    return 3;
}

// Counts from the start of the day, so the time in "from" plays no part: 2 days from 30 January is
// 1 February. Negative days go back.
QString QMXUtil::getSeveralDaysLater(int days, const QDateTime& from)
{
    QDateTime day = kit::core::Calendar::startOfDay(from);
    return kit::core::DateFormat::format(kit::core::Calendar::addDays(day, days), "yyyyMMdd");
}

double QMXUtil::getSecondsFromDate(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Positive when "to" is the later one. Cuts toward zero: 1999 ms gives 1 and -1999 ms gives
    // -1.
    return std::trunc(static_cast<double>(from.msecsTo(to)) / 1000.0);
}

std::optional<QImage> QMXUtil::getUIImageByName(const QString& name)
{
    QString path = kit::core::Paths::pathForResource(name, "png");
    if (path.isEmpty())
        return std::nullopt;
    QImage image(path);
    // A file that exists but cannot be decoded loads as a null image, and is answered like a
    // missing one.
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Fills the size exactly without keeping proportions: 100x50 into 40x40 is squeezed sideways. A
// null image, or a size with a side of zero or less, gives a null image.
QImage QMXUtil::transformToSize(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Passes the text on unchanged, whereas openURL() escapes it first and reports the result.
void QMXUtil::openUrl(const QString& url)
{
    kit::core::UrlOpener::shared().open(url);
}

bool QMXUtil::openURL(const QString& url)
{
    // Escapes what may not stand in a URL; the URL's own punctuation and
    // existing escapes stay.
    QByteArray escaped = QUrl::toPercentEncoding(url, ":/?#[]@!$&'()*+,;=%~");
    // Keeping "%" out of the escaping stops "%20" from becoming "%2520", while "a b" becomes
    // "a%20b". The escaped bytes are plain ASCII, so Latin-1 loses nothing.
    return kit::core::UrlOpener::shared().open(QString::fromLatin1(escaped));
}

void QMXUtil::openApplicationByURL(const QString& url)
{
    kit::core::UrlOpener::shared().open(url);
}

void QMXUtil::openAppDownloadURL(const QString& url)
{
    kit::core::UrlOpener::shared().open(url);
}

void QMXUtil::clearWebCache()
{
    double version = kit::core::Numbers::parseDouble(kit::core::Device::profile().systemVersion);
    // Calling an empty std::function throws, so the handler is tested first.
    if (version >= 6 && webCacheClearer())
        webCacheClearer()();
}

// Replaces the former handler; an empty one turns clearing off.
void QMXUtil::setWebCacheClearer(std::function<void()> clearer)
{
    webCacheClearer() = std::move(clearer);
}

bool QMXUtil::isIOS_7()
{
    return compareVersions(kit::core::Device::profile().systemVersion, "7.0") >= 0;
}

QString QMXUtil::getDeviceNumber()
{
    // Any stable per-device identifier serves, before 7.0 as after.
    return kit::core::Device::identifierForVendor();
}

QString QMXUtil::getDeviceOSType()
{
    return kit::core::Device::profile().systemVersion;
}

QString QMXUtil::GetAppVersion()
{
    return kit::core::Settings::shared().string("app.bundleShortVersion");
}

// Comparing doubles for equality works here because whole numbers like 568 are held exactly. Every
// other height gives 10001.
int QMXUtil::deviceScreenInch()
{
    const double h = kit::core::Device::profile().screenHeight;
    if (h == 568)
        return 10002;
    if (h == 480)
        return 10003;
    return 10001;
}

QStringList QMXUtil::getWaitDOArray()
{
    return {kit::core::Settings::shared().string("app.slogan")};
}
