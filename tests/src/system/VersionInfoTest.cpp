/*
 * Checks which of two version strings is shown and how a build version is filled up to four parts.
 */
#include <gtest/gtest.h>

#include "system/VersionInfo.h"

using rimo::VersionInfo;

namespace {

TEST(VersionInfo, AFileVersionEndingInDotZeroGivesWayToTheProductVersion) {
    struct Case {
        const char* fileVersion;
        const char* productVersion;
        const char* expected;
    };
    const Case cases[] = {
        {"1.2.0.0", "1.2 beta", "1.2 beta"},
        {"1.2.0.1", "1.2 beta", "1.2.0.1"},
        {"1.2.0.10", "x", "1.2.0.10"},
        {"2.0", "2", "2"},
        {"0", "1.0", "0"},
        {"", "1.0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionInfo::chooseVersion(c.fileVersion, c.productVersion), c.expected) << c.fileVersion;
}

TEST(VersionInfo, BuildVersionAsFileAndProductVersion) {
    EXPECT_EQ(VersionInfo::toFourParts("1.0.0"), "1.0.0.0");
    EXPECT_EQ(VersionInfo::toFourParts("3"), "3.0.0.0");
    EXPECT_EQ(VersionInfo::toFourParts("1.2.3.4.5"), "1.2.3.4.5");
    // the build's three-part version as file version "x.y.z.0" gives way to itself as product version
    EXPECT_EQ(VersionInfo::getVersion(), RIMO_VERSION);
}

} // namespace
