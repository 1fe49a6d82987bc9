#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/VYKQueryInfoListModel.h"

#include <QStringList>
#include <QUrl>

void VYKQueryInfoListModel::sendRequest()
{
    modelCancleLoad();
    QString url = setValue(QString::number(pageNO()), QStringLiteral("pageNum"), urlString());
    url = setValue(QString::number(pageSize()), QStringLiteral("pageSize"), url);
    // Escapes what is not already URL text; "%", "?", "&" and "=" stay.
    const QString escaped =
        QString::fromLatin1(QUrl::toPercentEncoding(url, QByteArrayLiteral(":/?&=%#+;,@!$'()*[]~")));
    auto request = QMXHTTPRequest::requestWithURL(escaped);
    request->setRequestMethod(QStringLiteral("GET"));
    request->setDelegate(this);
    startRequest(std::move(request));
}

QString VYKQueryInfoListModel::setValue(const QString& value, const QString& key, const QString& url)
{
    const QStringList parts = url.split(QLatin1Char('?'));
    if (parts.size() == 1)
        return url;
    if (parts.size() > 2)
        return parts.front();
    QStringList pairs = parts[1].split(QLatin1Char('&'));
    for (QString& pair : pairs) {
        if (pair.section(QLatin1Char('='), 0, 0) == key)
            pair = key + QLatin1Char('=') + value;
    }
    return parts[0] + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}
