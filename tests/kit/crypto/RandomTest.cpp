#include "kit/crypto/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using kit::crypto::Random;

namespace {

TEST(RandomTest, BytesHaveTheAskedLengthAndDiffer)
{
    auto a = Random::bytes(32);
    auto b = Random::bytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(Random::bytes(0), QByteArray());
    EXPECT_FALSE(Random::bytes(-1));
}

TEST(RandomTest, BelowStaysInRange)
{
    EXPECT_FALSE(Random::below(0));
    EXPECT_EQ(Random::below(1), 0u);
    for (int i = 0; i < 1000; ++i) {
        auto r = Random::below(63);
        ASSERT_TRUE(r);
        EXPECT_LT(*r, 63u);
    }
    // The largest bound rejects almost half of all draws and must still end.
    for (int i = 0; i < 100; ++i)
        EXPECT_LT(*Random::below(0x80000001u), 0x80000001u);
}

TEST(RandomTest, BelowIsUniformOverTheKeyAlphabet)
{
    // 63 000 draws over 63 values: a chi-square above 120 (df 62) happens by
    // chance about once in 100 000 runs.
    constexpr int kValues = 63;
    constexpr int kDraws = 63000;
    std::array<int, kValues> counts{};
    for (int i = 0; i < kDraws; ++i)
        ++counts[*Random::below(kValues)];
    double chi = 0;
    for (int c : counts)
        chi += std::pow(c - 1000.0, 2) / 1000.0;
    EXPECT_LT(chi, 120.0);
}

}  // namespace
