#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>

#include <optional>

// Input of the QR picture maker: the text to encode and the amount written on
// the centre logo.
class QRImageDO : public QMXObject {
public:
    const QString& qrServiceId() const { return qrServiceId_; }
    void setQrServiceId(const QString& v) { qrServiceId_ = v; }

    // Absent (not merely empty) leaves the centre logo out of the picture.
    const std::optional<QString>& qrAmount() const { return qrAmount_; }
    void setQrAmount(const std::optional<QString>& v) { qrAmount_ = v; }

    QVariantMap toDict() const override;

private:
    QString qrServiceId_;
    std::optional<QString> qrAmount_;
};
