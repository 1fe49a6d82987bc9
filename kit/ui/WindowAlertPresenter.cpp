/*
 * Shows alerts over whichever window is key at the moment of the call. present() hands out an id
 * and tags the view with it; alertView() and dismiss() find it again by searching the current key
 * window, so an alert left in another window is not found.
 */
#include "kit/ui/WindowAlertPresenter.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace kit::ui {

void WindowAlertPresenter::install()
{
    if (installed())
        return;
    kit::core::AlertPresenter::setShared(std::make_unique<WindowAlertPresenter>());
}

WindowAlertPresenter* WindowAlertPresenter::installed()
{
    return dynamic_cast<WindowAlertPresenter*>(&kit::core::AlertPresenter::shared());
}

int WindowAlertPresenter::present(const kit::core::AlertSpec& request, TapHandler onTap)
{
    const int id = nextId_++;
    Window* w = Application::shared().keyWindow();
    if (!w)
        return id;  // nowhere to show it: it stays untapped
    auto alert = std::make_unique<AlertView>(request, std::move(onTap));
    alert->setPresenterId(id);
    // show() needs the view before addSubview() takes it, since the move empties the pointer.
    alert->show(*w);
    w->addSubview(std::move(alert));
    return id;
}

AlertView* WindowAlertPresenter::alertView(int id) const
{
    Window* w = Application::shared().keyWindow();
    if (!w)
        return nullptr;
    for (AlertView* a : w->alerts())
        if (a->presenterId() == id)
            return a;
    return nullptr;
}

void WindowAlertPresenter::dismiss(int id)
{
    if (AlertView* a = alertView(id))
        a->dismiss();
}

}  // namespace kit::ui
