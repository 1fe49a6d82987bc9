/*
 * Checks a list that holds its members through weak pointers: it keeps their order and drops out
 * those that have been destroyed. Removal and lookup go by address, so the list can be asked about
 * an object without owning it.
 */
#include "QMXLibrary/Additions/NSMutableArrayNoRetain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Listener {
    kit::core::WeakPtr<Listener> weak() { return factory.getWeakPtr(); }
    // Weak pointers from this factory turn null when the Listener is destroyed, which is how the
    // list notices.
    kit::core::WeakPtrFactory<Listener> factory{this};
};

TEST(NSMutableArrayNoRetainTest, MembersAreNotKeptAlive)
{
    auto list = NSMutableArrayNoRetain<Listener>::arrayNoretain();
    Listener kept;
    auto doomed = std::make_unique<Listener>();
    list.addObject(kept.weak());
    list.addObject(doomed->weak());
    EXPECT_EQ(list.count(), 2u);
    doomed.reset();
    // Nothing was removed by hand; the count leaves out the dead member.
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.objects(), std::vector<Listener*>{&kept});
}

TEST(NSMutableArrayNoRetainTest, KeepsOrderAndRemovesByIdentity)
{
    auto list = NSMutableArrayNoRetain<Listener>::arrayNoretain();
    Listener a, b, c;
    list.addObject(a.weak());
    list.addObject(b.weak());
    list.addObject(c.weak());
    list.addObject(kit::core::WeakPtr<Listener>());  // nothing to hold
    EXPECT_EQ(list.objects(), (std::vector<Listener*>{&a, &b, &c}));
    list.removeObject(&b);
    EXPECT_FALSE(list.containsObject(&b));
    EXPECT_TRUE(list.containsObject(&c));
    // Null is not reported as a member, although a null weak pointer was passed to addObject()
    // above.
    EXPECT_FALSE(list.containsObject(nullptr));
    EXPECT_EQ(list.objects(), (std::vector<Listener*>{&a, &c}));
    list.removeAllObjects();
    EXPECT_EQ(list.count(), 0u);
}

}  // namespace
