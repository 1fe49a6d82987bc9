#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"

#include <QStringList>
#include <QUrl>

void VYKSearchBranchListModel::sendRequest()
{
    modelCancleLoad();
    QString url = urlString();
    url = setValue(QString::number(pageNO()), QStringLiteral("pageNo"), url);
    url = setValue(QString::number(pageSize()), QStringLiteral("pageSize"), url);
    // The screen encoded each value as it built the query, so the URL is
    // sent as it stands: escaping it whole again would mangle those values.
    auto request = QMXHTTPRequest::requestWithURL(url);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setDelegate(this);
    startRequest(std::move(request));
}

QString VYKSearchBranchListModel::setValue(const QString& value, const QString& key, const QString& url)
{
    const QStringList parts = url.split(QLatin1Char('?'));
    if (parts.size() == 1)
        return url;
    if (parts.size() > 2)
        return parts.front();
    QStringList pairs = parts[1].split(QLatin1Char('&'));
    for (QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? pair : pair.left(eq);
        if (name == key)
            pair = key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return parts[0] + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}
