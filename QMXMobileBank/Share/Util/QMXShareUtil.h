#pragma once

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace kit::ui {
class View;
}

// The application's own class-level helpers.
class QMXShareUtil : public QMXUtil {
public:
    // --- server address -------------------------------------------------
    // The production base, "/", and the path as given (no escaping); the
    // base alone for a null path.
    static QString getServerURL(const QString& path);
    // "" for a path that is absent, empty or not a text; else as getServerURL.
    static QString getPublicServerURL(const QVariant& path);
    static void setAppIPConfig(const QVariant& config);
    static QVariant getIPConfig();
    static void setAppPublicIPConfig(const QVariant& config);
    static QVariant getPublicIPConfig();

    // --- amount fields --------------------------------------------------
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
    };
    // The edit filter's verdict: apply the change as typed, or not; when the
    // filter rewrote the field, the field's new text.
    struct FieldEdit {
        bool apply = false;
        std::optional<QString> rewrittenText;
    };
    // Groups thousands while the user types an amount.
    static FieldEdit textFieldFormate(const QString& fieldText, Range range, const QString& replacement,
                                      unsigned maxLen, unsigned maxDecLen, const QString& allowCharacters);
    // "1234567" -> "1,234,567", then the decimals appended.
    static QString groupDigits(const QString& integerDigits, const QString& decimals = QString());

    // --- masks and dates --------------------------------------------------
    static QString maskString(const QString& text);
    static QString maskStringLast(const QString& text);
    // "农历" with the lunar month and day names.
    static QString getChineseCalendarWithDate(const QDateTime& date);

    // --- the slide-in message at the top of the screen ----------------------
    static std::unique_ptr<kit::ui::View> messageViewWithTitle(const QString& title);
    static void showMessageWithTitle(const QString& title);
    static void finshShowMessages();

    // --- session and network --------------------------------------------
    static std::shared_ptr<QMXLoginSession> getAppLoginSession();
    static void setSession(std::shared_ptr<QMXLoginSession> session);
    static bool checkLogin();

    enum class NetworkType { NotReachable, WiFi, Cellular };
    static NetworkType currntNetworkType();
};
