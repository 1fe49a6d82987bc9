/*
 * Records the registered key and the connected channels in two parallel lists, matched by index.
 */
#include "QMXMobileBank/QMXMobileBank/Platform/QMXShareKit.h"

QMXShareKit& QMXShareKit::shared()
{
    static QMXShareKit kit;
    return kit;
}

void QMXShareKit::registerApp(const QString& appKey)
{
    appKey_ = appKey;
}

void QMXShareKit::connectSMS()
{
    channels_ << QStringLiteral("SMS");
    // SMS has no key, but an empty entry keeps both lists aligned.
    keys_ << QString();
}

void QMXShareKit::connectWeChat(const QString& appId)
{
    channels_ << QStringLiteral("WeChat");
    keys_ << appId;
}

void QMXShareKit::connectQQ(const QString& appKey)
{
    channels_ << QStringLiteral("QQ");
    keys_ << appKey;
}

// Gives the first match if a channel was connected twice, and "" for an unknown one.
QString QMXShareKit::channelKey(const QString& channel) const
{
    const qsizetype i = channels_.indexOf(channel);
    return i < 0 ? QString() : keys_.at(i);
}

void QMXShareKit::resetForTesting()
{
    appKey_.clear();
    channels_.clear();
    keys_.clear();
}
