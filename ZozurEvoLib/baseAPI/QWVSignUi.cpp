/*
 * Passes requests from the command code to callbacks held in one shared set under a mutex.
 */
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"

#include <mutex>

namespace {

std::mutex g_mutex;
QWVSignUi::Hooks g_hooks;

template <typename F>
F hook(F QWVSignUi::Hooks::*member)
{
    // The callback is copied under the lock and run after it is released, so a slow hook, or one
    // that calls setHooks, does not block on this mutex.
    std::lock_guard lock(g_mutex);
    return g_hooks.*member;
}

}  // namespace

void QWVSignUi::setHooks(Hooks hooks)
{
    std::lock_guard lock(g_mutex);
    g_hooks = std::move(hooks);
}

void QWVSignUi::restoreSignSwitch(bool on)
{
    if (auto f = hook(&Hooks::restoreSignSwitch))
        f(on ? QStringLiteral("1") : QStringLiteral("0"));
}

void QWVSignUi::signSwitchEnable()
{
    if (auto f = hook(&Hooks::signSwitchEnable))
        f();
}

void QWVSignUi::callShowSignView()
{
    if (auto f = hook(&Hooks::callShowSignView))
        f();
}

void QWVSignUi::callHideSignView()
{
    if (auto f = hook(&Hooks::callHideSignView))
        f();
}
