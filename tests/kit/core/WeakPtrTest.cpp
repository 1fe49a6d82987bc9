/*
 * Checks that a WeakPtr answers its target while the target lives and nullptr once it is destroyed
 * or its factory has invalidated the pointers. The factory inside each target hands the pointers
 * out, and copies, conversions and casts stay tied to the same target. The later tests cover a
 * target destroyed from within its own callback and a copied owner with a factory of its own.
 */
#include "kit/core/WeakPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

using kit::core::WeakPtr;
using kit::core::WeakPtrFactory;

namespace {

// A target the way the project's classes hand out weak pointers: the
// factory is its last member.
class Target {
public:
    // Being virtual, it lets a Derived be deleted through a Target pointer and makes the class
    // polymorphic, which a dynamic downcast needs.
    virtual ~Target() = default;
    WeakPtr<Target> weakPtr() { return weakFactory_.getWeakPtr(); }
    void invalidate() { weakFactory_.invalidateWeakPtrs(); }
    int value = 7;
    std::function<void()> onPoke;
    void poke()
    {
        if (onPoke)
            onPoke();
    }

private:
    // Members are destroyed in reverse order, so as the last one the factory goes first, before
    // value and onPoke are gone.
    WeakPtrFactory<Target> weakFactory_{this};
};

// Inherits the factory, so weakPtr on a Derived still gives a WeakPtr<Target>.
class Derived : public Target {};

TEST(WeakPtrTest, AnswersTheTargetWhileItLivesAndNullptrAfter)
{
    auto target = std::make_unique<Target>();
    WeakPtr<Target> weak = target->weakPtr();
    ASSERT_EQ(weak.get(), target.get());
    EXPECT_TRUE(weak);
    EXPECT_EQ(weak->value, 7);
    target.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(weak);
}

TEST(WeakPtrTest, OneTakenAfterEarlierOnesDiedStillWorks)
{
    Target target;
    { auto early = target.weakPtr(); }
    // No weak pointer is left at this point, and the factory must still be able to hand out a live
    // one.
    WeakPtr<Target> late = target.weakPtr();
    EXPECT_EQ(late.get(), &target);
}

TEST(WeakPtrTest, EmptyAndResetOnesAnswerNullptr)
{
    WeakPtr<Target> none;
    WeakPtr<Target> null = nullptr;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(null.get(), nullptr);
    Target target;
    WeakPtr<Target> weak = target.weakPtr();
    weak.reset();
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(WeakPtrTest, InvalidatingEndsTheOnesHandedOutButNotLaterOnes)
{
    Target target;
    WeakPtr<Target> before = target.weakPtr();
    target.invalidate();
    EXPECT_EQ(before.get(), nullptr);
    WeakPtr<Target> after = target.weakPtr();
    EXPECT_EQ(after.get(), &target);
    // Asked again because handing out a new pointer must not revive the invalidated one.
    EXPECT_EQ(before.get(), nullptr);
}

TEST(WeakPtrTest, CopiesAndBaseClassPointersFollowTheSameTarget)
{
    auto derived = std::make_unique<Derived>();
    WeakPtr<Target> weak = derived->weakPtr();
    WeakPtr<Target> copy = weak;
    WeakPtr<Target> assigned;
    assigned = copy;
    // The target really is a Derived, so the cast keeps it; the result must also follow the
    // target's end below.
    WeakPtr<Derived> down = weak.dynamicCast<Derived>();
    WeakPtr<const Target> toConst = weak;
    EXPECT_EQ(copy.get(), derived.get());
    EXPECT_EQ(assigned.get(), derived.get());
    EXPECT_EQ(down.get(), derived.get());
    EXPECT_EQ(toConst.get(), derived.get());
    derived.reset();
    // The list names its element type because the pointers have different types, Target, Derived
    // and const Target, and all convert to this one.
    for (const Target* p : std::initializer_list<const Target*>{copy.get(), assigned.get(), down.get(), toConst.get()})
        EXPECT_EQ(p, nullptr);
}

TEST(WeakPtrTest, DynamicCastToAnotherClassAnswersNullptr)
{
    Target plain;
    EXPECT_EQ(plain.weakPtr().dynamicCast<Derived>().get(), nullptr);
}

TEST(WeakPtrTest, ACallbackThatDestroysItsTargetSeesItGone)
{
    // The pattern of every dispatch loop: hold a weak pointer to yourself,
    // run a callback, and stop when it destroyed you.
    auto target = std::make_unique<Target>();
    std::vector<int> seen;
    target->onPoke = [&] { target.reset(); };
    WeakPtr<Target> self = target->weakPtr();
    // The target is gone when the callback returns, so poke must not touch a member after calling
    // it.
    self->poke();
    if (Target* t = self.get())
        seen.push_back(t->value);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(target, nullptr);
}

TEST(WeakPtrTest, ACopyOfTheOwnerHandsOutItsOwnPointers)
{
    // A class whose factory comes back fresh in a copy (the factory itself
    // is never copied).
    struct Copyable {
        Copyable() = default;
        // The factory is left out of the initialisers on purpose: its default {this} then binds it
        // to the new object, not to the source.
        Copyable(const Copyable&) {}
        WeakPtrFactory<Copyable> weakFactory{this};
    };
    auto original = std::make_unique<Copyable>();
    Copyable copy(*original);
    WeakPtr<Copyable> toOriginal = original->weakFactory.getWeakPtr();
    WeakPtr<Copyable> toCopy = copy.weakFactory.getWeakPtr();
    EXPECT_EQ(toCopy.get(), &copy);
    original.reset();
    EXPECT_EQ(toOriginal.get(), nullptr);
    // Destroying the original ends only the pointers from its own factory.
    EXPECT_EQ(toCopy.get(), &copy);
}

}  // namespace
