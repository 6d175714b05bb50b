// Physics parts that show a picture instead of a colour, as the game draws them on the part-pictures
// fixture: a disk shows its checker only inside its circle, a rectangle its picture tiled over its whole
// size and nothing beyond it, a disk whose image is missing shows nothing and says so once in the log, and
// an object's own disk, kept hidden between captures, shows its picture through the capture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../app/TempFolder.h"
#include "collision/PhysicsDisk.h"
#include "object/Object.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::showsAt;

const Pixel kBackground{20, 30, 50};
const Pixel kRed{230, 40, 40}, kYellow{240, 220, 30};
const Pixel kGreen{40, 200, 60}, kBlue{40, 80, 230}, kWhite{250, 250, 250}, kMagenta{200, 40, 200};

} // namespace

TEST(PhysicsPartPictureGL, PicturesShowOnlyWithinTheirPartsOutlines) {
    // (a folder of the run's own: a fixed one is shared with any other run of the tests on the machine)
    const TempFolder work("part-pictures-work");
    {
        rimo::test::PlayHarness play(work.path());
        ASSERT_TRUE(play.load(std::string(RIMO_TEST_FIXTURES) + "/scenes/part-pictures")) << play.error();
        ASSERT_TRUE(play.openWindow()) << play.error();
        ASSERT_TRUE(play.start()) << play.error();
        play.step(3);
        cocos2d::Image* shot = play.screenshot();
        ASSERT_NE(shot, nullptr);
        struct Case {
            const char* what;
            int x, y;
            Pixel want;
        } const cases[] = {
            // The 64 x 64 disk centred at (200, 200): the checker's 8-pixel cells from its top-left corner
            // (168, 168), red where the cell's column and row add up even.
            {"disk cell 3,3", 196, 196, kRed},
            {"disk cell 4,3", 204, 196, kYellow},
            {"disk cell 1,4", 180, 204, kYellow},
            {"disk cell 4,0 at the top rim", 200, 172, kRed},
            {"disk cell 4,7 at the bottom rim", 204, 228, kYellow},
            // The corners of its square lie outside the circle.
            {"disk square top-left corner", 172, 172, kBackground},
            {"disk square bottom-right corner", 228, 228, kBackground},
            {"disk square top-right corner", 229, 171, kBackground},
            // The 40 x 20 rectangle centred at (400, 200), top-left (380, 190): 16 x 16 quadrants tiled.
            {"board first copy, green", 384, 194, kGreen},
            {"board first copy, blue", 392, 194, kBlue},
            {"board first copy, white", 384, 202, kWhite},
            {"board first copy, magenta", 392, 202, kMagenta},
            {"board second column", 400, 194, kGreen},
            {"board second row", 400, 206, kGreen},
            {"board third column, cut at the edge", 417, 208, kGreen},
            {"left of the board", 377, 200, kBackground},
            {"below the board", 400, 212, kBackground},
            // The disk without a picture shows nothing.
            {"lost disk", 560, 200, kBackground},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            EXPECT_TRUE(showsAt(shot, k.x, k.y, k.want));
        }

        // Carrier's disk: its centre on the screen (engine y up, the screen's rows down).
        rimo::Object* carrier = play.findObject("Carrier");
        ASSERT_NE(carrier, nullptr);
        rimo::PhysicsDisk* carried = nullptr;
        for (cocos2d::Ref* entry : *carrier->getPhysicsPartsList())
            if (!carried) carried = dynamic_cast<rimo::PhysicsDisk*>(entry);
        ASSERT_NE(carried, nullptr);
        EXPECT_FALSE(carried->isVisible());
        const cocos2d::Vec2 world = carried->getParent()->convertToWorldSpace(carried->getPosition());
        const int cx = static_cast<int>(world.x), cy = static_cast<int>(shot->getHeight() - world.y);
        const Case carriedCases[] = {
            {"carried disk cell 3,3", cx - 4, cy - 4, kRed},
            {"carried disk cell 4,3", cx + 4, cy - 4, kYellow},
            {"carried disk cell 3,4", cx - 4, cy + 4, kYellow},
            {"carried disk square corner", cx - 28, cy + 28, kBackground},
        };
        for (const Case& k : carriedCases) {
            SCOPED_TRACE(k.what);
            EXPECT_TRUE(showsAt(shot, k.x, k.y, k.want));
        }
        shot->release();

        std::ifstream log(work / "action_log.txt");
        std::stringstream text;
        text << log.rdbuf();
        const std::string lines = text.str();
        size_t count = 0;
        for (size_t at = lines.find("physics part 3"); at != std::string::npos;
             at = lines.find("physics part 3", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << lines;
        EXPECT_EQ(lines.find("physics part 1"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("physics part 2"), std::string::npos) << lines;
    }
}
