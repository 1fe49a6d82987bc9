#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <optional>

// Class-level helpers that every part of the system uses: logging, alerts,
// text tests, dates, device facts and URL opening.
class QMXUtil : public QMXObject {
public:
    // Logs "\n[name version]:text" only while the library's log switch is on;
    // the callable form does not even build its text while it is off.
    static void showLog(const QString& text);
    template <typename Make>
        requires std::invocable<Make>
    static void showLog(Make&& make)
    {
        if (logEnabled())
            writeLog(std::forward<Make>(make)());
    }
    // Request bodies and replies: "接收:text", whatever the switch says.
    static void showLog2(const QString& text);

    // One button, "确定"; answers the presenter's id of the alert.
    static int showAlert(const QString& title, const QString& message);

    static bool strNilOrEmpty(const QVariant& value);
    static bool strNilOrEmpty(const QString& value) { return value.isEmpty(); }
    static bool strNilOrEmpty2(const QVariant& value) { return strNilOrEmpty(value); }
    static QString strTrim(const QString& text);
    // The field text without any ",".
    static QString getFormateText(const QString& fieldText);
    static QString maskNumber(const QString& text);
    static bool isValidateEmail(const QString& text);
    static bool validateMobile(const QString& text);

    // Random texts over "0-9a-zA-Z_" from the strong random source, each
    // character uniform; "" only when the source fails.
    static QString getStringWithLength(int count);
    static QString getAnCharacter();

    // The hybrid request envelope and RSA text encryption; none when a step
    // fails, so that nothing unprotected is sent.
    static std::optional<QString> getFinalStringWithString(const QString& text);
    static std::optional<QString> rsaEncryptString(const QString& text);

    // The remembered login name and its remember flag, enciphered in the user
    // defaults; the library's database copy and theme folder in Documents.
    static bool initDB();
    static QString getZipDirectory();
    static void deleteUserNameCache();
    static void saveUserNameCache(const QString& loginName);
    static std::optional<QString> loadUserNameCache();
    static void saveUserNameIsRemember(bool remember);
    static bool loadUserIsRemember();

    static std::optional<QDateTime> getNSDateByString(const QString& text, const QString& format);
    static QString getDateStringByFormateString(const QString& format, const QDateTime& date);
    static int getYearFromDate(const QDateTime& date);
    static int getMonthFromDate(const QDateTime& date);
    // 1 year, 2 year and month, 3 full date, 4 hours and minutes.
    static int getComponentByFormatString(const QString& format);
    static QString getSeveralDaysLater(int days, const QDateTime& from);
    static double getSecondsFromDate(const QDateTime& from, const QDateTime& to);

    static std::optional<QImage> getUIImageByName(const QString& name);
    static QImage transformToSize(const QImage& image, const QSize& size);

    static void openUrl(const QString& url);
    static bool openURL(const QString& url);
    static void openApplicationByURL(const QString& url);
    static void openAppDownloadURL(const QString& url);
    // Empties the shared URL cache (the web layer installs the handler).
    static void clearWebCache();
    static void setWebCacheClearer(std::function<void()> clearer);

    static bool isIOS_7();
    static QString getDeviceNumber();
    static QString getDeviceOSType();
    static QString GetAppVersion();
    static int deviceScreenInch();
    static QStringList getWaitDOArray();

private:
    static bool logEnabled();
    static void writeLog(const QString& text);
};
