/*
 * Checks which observers a posted notification reaches, and what happens when observers come or go
 * around a post. An observation lasts as long as the token returned by observe(), so the cases
 * keep, reset or outlive tokens to steer delivery. Each case builds its own center and shares
 * nothing with the others.
 */
#include "kit/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>

using kit::core::Notification;
using kit::core::NotificationCenter;

namespace {

TEST(NotificationCenterTest, DeliversNameObjectAndUserInfo)
{
    NotificationCenter center;
    int sender = 0;
    std::optional<Notification> got;
    // A null object accepts a post from whichever sender; the token needs a name, as dropping it
    // would end the observation before the post.
    auto token = center.observe("sessionTimeOut", nullptr, [&](const Notification& n) { got = n; });
    center.post("sessionTimeOut", &sender, {{"k", "v"}});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "sessionTimeOut");
    EXPECT_EQ(got->object, &sender);
    EXPECT_EQ(got->userInfo.value("k").toString(), "v");
}

TEST(NotificationCenterTest, ObserverOfOneObjectIgnoresOtherSenders)
{
    NotificationCenter center;
    int a = 0, b = 0;
    int calls = 0;
    auto token = center.observe("n", &a, [&](const Notification&) { ++calls; });
    center.post("n", &b);
    // A post without a sender does not match an observer bound to &a either.
    center.post("n", nullptr);
    center.post("other", &a);
    center.post("n", &a);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, DeadObserverIsNeverCalled)
{
    NotificationCenter center;
    int calls = 0;
    {
        auto token = center.observe("n", nullptr, [&](const Notification&) { ++calls; });
    }
    center.post("n");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST(NotificationCenterTest, ObserverRemovedDuringDeliveryIsSkipped)
{
    NotificationCenter center;
    NotificationCenter::Token second;
    int secondCalls = 0;
    // The token is captured by reference, so it is filled by the time this runs, and the second
    // observer ends just before its turn.
    auto first = center.observe("n", nullptr, [&](const Notification&) { second.reset(); });
    second = center.observe("n", nullptr, [&](const Notification&) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenterTest, ObserverAddedDuringDeliveryWaitsForTheNextPost)
{
    NotificationCenter center;
    NotificationCenter::Token late;
    int lateCalls = 0;
    auto first = center.observe("n", nullptr, [&](const Notification&) {
        // Without this guard the second post would replace the token and so end the observer being
        // counted.
        if (!late)
            late = center.observe("n", nullptr, [&](const Notification&) { ++lateCalls; });
    });
    center.post("n");
    EXPECT_EQ(lateCalls, 0);
    center.post("n");
    EXPECT_EQ(lateCalls, 1);
}

TEST(NotificationCenterTest, TokenOutlivingTheCenterIsHarmless)
{
    NotificationCenter::Token token;
    {
        NotificationCenter center;
        token = center.observe("n", nullptr, [](const Notification&) {});
    }
    // The center is already gone here, so the token must not reach back into it.
    token.reset();
    SUCCEED();
}

}  // namespace
