/*
 * Checks that an ObserverList calls its observers in the order they were added, and stays sound
 * when callbacks change the list during notify(). A Subscription owns one observation: resetting,
 * destroying or overwriting it ends that observation. The cases therefore capture handles by
 * reference and alter them from inside callbacks.
 */
#include "kit/core/ObserverList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using kit::core::ObserverList;
using kit::core::Subscription;

namespace {

using Calls = ObserverList<std::function<void(int)>>;

TEST(ObserverListTest, NotifiesLiveObserversInOrderUntilTheirHandleGoes)
{
    Calls list;
    // Pairs rather than joined texts: GCC 12 at -O3 warns falsely (-Wrestrict)
    // on "a" + std::to_string(v).
    std::vector<std::pair<char, int>> seen;
    auto a = list.add([&](int v) { seen.emplace_back('a', v); });
    Subscription b = list.add([&](int v) { seen.emplace_back('b', v); });
    list.notify(1);
    b.reset();
    EXPECT_FALSE(b);
    list.notify(2);
    EXPECT_EQ(seen, (std::vector<std::pair<char, int>>{{'a', 1}, {'b', 1}, {'a', 2}}));
    EXPECT_EQ(list.size(), 1u);
}

TEST(ObserverListTest, AHandleEndedDuringDeliveryIsSkipped)
{
    // The later one ends from an earlier one, and the earlier one ends itself.
    Calls list;
    int laterCalls = 0, firstCalls = 0;
    // Both handles are declared before the callbacks so that the first callback can capture them;
    // they are filled before notify() runs.
    Subscription first, later;
    first = list.add([&](int) {
        ++firstCalls;
        later.reset();
        // The callback ends its own observation while it is still running, so the list has to keep
        // the callable alive until it returns.
        first.reset();
    });
    later = list.add([&](int) { ++laterCalls; });
    list.notify(0);
    list.notify(0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(list.size(), 0u);
}

TEST(ObserverListTest, AnObserverAddedDuringDeliveryWaitsForTheNextOne)
{
    Calls list;
    int lateCalls = 0;
    Subscription late;
    auto first = list.add([&](int) {
        if (!late)
            late = list.add([&](int) { ++lateCalls; });
    });
    list.notify(0);
    EXPECT_EQ(lateCalls, 0);
    list.notify(0);
    EXPECT_EQ(lateCalls, 1);
}

TEST(ObserverListTest, AListDestroyedDuringDeliveryCallsNoOneElse)
{
    auto list = std::make_unique<Calls>();
    int laterCalls = 0;
    // This destroys the list inside its own notify(), which must then notice that and stop before
    // it touches the list again.
    auto first = list->add([&](int) { list.reset(); });
    auto later = list->add([&](int) { ++laterCalls; });
    list->notify(0);
    EXPECT_EQ(laterCalls, 0);
    later.reset();  // outliving the list is harmless
}

TEST(ObserverListTest, MovedHandlesKeepOneObservationAndAssigningEndsTheOldOne)
{
    Calls list;
    int a = 0, b = 0;
    Subscription first = list.add([&](int) { ++a; });
    Subscription moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(moved);
    list.notify(0);
    // Assigning ends the observation the handle held, so the second notify() reaches only the new
    // callback and each counter stays at 1.
    moved = list.add([&](int) { ++b; });
    list.notify(0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(list.size(), 1u);
}

TEST(ObserverListTest, ClearEndsEveryObservation)
{
    Calls list;
    int calls = 0;
    auto a = list.add([&](int) { ++calls; });
    list.clear();
    list.notify(0);
    EXPECT_EQ(calls, 0);
    // The handle outlived its observation, so resetting it must change nothing.
    a.reset();
    EXPECT_EQ(list.size(), 0u);
}

}  // namespace
