#pragma once

#include "QMXLibrary/Obj/QMXObject.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Image.h"

#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class View;
}  // namespace kit::ui

// The data of one cell of a scroll grid: title, icon button and the action a
// tap sends with the item. The target is not owned: once it is gone a tap
// does nothing.
class QMXScrollGridItem : public QMXObject {
public:
    using Action = std::function<void(QMXScrollGridItem&)>;

    QMXScrollGridItem();
    ~QMXScrollGridItem() override;

    QMXScrollGridItem(const QString& title, const QString& ID, const kit::ui::Image& image, const QSizeF& size, long tag,
                      bool editable, bool removeable, const QString& url, bool isNeedLogin);
    static std::shared_ptr<QMXScrollGridItem> itemWithTitle(const QString& title, const QString& ID,
                                                            const kit::ui::Image& image, const QSizeF& size, long tag,
                                                            bool editable, bool removeable, const QString& url,
                                                            bool isNeedLogin);

    // `action` is a member of T taking the item.
    template <class T>
    void setTarget(kit::core::WeakPtr<T> target, void (T::*action)(QMXScrollGridItem&))
    {
        action_ = [target, action](QMXScrollGridItem& item) {
            if (T* t = target.get())
                (t->*action)(item);
        };
    }
    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Sends the action when there is one.
    void perform();

    // The description of userInfo.
    QString description() const;

    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    const kit::ui::Image& image() const { return image_; }
    void setImage(const kit::ui::Image& i) { image_ = i; }
    const QString& imageURL() const { return imageURL_; }
    void setImageURL(const QString& u) { imageURL_ = u; }
    const QString& strID() const { return strID_; }
    void setStrID(const QString& s) { strID_ = s; }
    const QString& title() const { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    const QString& strUrl() const { return strUrl_; }
    void setStrUrl(const QString& u) { strUrl_ = u; }
    const QSizeF& imageSize() const { return imageSize_; }
    void setImageSize(const QSizeF& s) { imageSize_ = s; }
    const QVariant& userInfo() const { return userInfo_; }
    void setUserInfo(const QVariant& v) { userInfo_ = v; }
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isRemoveable() const { return removeable_; }
    void setRemoveable(bool r) { removeable_ = r; }
    bool isNeedLogin() const { return needLogin_; }
    void setNeedLogin(bool n) { needLogin_ = n; }

    // The button the cell view shows instead of its own. The item holds it
    // until a cell view takes it; after that it only points at it.
    kit::ui::Button* customButton() const;
    void setCustomButton(std::unique_ptr<kit::ui::Button> button);
    std::unique_ptr<kit::ui::Button> takeCustomButton();

    QVariantMap toDict() const override;

private:
    Action action_;
    long tag_ = 0;
    kit::ui::Image image_;
    QString imageURL_;
    QString strID_;
    QString title_;
    QString strUrl_;
    QSizeF imageSize_;
    QVariant userInfo_;
    bool editable_ = false;
    bool removeable_ = false;
    bool needLogin_ = false;
    std::unique_ptr<kit::ui::Button> ownedButton_;
    kit::core::WeakPtr<kit::ui::View> button_;
};
