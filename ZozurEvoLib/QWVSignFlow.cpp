/*
 * Keeps the registered maker under a mutex and runs a copy after unlocking, so a maker may itself
 * call setMaker.
 */
#include "ZozurEvoLib/QWVSignFlow.h"

#include <mutex>

namespace {

std::mutex g_mutex;
QWVSignFlow::Maker g_maker;

}  // namespace

void QWVSignFlow::setMaker(Maker maker)
{
    std::lock_guard lock(g_mutex);
    g_maker = std::move(maker);
}

std::unique_ptr<QWVSignFlow> QWVSignFlow::make()
{
    Maker maker;
    {
        std::lock_guard lock(g_mutex);
        maker = g_maker;
    }
    return maker ? maker() : nullptr;
}
