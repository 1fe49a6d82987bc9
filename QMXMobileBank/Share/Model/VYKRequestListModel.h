#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXRequestListInfo.h"
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModelDelegate.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One paged list from the server: sends the page request, reads the reply
// into the screen's reply class, keeps the rows loaded so far, decides when
// the list is complete and tells every listener (not owned; a listener that
// is gone is skipped). Main thread only.
class VYKRequestListModel : public QMXHTTPRequestDelegate {
public:
    // A reply class: its data type ("json" / "xml") and how to read a reply.
    struct ResponseClass {
        std::function<QString()> dataType;
        std::function<std::unique_ptr<QMXResponseListDO>(const QVariant& reply)> make;
    };
    template <typename T>
    static ResponseClass responseClassOf()
    {
        return {[] { return T::dataType(); }, [](const QVariant& reply) {
                    auto object = std::make_unique<T>();
                    object->initWithDict(reply);
                    return std::unique_ptr<QMXResponseListDO>(std::move(object));
                }};
    }

    static constexpr const char* kConnectionFailedText = "连接服务器异常,请检查网络连接";
    static constexpr const char* kReplyFailedText = "数据返回失败，请稍后重试...";

    VYKRequestListModel();
    ~VYKRequestListModel() override;
    VYKRequestListModel(const VYKRequestListModel&) = delete;
    VYKRequestListModel& operator=(const VYKRequestListModel&) = delete;

    void addDelegate(VYKRequestListModelDelegate* listener);
    void removeDelegate(VYKRequestListModelDelegate* listener);
    // Live listeners, in the order they were added.
    std::size_t delegateCount() const;

    void refresh();
    void loadMore();
    // Ends the running page request without any callback.
    void modelCancleLoad();
    virtual void sendRequest();

    void requestFinished(QMXHTTPRequest* request) override;
    void requestFailed(QMXHTTPRequest* request) override;

    void loadFinish();
    void loadWithError(const QString& message);

    quint64 pageSize() const { return pageSize_; }
    void setPageSize(quint64 v) { pageSize_ = v; }
    quint64 pageNO() const { return pageNO_; }
    void setPageNO(quint64 v) { pageNO_ = v; }
    const QString& urlString() const { return urlString_; }
    void setUrlString(const QString& v) { urlString_ = v; }
    QMXHTTPRequest* requestOfInformation() const { return requestOfInformation_.get(); }
    const ResponseClass& responseClass() const { return responseClass_; }
    void setResponseClass(ResponseClass c) { responseClass_ = std::move(c); }
    const QMXResponseListDO* responseData() const { return responseData_.get(); }
    const std::shared_ptr<QMXRequestListInfo>& userInfo() const { return userInfo_; }
    void setUserInfo(std::shared_ptr<QMXRequestListInfo> v) { userInfo_ = std::move(v); }
    const QString& responseString() const { return responseString_; }
    bool isFinished() const { return isFinished_; }
    quint64 totleCount() const { return totleCount_; }
    bool isLoadmore() const { return isLoadmore_; }
    void setIsLoadmore(bool v) { isLoadmore_ = v; }
    bool hasNomore() const { return hasNomore_; }
    void setHasNomore(bool v) { hasNomore_ = v; }
    const std::optional<QVariantList>& arrayOfDatas() const { return arrayOfDatas_; }
    void setArrayOfDatas(std::optional<QVariantList> v) { arrayOfDatas_ = std::move(v); }

    // The URL with the query value of `key` replaced by `text` (already URL
    // text); a URL without a query, or with more than one "?", as the
    // list screens' setValue has it.
    static QString replacedQueryValue(const QString& url, const QString& key, const QString& text);

protected:
    // Replaces the page request (the previous one was cancelled) and starts it.
    void startRequest(std::unique_ptr<QMXHTTPRequest> request);

private:
    // A failed load-more asked for a page that did not come: ask for it again next time.
    void stepBackAfterFailedLoadMore();
    // Tells each listener in turn; stops once one of them destroys the model.
    void notifyListeners(const std::function<void(VYKRequestListModelDelegate&)>& tell);

    quint64 pageSize_ = 8;
    quint64 pageNO_ = 1;
    QString urlString_;
    std::unique_ptr<QMXHTTPRequest> requestOfInformation_;
    ResponseClass responseClass_;
    std::unique_ptr<QMXResponseListDO> responseData_;
    std::shared_ptr<QMXRequestListInfo> userInfo_;
    QString responseString_;
    bool isFinished_ = false;
    std::optional<std::vector<kit::core::WeakPtr<VYKRequestListModelDelegate>>> arrayOfDelegates_;
    quint64 totleCount_ = 0;
    bool isLoadmore_ = false;
    bool hasNomore_ = false;
    std::optional<QVariantList> arrayOfDatas_;
    kit::core::WeakPtrFactory<VYKRequestListModel> weakFactory_{this};
};
