#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace kit::ui {
class Button;
class TextField;
}  // namespace kit::ui

// The secure keyboard's view: one of five keyboards (0 password with letter,
// digit and symbol pads, 1 digits, 2 amount, 3 letters, 4 symbols) at a
// screen width of 320, 375 or 414 points. Every key of the text keyboards
// goes to the password holder (keyboardencrypt). Masked (`isEncrypt` off,
// password fields): the field, the callbacks and the memory see one "*" per
// key, and confirm hands over the enciphered record. Plain (`isEncrypt` on,
// code fields a page reads as typed): they see the key titles, and confirm
// hands over the typed text. The amount keyboard works on `gold` alone.
// Main thread only.
class KembleView : public kit::ui::View {
public:
    // (length, text): one "*" or a digit, the text after a delete, the result.
    using Block = std::function<void(long length, const QString& text)>;

    enum Type { Password = 0, Number = 1, Amount = 2, Letter = 3, Symbol = 4 };

    // `keyBoardStyle` is accepted and has no effect; `isEncrypt` on is plain mode.
    KembleView(const QRectF& frame, double size, bool keyBoardStyle, bool isRandomLetter, bool isRandomNumber,
               bool isRandomSpecial, bool isEncrypt, int maxLen, int minLen, bool highlighted, const QString& time,
               int tp, int showStyle);
    ~KembleView() override;
    QString className() const override { return QStringLiteral("KembleView"); }

    void cilck(Block block) { cilckBlock_ = std::move(block); }
    void cancle(Block block) { cancleBlock_ = std::move(block); }
    void returnKey(Block block) { returnBlock_ = std::move(block); }

    // Confirm: the record (or the completed amount) to the result block, at
    // most once between two beginEntry calls.
    void jiami();
    // New layouts on the pads shown (after a confirm).
    void fanhuisuiji();
    // The close control: the entry is dropped, nothing is handed over, the
    // view slides out.
    void cancelBtn();
    // A new entry (the controller's show): an empty field, mask and buffer,
    // and the result block armed again.
    void beginEntry();

    void setTimeStr(const QString& time) { timeStr_ = time; }
    QString timeStr() const { return timeStr_; }
    QString password() const { return password_; }
    void setPassword(const QString& p) { password_ = p; }
    QString gold() const { return gold_; }
    void setGold(const QString& g) { gold_ = g; }
    kit::ui::TextField* inputfield() const { return inputfield_; }

    int type() const { return type_; }
    // The limits as built: the maximum the keys accept, the minimum kept for callers.
    int maxLength() const { return max_; }
    int minLength() const { return min_; }
    bool encrypt() const { return encrypt_; }
    bool isCapital() const { return cap_; }
    double builtWidth() const { return w_; }

    static QColor colorWithR(int r, int g, int b, double alpha);
    static QString passwordAndoriginallength(const QString& s) { return s; }

    kit::core::WeakPtr<KembleView> weak() { return weakFactory_.getWeakPtr(); }

private:
    enum class PadKind { Letters, Digits, Symbols };
    struct Pad {
        View* view = nullptr;
        std::vector<kit::core::Subscription> targets;
    };

    // Construction.
    void build(int width);
    void buildFirstFrame375();
    void buildFrame(int wi, bool singlePad);
    void buildField(const QRectF& frame, View* parent, bool fromPasskey);
    void addCloseArea(View* parent, const QRectF& frame);
    void buildPad(PadKind kind, int wi);
    void buildMoneyKeyboard(int wi);
    void removePad(PadKind kind);
    Pad& pad(PadKind kind);
    void title(PadKind kind);
    void titleCapitals();

    // Keys.
    kit::ui::Button* addKey(View* parent, const QRectF& frame, long tag, const QString& image, bool dims,
                            std::vector<kit::core::Subscription>& targets);
    void addLongPressClear(kit::ui::Button* key);
    void characterKey(long tag, int code);
    void functionKey(long tag);
    void shift();
    void switchTo(PadKind kind);
    void btnLong();
    void confirmAndClose();
    void appendMask(const QString& shown);
    // What a key adds to the field: its title in plain mode, else "*".
    QString shownFor(long tag);

    // Amount keyboard.
    void moneybtn(const QString& digit);
    void dio();
    void shanchu();
    void confirmAmount();

    void confirmText();

    Block cilckBlock_;
    Block cancleBlock_;
    Block returnBlock_;
    QString maxLen_;
    QString minLen_;
    Pad lowView_;
    Pad numView_;
    Pad punView_;
    std::vector<kit::core::Subscription> frameTargets_;
    bool cap_ = false;
    double w_ = 0;
    bool isHighlighted_ = false;
    bool randomLetter_ = false;
    bool randomNumber_ = false;
    bool randomSpecial_ = false;
    bool encrypt_ = false;
    bool dio_ = false;
    bool moneybtn_ = false;
    bool handedOver_ = false;
    int type_ = 0;
    int showStyal_ = 0;
    int max_ = 0;
    int min_ = 0;
    kit::ui::TextField* inputfield_ = nullptr;
    QString gold_;
    QString password_;
    QString timeStr_;
    kit::core::WeakPtrFactory<KembleView> weakFactory_{this};
};
