/*
 * Walks a flat, zero-terminated table of first/last pairs once, gathering order, range count and
 * code point total, then checks these and both ends of the table.
 */
#include <gtest/gtest.h>

#include "menu/ShiftJisRanges.h"

// The menu font's Japanese glyph ranges: ascending, merged, and the Shift_JIS set's size.
TEST(ShiftJisRanges, HoldTheSetInAscendingMergedRanges) {
    const unsigned short* r = rimo::kShiftJisGlyphRanges;
    int ranges = 0;
    int points = 0;
    // Low enough that the first range passes the gap check, which has no predecessor to compare
    // with.
    int previousEnd = -2;
    bool ordered = true;
    for (; r[2 * ranges] != 0; ++ranges) {
        const int first = r[2 * ranges];
        const int last = r[2 * ranges + 1];
        ordered = ordered && first <= last && first > previousEnd + 1; // no overlap, no touching neighbours
        // Both ends are inclusive: 0x20 to 0x7E adds 95.
        points += last - first + 1;
        previousEnd = last;
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(ranges, 4126);
    EXPECT_EQ(ranges, rimo::kShiftJisGlyphRangeCount);
    EXPECT_EQ(points, 7037);
    const unsigned short head[] = {0x20, 0x7E, 0xA2, 0xA3, 0xA7, 0xA8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], head[i]) << i;
    const unsigned short tail[] = {0xFF61, 0xFF9F, 0xFFE3, 0xFFE3, 0xFFE5, 0xFFE5, 0xFFFF, 0xFFFF};
    // With 4126 ranges this reads entries 8244 to 8251, the last four pairs before the terminator.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r[2 * ranges - 8 + i], tail[i]) << i;
}
