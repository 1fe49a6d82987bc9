#include "QMXLibrary/QMXUtil/QMXUtil.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/LogSink.h"
#include "kit/core/Numbers.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QVersionNumber>

#include <cmath>

namespace {

const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");

std::function<void()>& webCacheClearer()
{
    static std::function<void()> clearer;
    return clearer;
}

bool wholeMatch(const QString& pattern, const QString& text)
{
    QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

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
    kit::core::AlertSpec spec;
    spec.title = title;
    spec.message = message;
    spec.cancelButton = QStringLiteral("确定");
    return kit::core::AlertPresenter::shared().present(spec, nullptr);
}

bool QMXUtil::strNilOrEmpty(const QVariant& value)
{
    return !(value.typeId() == QMetaType::QString && !value.toString().isEmpty());
}

QString QMXUtil::strTrim(const QString& text)
{
    return text.trimmed();
}

QString QMXUtil::getFormateText(const QString& fieldText)
{
    QString t = fieldText;
    return t.remove(',');
}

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
    QString s;
    for (int i = 0; i < count; ++i)
        s += getAnCharacter();
    return s;
}

QString QMXUtil::getAnCharacter()
{
    // Rejection sampling keeps every character equally likely: only bytes
    // below 4 * 63 are used.
    const auto n = static_cast<quint32>(kAlphabet.size());
    const quint32 limit = (256 / n) * n;
    for (;;) {
        quint32 byte = QRandomGenerator::system()->generate() & 0xFF;
        if (byte < limit)
            return kAlphabet.at(static_cast<qsizetype>(byte % n));
    }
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

int QMXUtil::getMonthFromDate(const QDateTime& date)
{
    return kit::core::DateFormat::format(date, "MM").toInt();
}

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

QString QMXUtil::getSeveralDaysLater(int days, const QDateTime& from)
{
    QDateTime day = kit::core::Calendar::startOfDay(from);
    return kit::core::DateFormat::format(kit::core::Calendar::addDays(day, days), "yyyyMMdd");
}

double QMXUtil::getSecondsFromDate(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return std::trunc(static_cast<double>(from.msecsTo(to)) / 1000.0);
}

std::optional<QImage> QMXUtil::getUIImageByName(const QString& name)
{
    QString path = kit::core::Paths::pathForResource(name, "png");
    if (path.isEmpty())
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QImage QMXUtil::transformToSize(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void QMXUtil::openUrl(const QString& url)
{
    kit::core::UrlOpener::shared().open(url);
}

bool QMXUtil::openURL(const QString& url)
{
    // Escapes what may not stand in a URL; the URL's own punctuation and
    // existing escapes stay.
    QByteArray escaped = QUrl::toPercentEncoding(url, ":/?#[]@!$&'()*+,;=%~");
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
    if (version >= 6 && webCacheClearer())
        webCacheClearer()();
}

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
