#include "kit/core/AlertPresenter.h"

namespace kit::core {

QStringList AlertSpec::buttonTitles() const
{
    QStringList titles;
    if (style == Style::Alert) {
        if (!cancelButton.isEmpty())
            titles << cancelButton;
        titles << otherButtons;
    } else {
        if (!destructiveButton.isEmpty())
            titles << destructiveButton;
        titles << otherButtons;
        if (!cancelButton.isEmpty())
            titles << cancelButton;
    }
    return titles;
}

int AlertSpec::cancelButtonIndex() const
{
    if (cancelButton.isEmpty())
        return -1;
    return style == Style::Alert ? 0 : static_cast<int>(buttonTitles().size()) - 1;
}

int AlertSpec::indexOf(const QString& buttonTitle) const
{
    return static_cast<int>(buttonTitles().indexOf(buttonTitle));
}

namespace {
std::unique_ptr<AlertPresenter>& slot()
{
    static std::unique_ptr<AlertPresenter> presenter = std::make_unique<RecordingAlertPresenter>();
    return presenter;
}
}  // namespace

AlertPresenter& AlertPresenter::shared()
{
    return *slot();
}

void AlertPresenter::setShared(std::unique_ptr<AlertPresenter> presenter)
{
    slot() = presenter ? std::move(presenter) : std::make_unique<RecordingAlertPresenter>();
}

int RecordingAlertPresenter::present(const AlertSpec& alert, TapHandler onTap)
{
    Shown s;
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
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        if (!it->open)
            continue;
        if (buttonIndex < 0 || buttonIndex >= it->alert.buttonTitles().size())
            return false;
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

RecordingAlertScope::RecordingAlertScope()
{
    auto presenter = std::make_unique<RecordingAlertPresenter>();
    presenter_ = presenter.get();
    AlertPresenter::setShared(std::move(presenter));
}

RecordingAlertScope::~RecordingAlertScope()
{
    AlertPresenter::setShared(nullptr);
}

}  // namespace kit::core
