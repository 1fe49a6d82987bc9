/*
 * Stores presented alerts in order, each with an id and an open flag. Dismissing or tapping only
 * clears the flag, so the history stays readable until clear().
 */
#include "kit/test/RecordingAlertPresenter.h"

namespace kit::test {

using kit::core::AlertSpec;

int RecordingAlertPresenter::present(const AlertSpec& alert, TapHandler onTap)
{
    Shown s;
    // clear() does not reset the counter, so an old id cannot dismiss a newer alert.
    s.id = nextId_++;
    s.alert = alert;
    s.onTap = std::move(onTap);
    shown_.push_back(std::move(s));
    return shown_.back().id;
}

void RecordingAlertPresenter::dismiss(int id)
{
    for (auto& s : shown_)
        if (s.id == id)
            s.open = false;
}

const RecordingAlertPresenter::Shown* RecordingAlertPresenter::top() const
{
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->open)
            return &*it;
    return nullptr;
}

std::size_t RecordingAlertPresenter::openCount() const
{
    std::size_t n = 0;
    for (const auto& s : shown_)
        n += s.open ? 1 : 0;
    return n;
}

bool RecordingAlertPresenter::tap(int buttonIndex)
{
    // Walks back to the newest open alert: with 1 and 2 shown and 2 dismissed, the tap goes to 1.
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        if (!it->open)
            continue;
        // A bad index leaves the alert open and does not fall through to the one below.
        if (buttonIndex < 0 || buttonIndex >= it->alert.buttonTitles().size())
            return false;
        // Closed before the handler runs, so the handler already sees this alert as gone.
        it->open = false;
        auto handler = it->onTap;  // the handler may present further alerts
        if (handler)
            handler(buttonIndex);
        return true;
    }
    return false;
}

bool RecordingAlertPresenter::tap(const QString& buttonTitle)
{
    const Shown* t = top();
    return t && tap(t->alert.indexOf(buttonTitle));
}

}  // namespace kit::test
