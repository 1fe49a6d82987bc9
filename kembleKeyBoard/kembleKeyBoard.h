#pragma once

#include "kembleKeyBoard/KembleView.h"

#include "kit/core/WeakPtr.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kit::ui {
class TextField;
}

// The secure keyboard's controller: holds the settings of the next keyboard,
// builds its view, slides it in at the lower edge of the screen and out again
// (animations on kit's clock). It does no encryption: the view's confirm runs
// the password holder. Main thread only.
class kembleKeyBoard {
public:
    kembleKeyBoard();
    ~kembleKeyBoard();
    kembleKeyBoard(const kembleKeyBoard&) = delete;
    kembleKeyBoard& operator=(const kembleKeyBoard&) = delete;

    static constexpr double kAnimationDuration = 3.25;

    int maxLen() const { return maxLen_; }
    void setMaxLen(int v) { maxLen_ = v; }
    int minLen() const { return minLen_; }
    void setMinLen(int v) { minLen_ = v; }
    int keyboardtyp() const { return keyboardtyp_; }
    void setKeyboardtyp(int v) { keyboardtyp_ = v; }
    int showStyal() const { return showStyal_; }
    void setShowStyal(int v) { showStyal_ = v; }
    bool randomLetter() const { return randomLetter_; }
    void setRandomLetter(bool v) { randomLetter_ = v; }
    bool randomNumber() const { return randomNumber_; }
    void setRandomNumber(bool v) { randomNumber_ = v; }
    bool randomSpecial() const { return randomSpecial_; }
    void setRandomSpecial(bool v) { randomSpecial_ = v; }
    bool encrypt() const { return encrypt_; }
    void setEncrypt(bool v) { encrypt_ = v; }
    bool needHighlighted() const { return needHighlighted_; }
    void setNeedHighlighted(bool v) { needHighlighted_ = v; }
    QString time() const { return time_; }
    void setTime(const QString& t) { time_ = t; }

    // A new view from the settings; the former one is let go (it stays where
    // its caller put it). Until the caller takes it, the controller owns it.
    void initKembleKeboard();
    // The view made last; none once it is gone.
    KembleView* myKeyboardView() const { return view_.get(); }
    // Hands the new view over for the caller's view tree; none after the first call.
    std::unique_ptr<KembleView> takeKeyboardView() { return std::move(owned_); }

    // Presets the amount keyboard; nothing without a view.
    void setDefaultValue(const QString& amount);
    // A new entry on the view, slid in at the lower edge of the screen.
    void show1(KembleView* view);
    // The same with the higher frames.
    void show2(KembleView* view);
    void dissMissSystemKeyboard();
    // The fields (not owned) whose system keyboard gives way on show.
    void addTextfield(const std::vector<kit::ui::TextField*>& fields);

    // Slides the view below the screen without confirming.
    static void dissMiss(KembleView* view);
    // Slides it out, then confirms (the result block gets the result).
    static void dissMisskeyboard(KembleView* view);
    // The last confirm's result and length (fewer entries when missing).
    static QStringList getPasswordAndLength();

private:
    void show(KembleView* view, bool higher);

    int maxLen_ = 40;
    int minLen_ = 8;
    int keyboardtyp_ = 0;
    int showStyal_ = 0;
    bool randomLetter_ = false;
    bool randomNumber_ = false;
    bool randomSpecial_ = false;
    bool encrypt_ = false;
    bool needHighlighted_ = false;
    QString time_;
    std::vector<kit::core::WeakPtr<kit::ui::View>> arr_;
    std::unique_ptr<KembleView> owned_;
    kit::core::WeakPtr<KembleView> view_;
};
