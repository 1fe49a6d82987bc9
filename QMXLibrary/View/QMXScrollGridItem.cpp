/*
 * Holds what one grid cell shows and does: its texts, image, flags, action and an optional
 * ready-made button. The button starts out owned by the item and can be handed over once, after
 * which the item keeps just a weak link to it.
 */
#include "QMXLibrary/View/QMXScrollGridItem.h"

#include "kit/ui/Button.h"

#include <QDebug>

QMXScrollGridItem::QMXScrollGridItem() = default;
QMXScrollGridItem::~QMXScrollGridItem() = default;

QMXScrollGridItem::QMXScrollGridItem(const QString& title, const QString& ID, const kit::ui::Image& image,
                                     const QSizeF& size, long tag, bool editable, bool removeable, const QString& url,
                                     bool isNeedLogin)
    : tag_(tag), image_(image), strID_(ID), title_(title), strUrl_(url), imageSize_(size), editable_(editable),
      removeable_(removeable), needLogin_(isNeedLogin)
{
}

std::shared_ptr<QMXScrollGridItem> QMXScrollGridItem::itemWithTitle(const QString& title, const QString& ID,
                                                                    const kit::ui::Image& image, const QSizeF& size,
                                                                    long tag, bool editable, bool removeable,
                                                                    const QString& url, bool isNeedLogin)
{
    return std::make_shared<QMXScrollGridItem>(title, ID, image, size, tag, editable, removeable, url, isNeedLogin);
}

void QMXScrollGridItem::perform()
{
    if (action_) {
        // The action may replace the item's action (or the item): run a copy.
        Action action = action_;
        action(*this);
    }
}

QString QMXScrollGridItem::description() const
{
    QString text;
    // The temporary stream ends with this statement, so the text is complete before it is
    // returned.
    QDebug(&text).noquote() << userInfo_;
    return text;
}

kit::ui::Button* QMXScrollGridItem::customButton() const
{
    // After takeCustomButton the weak link answers instead, and it gives null once the button's
    // new owner has destroyed it.
    if (ownedButton_)
        return ownedButton_.get();
    return static_cast<kit::ui::Button*>(button_.get());
}

void QMXScrollGridItem::setCustomButton(std::unique_ptr<kit::ui::Button> button)
{
    // The weak link must be taken before the move empties `button`. Passing null clears both
    // members.
    button_ = button ? button->weak() : kit::core::WeakPtr<kit::ui::View>();
    ownedButton_ = std::move(button);
}

std::unique_ptr<kit::ui::Button> QMXScrollGridItem::takeCustomButton()
{
    // A second call returns null, while customButton still finds the button through the weak link.
    return std::move(ownedButton_);
}

QVariantMap QMXScrollGridItem::toDict() const
{
    // The image, its size, the flags, the action and the button are left out. The tag is widened
    // because QVariant has no constructor for long.
    QVariantMap dict;
    putField(dict, QStringLiteral("_tag"), static_cast<qlonglong>(tag_));
    putField(dict, QStringLiteral("_imageURL"), imageURL_);
    putField(dict, QStringLiteral("_strID"), strID_);
    putField(dict, QStringLiteral("_title"), title_);
    putField(dict, QStringLiteral("_strUrl"), strUrl_);
    putField(dict, QStringLiteral("_userInfo"), userInfo_);
    return dict;
}
