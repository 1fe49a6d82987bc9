#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The alert a page asks for (command 05).
class VYKAlertDO {
public:
    VYKAlertDO() = default;
    // Anything but a dictionary reads as one without keys.
    explicit VYKAlertDO(const QVariant& dict) { initWithAlertDict(dict); }
    void initWithAlertDict(const QVariant& dict);

    const QString& title() const { return title_; }
    const QString& msg() const { return msg_; }
    // Two buttons: only the text "true" under "two_btn".
    bool okBtn() const { return okBtn_; }
    const QString& okTitle() const { return okTitle_; }
    const QString& okFunc() const { return okFunc_; }
    bool cancelBtn() const { return cancelBtn_; }
    // None without okBtn.
    const std::optional<QString>& cancelTitle() const { return cancelTitle_; }
    const std::optional<QString>& cancelFunc() const { return cancelFunc_; }
    const QString& detailAlignment() const { return detailAlignment_; }
    const std::optional<QString>& detailData() const { return detailData_; }

private:
    QString title_;
    QString msg_;
    bool okBtn_ = false;
    QString okTitle_;
    QString okFunc_;
    bool cancelBtn_ = false;
    std::optional<QString> cancelTitle_;
    std::optional<QString> cancelFunc_;
    QString detailAlignment_;
    std::optional<QString> detailData_;
};
