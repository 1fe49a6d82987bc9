/*
 * Sends one page of the list as a GET, with the paging values written into the stored URL's query.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/VYKQueryInfoListModel.h"

#include <QStringList>
#include <QUrl>

void VYKQueryInfoListModel::sendRequest()
{
    // An earlier request is cancelled before the new one starts.
    modelCancleLoad();
    // For page 3, "pageNum=1" becomes "pageNum=3"; urlString() itself is left as it was.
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
    return replacedQueryValue(url, key, value);
}
