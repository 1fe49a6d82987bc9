#pragma once

#include <QWidget>

class QLabel;

namespace keysim {

class KeySim;

// The key's face for a person at the demo: its little display (the text the
// phone asked it to show) and its two buttons. Every button wait of the card
// stays undecided until one of them is pressed (or Return / Escape is typed).
class KeyWindow : public QWidget {
public:
    explicit KeyWindow(KeySim& sim, QWidget* parent = nullptr);

    // The card's first wait is held for the buttons; call before the key answers.
    static void holdForButtons(KeySim& sim);

    // Any thread: a trace line of the key; "show:" lines reach the display.
    void traceLine(const QString& line);

private:
    void decide(bool confirm);

    KeySim& sim_;
    QLabel* display_ = nullptr;
    QLabel* state_ = nullptr;
};

}  // namespace keysim
