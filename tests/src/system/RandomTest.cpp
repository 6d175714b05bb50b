/*
 * Pins rimo::srand and rimo::rand to a known sequence, a range and repeatability.
 */
#include <gtest/gtest.h>

#include "system/Random.h"

TEST(Random, KnownSequenceForSeedOne) {
    rimo::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(rimo::rand(), e);
}

TEST(Random, ReseedingRepeatsTheSequenceAndStaysIn15Bits) {
    rimo::srand(12345);
    int first[100];
    for (int& v : first) {
        v = rimo::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, rimo::RandMax);
    }
    // The same seed must bring back all 100 values in the same order.
    rimo::srand(12345);
    for (int v : first) EXPECT_EQ(rimo::rand(), v);
}
