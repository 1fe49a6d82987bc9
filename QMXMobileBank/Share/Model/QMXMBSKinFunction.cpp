/*
 * Fills the skin record with its fixed default image names; names given through the setters last
 * until initImg() runs again.
 */
#include "QMXMobileBank/Share/Model/QMXMBSKinFunction.h"

QMXMBSKinFunction::QMXMBSKinFunction(const QVariantMap& /*dic*/)
{
    initImg();
}

void QMXMBSKinFunction::initImg()
{
    bgName_ = QStringLiteral("bj.png");
    maintopbg_ = QStringLiteral("title_bj.png");
    logoName_ = QStringLiteral("logo.png");
    tabBarName_ = QStringLiteral("bottom_titbar.png");
    // Menu images come in pairs, the "_down" name being the "_up" name with "_cur" before the
    // extension.
    menuItem1_up_ = QStringLiteral("icon_love.png");
    menuItem1_down_ = QStringLiteral("icon_love_cur.png");
    menuItem2_up_ = QStringLiteral("icon_@.png");
    menuItem2_down_ = QStringLiteral("icon_@_cur.png");
    menuItem3_up_ = QStringLiteral("icon_phone.png");
    menuItem3_down_ = QStringLiteral("icon_phone_cur.png");
    setBtnName_ = QStringLiteral("icon_user.png");
}
