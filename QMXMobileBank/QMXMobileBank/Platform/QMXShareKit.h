#pragma once

#include <QString>
#include <QStringList>

// The sharing SDK in small: registered with its application key, then its
// channels connected one by one. It reports nothing, as the SDK does.
class QMXShareKit {
public:
    static QMXShareKit& shared();

    void registerApp(const QString& appKey);
    void connectSMS();
    void connectWeChat(const QString& appId);
    void connectQQ(const QString& appKey);

    const QString& appKey() const { return appKey_; }
    // "SMS", "WeChat", "QQ" in the order connected.
    const QStringList& channels() const { return channels_; }
    QString channelKey(const QString& channel) const;
    void resetForTesting();

private:
    QString appKey_;
    QStringList channels_;
    QStringList keys_;
};
