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
    return replacedQueryValue(url, key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
}
