#pragma once

#include "QMXLibrary/View/QMXView.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace kit::ui {
class TextField;
}

// Stand-in for the product sheet until the branch search lands: the same
// interface; it keeps what it was filled with and runs its callbacks when
// confirm() or close() is called, without the sheet's look.
class shoppingAlert : public QMXView {
public:
    using FinishBlock = std::function<void(const QVariantMap& result)>;
    using CloseBlock = std::function<void()>;
    static constexpr double kHeight = 300;

    // The first object of the interface file "shoppingAlert".
    static std::unique_ptr<shoppingAlert> loadFromNib();
    shoppingAlert();
    QString className() const override { return QStringLiteral("shoppingAlert"); }

    kit::ui::TextField* numtextFiled() const { return numtextFiled_; }
    void initScrollView(const QVariantMap& product);
    const QVariantMap& product() const { return product_; }
    void setSAlertFinsih(FinishBlock block) { finish_ = std::move(block); }
    void setSAClose(CloseBlock block) { close_ = std::move(block); }
    void confirm();
    void close();

private:
    kit::ui::TextField* numtextFiled_ = nullptr;
    QVariantMap product_;
    FinishBlock finish_;
    CloseBlock close_;
};
