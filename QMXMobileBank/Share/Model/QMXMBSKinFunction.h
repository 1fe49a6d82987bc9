#pragma once

#include <QString>
#include <QVariantMap>

// The skin record: image names for the main parts of the interface, a
// configuration point (the screens name their images themselves).
class QMXMBSKinFunction {
public:
    QMXMBSKinFunction() { initImg(); }
    // Declared for a skin given as a dictionary; its keys are not fixed, so
    // it changes nothing.
    explicit QMXMBSKinFunction(const QVariantMap& dic);

    // Back to the default names.
    void initImg();

    const QString& getbackgroundImgName() const { return bgName_; }
    const QString& gettopImgName() const { return maintopbg_; }
    const QString& getlogoImgName() const { return logoName_; }
    const QString& getTabBarImgName() const { return tabBarName_; }
    const QString& getMenuItem1ImgName() const { return menuItem1_up_; }
    const QString& getMenuItem1dwonImgName() const { return menuItem1_down_; }
    const QString& getMenuItem2ImgName() const { return menuItem2_up_; }
    const QString& getMenuItem2dwonImgName() const { return menuItem2_down_; }
    const QString& getMenuItem3ImgName() const { return menuItem3_up_; }
    const QString& getMenuItem3dwonImgName() const { return menuItem3_down_; }
    const QString& getsetbtnImgName() const { return setBtnName_; }

    void setBgName(const QString& v) { bgName_ = v; }
    void setMaintopbg(const QString& v) { maintopbg_ = v; }
    void setLogoName(const QString& v) { logoName_ = v; }
    void setTabBarName(const QString& v) { tabBarName_ = v; }
    void setMenuItem1_up(const QString& v) { menuItem1_up_ = v; }
    void setMenuItem1_down(const QString& v) { menuItem1_down_ = v; }
    void setMenuItem2_up(const QString& v) { menuItem2_up_ = v; }
    void setMenuItem2_down(const QString& v) { menuItem2_down_ = v; }
    void setMenuItem3_up(const QString& v) { menuItem3_up_ = v; }
    void setMenuItem3_down(const QString& v) { menuItem3_down_ = v; }
    void setSetBtnName(const QString& v) { setBtnName_ = v; }

private:
    QString bgName_;
    QString maintopbg_;
    QString logoName_;
    QString tabBarName_;
    QString menuItem1_up_;
    QString menuItem1_down_;
    QString menuItem2_up_;
    QString menuItem2_down_;
    QString menuItem3_up_;
    QString menuItem3_down_;
    QString setBtnName_;
};
