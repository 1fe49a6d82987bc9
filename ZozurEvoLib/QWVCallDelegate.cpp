#include "ZozurEvoLib/QWVCallDelegate.h"

#include "kit/core/RunLoop.h"

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

std::atomic<std::thread::id> g_main{std::this_thread::get_id()};

}  // namespace

void QWVCallDelegate::adoptCurrentThreadAsMain()
{
    g_main.store(std::this_thread::get_id());
}

void QWVCallDelegate::performOnMainAndWait(const std::function<void()>& work)
{
    if (!work)
        return;
    if (std::this_thread::get_id() == g_main.load()) {
        work();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    kit::core::RunLoop::main().post([work, done] {
        work();
        done->set_value();
    });
    finished.wait();
}
