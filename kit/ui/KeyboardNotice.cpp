/*
 * Posts the show and hide notices with the keyboard height in their user info, and reads that
 * height back under the same key.
 */
#include "kit/ui/KeyboardNotice.h"

#include "kit/core/NotificationCenter.h"

namespace kit::ui {

void KeyboardNotice::postWillShow()
{
    core::NotificationCenter::defaultCenter().post(QString::fromLatin1(kWillShow), nullptr,
                                                   {{QString::fromLatin1(kEndHeightKey), kHeight}});
}

void KeyboardNotice::postWillHide()
{
    // Hiding carries the full height too, not 0, so a listener must tell the two notices apart by
    // name.
    core::NotificationCenter::defaultCenter().post(QString::fromLatin1(kWillHide), nullptr,
                                                   {{QString::fromLatin1(kEndHeightKey), kHeight}});
}

double KeyboardNotice::endHeight(const QVariantMap& userInfo)
{
    bool ok = false;
    const double h = userInfo.value(QString::fromLatin1(kEndHeightKey)).toDouble(&ok);
    // A missing or non-numeric entry fails the conversion and gives 0, as does a negative height.
    return ok && h > 0 ? h : 0;
}

}  // namespace kit::ui
