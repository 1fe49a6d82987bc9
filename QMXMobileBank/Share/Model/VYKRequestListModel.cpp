/*
 * Loads a list page by page and hands the outcome to its listeners. refresh and loadMore set the
 * page number and the load-more flag, then sendRequest ends the running request, puts the page
 * into the request info and posts its JSON. The answer comes in through requestFinished or
 * requestFailed, which settle the rows and page number before loadFinish or loadWithError calls
 * the listeners. A listener may destroy the model, so telling them is the last step on these
 * paths.
 */
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"

#include <QStringList>

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/NotificationCenter.h"

#include <algorithm>

VYKRequestListModel::VYKRequestListModel() : responseClass_(responseClassOf<QMXResponseListDO>()) {}

VYKRequestListModel::~VYKRequestListModel()
{
    // Weak pointers go first, so a notification loop still on the stack sees the model as gone.
    weakFactory_.invalidateWeakPtrs();
    // The running request goes with the model, without callbacks.
    requestOfInformation_.reset();
}

void VYKRequestListModel::addDelegate(VYKRequestListModelDelegate* listener)
{
    if (!listener)
        return;
    if (!arrayOfDelegates_)
        arrayOfDelegates_.emplace();
    auto& list = *arrayOfDelegates_;
    // Listeners that are gone make room.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& ref) { return !ref.get(); }), list.end());
    if (std::none_of(list.begin(), list.end(), [&](const auto& ref) { return ref.get() == listener; }))
        list.push_back(listener->listModelDelegateWeakPtr());
}

void VYKRequestListModel::removeDelegate(VYKRequestListModelDelegate* listener)
{
    if (!arrayOfDelegates_ || !listener)
        return;
    auto& list = *arrayOfDelegates_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& ref) { return ref.get() == listener || !ref.get(); }),
               list.end());
}

std::size_t VYKRequestListModel::delegateCount() const
{
    if (!arrayOfDelegates_)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(arrayOfDelegates_->begin(), arrayOfDelegates_->end(), [](const auto& ref) { return ref.get() != nullptr; }));
}

void VYKRequestListModel::refresh()
{
    pageNO_ = 1;
    isLoadmore_ = false;
    hasNomore_ = false;
    sendRequest();
}

void VYKRequestListModel::loadMore()
{
    pageNO_ += 1;
    isLoadmore_ = true;
    sendRequest();
}

void VYKRequestListModel::modelCancleLoad()
{
    isFinished_ = false;
    if (requestOfInformation_)
        requestOfInformation_->cancle();
}

void VYKRequestListModel::sendRequest()
{
    modelCancleLoad();
    QString body = QStringLiteral("");
    if (userInfo_) {
        // The page is set just before the JSON is made, since the body is the request info's text.
        // Without request info, or when it gives no JSON, the POST carries no body.
        userInfo_->setPageNO(static_cast<qint64>(pageNO_));
        userInfo_->setPageSize(static_cast<qint64>(pageSize_));
        body = userInfo_->toJson().value_or(QStringLiteral(""));
    }
    QMXUtil::showLog2(body);
    auto request = QMXHTTPRequest::requestWithURL(urlString_);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setDelegate(this);
    if (!body.isEmpty())
        request->appendPostData(body.toUtf8());
    startRequest(std::move(request));
}

void VYKRequestListModel::startRequest(std::unique_ptr<QMXHTTPRequest> request)
{
    requestOfInformation_ = std::move(request);
    requestOfInformation_->start();
}

void VYKRequestListModel::requestFinished(QMXHTTPRequest* request)
{
    const std::optional<QString> text = request->responseString();
    QMXUtil::showLog2(text.value_or(QString()));

    // The type is lowercased, so "JSON" and "json" select the same parser; with another type or no
    // text, parsed stays an invalid QVariant.
    const QString type = responseClass_.dataType ? responseClass_.dataType().toLower() : QString();
    QVariant parsed;
    if (text && type == QLatin1String("json"))
        parsed = QMXJSON::JSONValue(*text);
    else if (text && type == QLatin1String("xml"))
        parsed = QMXXMLAdditions::XMLValue(*text);

    // When the reply class has no maker or makes nothing, the plain list reply reads the same
    // data, so the code below has an object to ask.
    responseData_ = responseClass_.make ? responseClass_.make(parsed) : nullptr;
    if (!responseData_) {
        responseData_ = std::make_unique<QMXResponseListDO>();
        responseData_->initWithDict(parsed);
    }

    if (responseData_->strCode() == QLatin1String("1")) {
        const QVariantMap dict = parsed.toMap();
        // For act045 a total below 1 posts a notification and ends here: no listener is called,
        // and the rows and total stay as they were.
        const QVariant active = dict.value(QStringLiteral("active"));
        if (active.typeId() == QMetaType::QString && active.toString() == QLatin1String("act045")) {
            const QVariant total =
                dict.value("result").toMap().value("page").toMap().value("TotalNum");
            if (QMXResponseListDO::integerValue(total) < 1) {
                // Sent as this model, so that only its own screen leaves.
                kit::core::NotificationCenter::defaultCenter().post(QStringLiteral("BankofMessage"), this);
                return;
            }
        }
        responseString_ = *text;
        // Clamped before the cast: -1 as an unsigned value would be huge, and the list would never
        // count as complete.
        totleCount_ = static_cast<quint64>(std::max<qint64>(0, responseData_->totalNumber()));
        const QVariantList rows = responseData_->arrayOfResult();
        // Counts from the page number, not from the stored rows. Page 3 of size 8 with 5 rows
        // gives 5 + 2 * 8 = 21, so a total of 21 is reached and one of 22 is not.
        const quint64 loaded = static_cast<quint64>(rows.size()) + (pageNO_ - 1) * pageSize_;
        if (loaded >= totleCount_) {
            hasNomore_ = true;
            QMXUtil::showLog(QStringLiteral("没有更多数据了"));
        }
        if (isLoadmore_ && arrayOfDatas_)
            arrayOfDatas_->append(rows);
        else
            arrayOfDatas_ = rows;
        loadFinish();
        return;
    }

    if (responseData_->strCode().isEmpty())
        responseData_->setStrCode(QString::fromUtf8(kReplyFailedText));
    // Listeners show the server's message, not its status code.
    const QString message =
        responseData_->strMassage().isEmpty() ? QString::fromUtf8(kReplyFailedText) : responseData_->strMassage();
    if (isLoadmore_) {
        // The rows already shown stay; the page that failed is asked for again.
        stepBackAfterFailedLoadMore();
    } else {
        // A refresh the server refused leaves an empty list, unlike requestFailed, which keeps the
        // old rows.
        arrayOfDatas_ = QVariantList();
    }
    loadWithError(message);
}

void VYKRequestListModel::requestFailed(QMXHTTPRequest* request)
{
    QMXUtil::showLog(QStringLiteral("request error ") + (request->error() ? request->error()->description : QString()));
    if (isLoadmore_)
        stepBackAfterFailedLoadMore();
    loadWithError(QString::fromUtf8(kConnectionFailedText));
}

// When page 3 fails the number goes back to 2, and the next loadMore asks for 3 again. It stops at
// 1, so the unsigned number cannot reach 0 here.
void VYKRequestListModel::stepBackAfterFailedLoadMore()
{
    if (pageNO_ > 1)
        pageNO_ -= 1;
}

void VYKRequestListModel::loadFinish()
{
    isFinished_ = true;
    notifyListeners([this](VYKRequestListModelDelegate& listener) { listener.modelFinishLoad(this); });
}

void VYKRequestListModel::loadWithError(const QString& message)
{
    isFinished_ = false;
    notifyListeners([this, &message](VYKRequestListModelDelegate& listener) { listener.modelFailLoad(this, message); });
}

void VYKRequestListModel::notifyListeners(const std::function<void(VYKRequestListModelDelegate&)>& tell)
{
    if (!arrayOfDelegates_)
        return;
    auto self = weakFactory_.getWeakPtr();
    // A copy: listeners may add or remove listeners, or destroy the model.
    const auto listeners = *arrayOfDelegates_;
    for (const auto& ref : listeners) {
        // The copy holds weak pointers, so a listener destroyed by an earlier one is skipped; one
        // merely removed is still told this time.
        if (auto* listener = ref.get())
            tell(*listener);
        if (!self)
            return;
    }
}

// With key "page" and text "2", "list?page=1&size=8" becomes "list?page=2&size=8". A key the query
// lacks is not added.
QString VYKRequestListModel::replacedQueryValue(const QString& url, const QString& key, const QString& text)
{
    const QStringList parts = url.split(QLatin1Char('?'));
    if (parts.size() == 1)
        return url;
    // With two or more "?" only the part before the first one is returned, without a query.
    if (parts.size() > 2)
        return parts.front();
    QStringList pairs = parts[1].split(QLatin1Char('&'));
    for (QString& pair : pairs) {
        // The whole name before "=" is compared, so "page" leaves "pageSize=8" alone; a key given
        // twice is replaced both times.
        if (pair.section(QLatin1Char('='), 0, 0) == key)
            pair = key + QLatin1Char('=') + text;
    }
    return parts[0] + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}
