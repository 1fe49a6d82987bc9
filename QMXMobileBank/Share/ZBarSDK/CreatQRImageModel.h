#pragma once

#include "QMXLibrary/Obj/QMXObject.h"
#include "QMXMobileBank/Share/ZBarSDK/QRImageDO.h"

#include <QImage>
#include <QString>

#include <optional>

// Makes the QR pictures the client shows and saves (account name card, cash
// order): the bare code at level H, then a centre logo with the amount and,
// for the cash order, a status stamp in the top-left corner. One maker per
// picture; the bare code and the logo are kept and reused if it composes again.
class CreatQRImageModel : public QMXObject {
public:
    // Side of the bare code picture, in pixels.
    static constexpr int kQRImageSize = 250;

    CreatQRImageModel() = default;
    explicit CreatQRImageModel(const QRImageDO& qrData);  // initWithQRData

    const QRImageDO& qrDataModel() const { return qrDataModel_; }
    void setQrDataModel(const QRImageDO& v) { qrDataModel_ = v; }
    const QImage& qrImageDefault() const { return qrImageDefault_; }
    void setQrImageDefault(const QImage& v) { qrImageDefault_ = v; }
    const QImage& qrMidLogo() const { return qrMidLogo_; }
    void setQrMidLogo(const QImage& v) { qrMidLogo_ = v; }
    const QImage& qrUsingStatus() const { return qrUsingStatus_; }
    void setQrUsingStatus(const QImage& v) { qrUsingStatus_ = v; }
    const QImage& qrCustomImage() const { return qrCustomImage_; }
    void setQrCustomImage(const QImage& v) { qrCustomImage_ = v; }

    // Encodes a non-empty text into qrImageDefault; an empty text, or one too
    // long for any QR version, changes nothing.
    void creatQRImageByData(const QString& text);
    void creatDefaultQRimage();

    // The four compositions; each leaves its result in qrCustomImage (null
    // when there is no code to draw).
    void creatCustomQRimage();
    void creatCustomQRimageWithUsingStatus();
    void creatCustomQRimageNoStr();
    void creatCustomQRimageForNameCard();

    // Code with the amount logo (amount followed by 元) at the centre.
    QImage combineQrImage(const QImage& code, const QImage& logo) const;
    // As above plus the stamp at half its size in the top-left corner. The
    // logo is always the maker's own qrMidLogo; the argument is not read.
    QImage combineQrImage(const QImage& code, const QImage& logo, const QImage& usingStatus) const;
    // As combineQrImage(code, logo) but the amount without unit.
    QImage combineQrNameCardImage(const QImage& code, const QImage& logo) const;
    // The logo unchanged, 80 points, no text.
    QImage combineQrImageNoStr(const QImage& code, const QImage& logo) const;

    // A copy of the image with the text (plus 元 when needUnite) written in
    // red near its bottom-left corner; null when the image or text is missing
    // (or when there is no GUI application, whose fonts the text needs).
    static QImage writeStringToImage(const QImage& image, const std::optional<QString>& text, bool needUnite);

    // Renders a module matrix (side n, lowest bit of each byte = dark) the
    // maker's way: whole-pixel modules of floor(size / n), opaque black and
    // white, the leftover pixels transparent around it. Null on bad input.
    static QImage renderModules(const unsigned char* modules, int n, int size);

    QVariantMap toDict() const override;

private:
    void ensureDefaultImage();
    void ensureMidLogo(const char* resourceName);
    QImage composeWithAmount(const QImage& code, const QImage& logo, bool needUnite) const;

    QRImageDO qrDataModel_;
    QImage qrImageDefault_;
    QImage qrMidLogo_;
    QImage qrUsingStatus_;
    QImage qrCustomImage_;
};
