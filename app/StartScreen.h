#pragma once

#include "kit/ui/ViewController.h"

namespace kit::ui {
class Label;
}

// The first screen while the shell's tabs are not there yet: the bank's
// slogan, the server the client talks to and the state of the start-up
// exchange (the deposit-rate table the calculators use).
class StartScreen : public kit::ui::ViewController {
public:
    void viewDidLoad() override;
    // Shows how the start-up exchange ended.
    void setServerState(const QString& text);

private:
    kit::ui::Label* state_ = nullptr;
};
