/*
 * Loads the sample game under examples/sample with the project reader and compares the resulting
 * records with values known from its files. Each test loads the project anew, asserts that it came
 * back non-null, and follows ids or names from one record to the next: a scene to its layers,
 * tiles and placed parts, an animation to its motions, directions and frames, a font to its
 * picture. The records are reached through raw cocos2d pointers and containers, so pointers are
 * mostly asserted before use and list items are cast to the type the list is expected to hold. The
 * expected numbers belong to the sample's own data, so editing the sample means editing them as
 * well.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "data/project/FontData.h"
#include "data/project/ImageData.h"

#include <memory>
#include <string>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Ends in a slash because the tests append relative paths to it directly, as in kSample +
// "data/project.json".
const std::string kSample = RIMO_SOURCE_DIR "/examples/sample/";

TEST(SampleGame, LoadsWithEveryRecordPresent) {
    // A named local lives to the end of the test, so the guard covers the load and also the text
    // lookups further down, where an English text is expected.
    UserLanguageGuard language("en_US.UTF-8");
    // Must exist before the load, since the check below is about the lines logged while the
    // project is read.
    LogCapture log;
    ProjectData* project = ProjectData::createFromFile(kSample + "data/project.json");
    ASSERT_NE(project, nullptr);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list; on failure it shows the first logged line.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    GameInformationData* info = project->getGameInformation();
    EXPECT_STREQ(info->getTitle()->getCString(), "Rimo Sample");
    EXPECT_EQ(info->getLanguageCount(), 2);
    EXPECT_EQ(project->getScreenSize().width, 640);
    EXPECT_EQ(project->getScreenSize().height, 360);
    EXPECT_EQ(project->getTileSize().width, 32);
    EXPECT_EQ(project->getWindowMagnification(), 2);
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 80);
    EXPECT_EQ(project->getSoundSetting()->getInitSeVolume(), 90);

    InputMappingData* mapping = project->getInputMapping();
    EXPECT_EQ(mapping->getInputMappingCount(), 14);
    // The sums are the codes the getter returns: 150 for this key, 60 and 38 for the next two.
    EXPECT_EQ(mapping->getInputMapping(1)->getPcInput(), 32 + 118); // Z
    EXPECT_EQ(mapping->getInputMapping(3)->getPcInput(), 32 + 28);  // up arrow
    EXPECT_EQ(mapping->getInputMapping(8)->getPcInput(), 32 + 6);   // escape
    EXPECT_STREQ(mapping->getOperationKey(1)->getName()->getCString(), "Jump");
    // Id 600 lies far above the count of 14, so the lookup has to go by id and not by position.
    // The assertion keeps a failed lookup from being dereferenced on the next line.
    ASSERT_NE(mapping->getInputMapping(600), nullptr);
    EXPECT_EQ(mapping->getInputMapping(600)->getPcInput(), 32 + 108); // P
    ASSERT_NE(mapping->getOperationKey(600), nullptr);
    EXPECT_STREQ(mapping->getOperationKey(600)->getName()->getCString(), "Pause");
    EXPECT_EQ(mapping->getOperationKeyCount(), 23);

    const struct {
        int id;
        int width;
        int height;
    } images[] = {{1, 256, 32}, {2, 128, 64}, {3, 320, 80}, {4, 80, 24}};
    // The id is streamed into each check because the failing line alone would not tell which row
    // of the table was wrong.
    for (const auto& image : images) {
        ImageData* data = project->getImageData(image.id);
        ASSERT_NE(data, nullptr) << image.id;
        EXPECT_EQ(data->getTexWidth(), image.width) << image.id;
        EXPECT_EQ(data->getTexHeight(), image.height) << image.id;
    }
    // A folder is found through the same lookup as an image, so code that goes through ids has to
    // ask getFolder().
    EXPECT_TRUE(project->getImageData(100)->getFolder());
    EXPECT_EQ(project->getImageDataByName("Player")->getId(), 2u);

    // The loaded name is already a full path, resolved against the sample's root and not against
    // data/, where project.json lies.
    EXPECT_EQ(project->getBgmData(1)->getFilename(), kSample + "audio/bgm_title.ogg");
    EXPECT_TRUE(project->getBgmData(1)->getLoop());
    EXPECT_NE(project->getSeDataByName("Coin"), nullptr);
    // Reads the files themselves: a record can be complete while its sound is absent, and then the
    // returned data is null.
    for (const char* sound : {"audio/bgm_title.ogg", "audio/se_jump.ogg", "audio/se_coin.ogg"}) {
        EXPECT_FALSE(cocos2d::FileUtils::getInstance()->getDataFromFile(kSample + sound).isNull()) << sound;
    }

    EXPECT_STREQ(project->getFontData(1)->getFontName(), "mplus-1m-regular");
    EXPECT_EQ(project->getFontData(2)->getHorzDivCount(), 10);
    EXPECT_EQ(project->getFontData(2)->getVertDivCount(), 3);

    // The UTF-8 bytes are written as escapes, which keeps the expected text independent of this
    // source's encoding. The first piece ends inside a character, after \xE3\x81, and joining the
    // adjacent literals adds its last byte, \xA0.
    EXPECT_STREQ(
        project->getTextDataByName("PressKey")->getText("ja_JP"),
        "\xE3\x82\xAD\xE3\x83\xBC\xE3\x82\x92\xE6\x8A\xBC\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x8F\xE3\x81"
        "\xA0\xE3\x81\x95\xE3\x81\x84");
    // The argument is \T[Banner] with a single backslash once C++ has read the literal. The result
    // holds no tag any more and starts with the title checked at the top.
    std::vector<int> visited;
    EXPECT_EQ(project->getExpandedText(nullptr, "\\T[Banner]", visited), "Rimo Sample: Press a key");

    EXPECT_STREQ(project->getSceneData(1)->getName(), "Stage 1");
    EXPECT_TRUE(project->getSceneData(1000)->getFolder());
    EXPECT_NE(project->getMenuSceneData(), nullptr);
    EXPECT_STREQ(project->getTilesetData(1)->getName(), "Ground");
    EXPECT_STREQ(project->getObjectDataByName("Player")->getName(), "Player");
    EXPECT_EQ(project->getVariableArray()->count(), 5);
    EXPECT_EQ(project->getSwitchArray()->count(), 4);
    EXPECT_EQ(project->getPlayerCharacterData()->getPlayerCharacterList(0)->count(), 1);
    EXPECT_EQ(project->getObjectGroup()->count(), 2);
}

// The placed tile at (column, row) of a layer, or null.
Tile* tileAt(LayerData* layer, int column, int row) {
    // CCARRAY_FOREACH assigns each item to a variable of the caller, which therefore has to be
    // declared as a plain Ref pointer beforehand.
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(layer->getTileList(), item) {
        auto* tile = static_cast<Tile*>(item);
        // Columns and rows are small whole numbers, which float holds exactly, so a plain
        // comparison finds the cell.
        if (tile->getPosition() == cocos2d::Vec2(static_cast<float>(column), static_cast<float>(row)))
            return tile;
    }
    // Null is a real answer and not just a failure: the stage test uses it to prove that the gap
    // at (20, 10) is empty.
    return nullptr;
}

TEST(SampleGame, StageOneReadsCompletely) {
    LogCapture log;
    ProjectData* project = ProjectData::createFromFile(kSample + "data/project.json");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    SceneData* stage = project->getSceneDataByName("Stage 1");
    ASSERT_NE(stage, nullptr);
    // 1280 is two screens of the 640 pixels that the first test expects as the screen width.
    EXPECT_EQ(project->getSceneSize(stage).width, 1280);
    ASSERT_EQ(stage->getLayerList()->count(), 2u);
    LayerData* ground = stage->getLayer(1);
    EXPECT_STREQ(ground->getName(), "Ground");
    EXPECT_EQ(ground->getTileList()->count(), 106);
    // tileAt can return null, so each cell is asserted before its tile is dereferenced; otherwise
    // a moved tile would crash the test program instead of failing one test.
    ASSERT_NE(tileAt(ground, 24, 9), nullptr);
    EXPECT_EQ(tileAt(ground, 24, 9)->getTilesetId(), 510); // the hill's ramp, a picture without walls
    ASSERT_NE(tileAt(ground, 5, 7), nullptr);
    EXPECT_EQ(tileAt(ground, 5, 7)->getTilesetId(), 2); // the coin block
    ASSERT_NE(tileAt(ground, 13, 7), nullptr);
    EXPECT_EQ(tileAt(ground, 13, 7)->getX(), 3); // the one-way floor
    EXPECT_EQ(tileAt(ground, 20, 10), nullptr);  // the gap
    // The tile list is sorted by column and then by row, so its first item is the tile of column 0
    // with the smallest row, here row 10.
    Tile* first = static_cast<Tile*>(ground->getTileList()->getObjectAtIndex(0));
    EXPECT_EQ(first->getPosition(), cocos2d::Vec2(0, 10));
    EXPECT_EQ(tileAt(stage->getLayer(2), 36, 8)->getSubtileX(1, 1), 5);
    EXPECT_DOUBLE_EQ(stage->getLayerMoveSpeed(2), 50.0);
    EXPECT_EQ(stage->getObjectSingleId(1), 1);

    TilesetData* tiles = project->getTilesetData(1);
    // A floor that can be passed from below needs the upper wall without the lower one, so both
    // bits of the same tile are tested.
    EXPECT_TRUE(tiles->getWallSetting(3, TilesetData::WallUp));
    EXPECT_FALSE(tiles->getWallSetting(3, TilesetData::WallDown));
    // In row 0 the column equals the tile's index, so this pair of coordinates means index 3. The
    // next line uses the form that takes the index directly.
    EXPECT_EQ(tiles->getTileData(3, 0)->getGroupBit(), 2);
    EXPECT_EQ(tiles->getTileData(2)->getTileAnimationMaxFrame300(), 120);

    ScenePartObjectData* start = stage->getScenePartObjectData(1);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isStartPointObject());
    EXPECT_EQ(start->getStartPointPlayerBit(), 1);
    EXPECT_EQ(stage->getScenePartObjectData(2)->getObjectId(), 2);
    // The argument picks the layer index, and the result is an array read by position: camera,
    // slope and line course in that order.
    cocos2d::__Array* others = stage->getScenePartOthersList(0);
    ASSERT_EQ(others->count(), 3);
    // dynamic_cast gives null for a part of another type, so the assertion after it checks the
    // type as well as the presence.
    auto* camera = dynamic_cast<OthersCameraData*>(
        static_cast<ScenePartOthersData*>(others->getObjectAtIndex(0))->getPart());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getWidth(), 640);
    auto* slope = dynamic_cast<OthersSlopeData*>(
        static_cast<ScenePartOthersData*>(others->getObjectAtIndex(1))->getPart());
    ASSERT_NE(slope, nullptr);
    // At 32 pixels a tile the slope runs from column 22 to column 26 while y goes from 320 to 256.
    // That takes in column 24, whose ramp tile has no walls of its own.
    EXPECT_EQ(cocos2d::Vec2(slope->getStartX(), slope->getStartY()), cocos2d::Vec2(704, 320));
    EXPECT_EQ(cocos2d::Vec2(slope->getEndX(), slope->getEndY()), cocos2d::Vec2(832, 256));
    EXPECT_EQ(slope->getDispPriority(), 1);
    auto* course = dynamic_cast<OthersLineCourseData*>(
        static_cast<ScenePartOthersData*>(others->getObjectAtIndex(2))->getPart());
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(static_cast<OthersData::Point*>(course->getPointList()->getObjectAtIndex(1))->getOffsetX(), 64);
    // Physics parts of a scene are stored under their id, so 6 is not a position in the list.
    auto* ball = static_cast<PhysicsPartData*>(stage->getScenePartPhysicsList()->objectForKey(6));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getType(), PhysicsPartData::EnumPhysicsType::Disk);
    // The static cast is valid only for a disk, which is the type expected on the line above.
    EXPECT_DOUBLE_EQ(static_cast<PhysicsDiskData*>(ball->getPhysicsData())->getRepulsion(), 0.3);

    // The function returns its matches through the array passed in, so the array is created empty
    // first.
    auto* portals = cocos2d::__Array::create();
    ProjectData::getPortalDataList(project->getTransitionPortalList(), stage->getId(), 1, portals);
    // The warp pipe within the stage, and the door to stage 2.
    ASSERT_EQ(portals->count(), 2);
    EXPECT_STREQ(static_cast<TransitionPortalData*>(portals->getObjectAtIndex(1))->getName(), "Door to Stage 2");
    auto* pipe = static_cast<TransitionPortalData*>(portals->getObjectAtIndex(0));
    EXPECT_STREQ(pipe->getName(), "Warp pipe");
    EXPECT_EQ(static_cast<AreaSettingData*>(pipe->getAreaSettingList()->getObjectAtIndex(1))->getX(), 96);

    // The start leads to the title, the title to the stage.
    TransitionFlowData* flow = project->getTransitionFlow();
    // Follows one link of the flow: entry 1 of its id pair is the screen the link leads to, and
    // that id is then looked up among the flow's screens.
    auto target = [&](int index) {
        auto* link = static_cast<FlowLinkData*>(flow->getFlowLinkList()->getObjectAtIndex(index));
        return flow->getFlowScreenData(
            static_cast<cocos2d::__Integer*>(link->getscreenIdPair()->getObjectAtIndex(1))->getValue());
    };
    EXPECT_EQ(target(0)->getSceneMenuId(), 2);
    EXPECT_EQ(target(1)->getSceneMenuId(), stage->getId());
}

TEST(SampleGame, AnimationsReadCompletely) {
    ProjectData* project = ProjectData::createFromFile(kSample + "data/project.json");
    ASSERT_NE(project, nullptr);
    AnimationData* player = project->getAnimationDataByName("Player");
    ASSERT_NE(player, nullptr);
    // Image 2 is the one that the first test finds under the name "Player".
    EXPECT_EQ(player->getResourceInfoData(-1)->getImageId(), 2u);
    MotionData* walk = player->getMotionData(2);
    ASSERT_NE(walk, nullptr);
    EXPECT_STREQ(walk->getName(), "Walk");
    DirectionData* left = walk->getDirectionDataByDirectionBit(1 << 7, 0); // up-left shows the left variant
    ASSERT_NE(left, nullptr);
    EXPECT_STREQ(left->getName(), "Left");
    std::vector<int> timings;
    std::vector<int> cells;
    cocos2d::DictElement* element = nullptr;
    // The dictionary is walked in the order in which frames were added, so the two vectors check
    // the sequence of frames and not just their presence.
    CCDICT_FOREACH(left->getFrameList(), element) {
        auto* frame = static_cast<FrameData*>(element->getObject());
        timings.push_back(frame->getFrameCount300());
        // Numbers the cells row by row with four to a row. The second row (y = 1) gives 0 + 4 * 1
        // = 4 up to 3 + 4 * 1 = 7, the values expected below.
        cells.push_back(frame->getImageTileX() + 4 * frame->getImageTileY());
    }
    EXPECT_EQ(timings, (std::vector<int>{60, 60, 60, 60}));
    EXPECT_EQ(cells, (std::vector<int>{4, 5, 6, 7}));
    TimelineInfoData* hit = left->getTimelineInfoData(2);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getTimelineType(), TimelineInfoData::EnumTimelineType::Hit);
    EXPECT_EQ(hit->getAreaData(1)->getFrame(), 24);
    EXPECT_DOUBLE_EQ(hit->getAreaData(1)->getHeight(), 24);

    AnimationData* sparkle = project->getAnimationDataByName("Coin sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getDirectionData(1, 1)->getFrameList()->count(), 2u);
    // The offset is half of the size in each direction, with x negative and y positive.
    EXPECT_EQ(sparkle->calcOriginPosition(cocos2d::Size(32, 32)), cocos2d::Vec2(-16, 16));

    AnimationData* dust = project->getAnimationData(3);
    ASSERT_NE(dust, nullptr);
    auto* emitter = static_cast<AnimeParticleData*>(dust->getParticleList()->objectForKey(1));
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getMiddleAlpha(), 120);
    EXPECT_EQ(emitter->getMiddleR(), 200); // from startR
    EXPECT_EQ(emitter->getTemplateId(), -1);
    // An id of -1 does not mean that there is no picture: the lookup still has to find one for it.
    EXPECT_NE(project->getParticleImageData(emitter->getTemplateId()), nullptr);
}

// Works on the pixels: it cuts the picture by the record's division counts, turns each cell named
// by the layout into a list of white and other pixels, and compares these lists.
TEST(SampleGame, TheImageFontHasALetterInEveryCellOfItsLayout) {
    // Each cell of the picture that the layout names holds a letter of its own: white pixels, fewer than
    // half of the cell, and no two cells alike.
    ProjectData* project = ProjectData::createFromFile(kSample + "data/project.json");
    ASSERT_NE(project, nullptr);
    FontData* font = project->getFontDataByName("Digits");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->getImageFontFlag());
    ImageData* record = project->getImageData(font->getImageId());
    ASSERT_NE(record, nullptr);
    // A cocos2d object is reference counted and starts with one reference, so the deleter calls
    // release(). This also covers the early returns of the assertions below.
    std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)> image(new cocos2d::Image(),
                                                                      [](cocos2d::Image* i) { i->release(); });
    // The record holds the full path the project resolved.
    ASSERT_TRUE(image->initWithImageFile(record->getFilename()));
    const int columns = record->getHorzDivCount(), rows = record->getVertDivCount();
    // Both counts are divisors below, so a zero has to end the test here.
    ASSERT_GT(columns, 0);
    ASSERT_GT(rows, 0);
    const int w = image->getWidth() / columns;
    const int h = image->getHeight() / rows;
    const std::string layout = font->getLetterLayout();
    std::vector<std::string> lines;
    // Splits the layout at line breaks. For "12\n34" the first round takes 2 characters from 0 and
    // the second starts at 3; find then returns npos, substr runs to the end, and the loop stops
    // after storing "34".
    for (size_t start = 0;;) {
        const size_t end = layout.find('\n', start);
        lines.push_back(layout.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Fewer lines than rows are fine, but a line too many would make the pixel offsets below run
    // past the picture. The check on columns does the same for the width, counting one byte as one
    // letter.
    ASSERT_LE(static_cast<int>(lines.size()), rows);
    std::vector<std::vector<bool>> seen;
    for (size_t row = 0; row < lines.size(); ++row) {
        ASSERT_LE(static_cast<int>(lines[row].size()), columns);
        for (size_t column = 0; column < lines[row].size(); ++column) {
            SCOPED_TRACE(std::string("letter ") + lines[row][column]);
            std::vector<bool> lit;
            int count = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Four bytes a pixel, stored row by row. With 8 by 8 cells in a picture 80
                    // wide, row 1, column 2, y = 3, x = 4 gives (8 + 3) * 80 + 16 + 4 = 900, so
                    // byte 3600.
                    const unsigned char* px = image->getData() +
                        4 * ((static_cast<int>(row) * h + y) * image->getWidth() + static_cast<int>(column) * w + x);
                    // The fourth byte, alpha, has to be high too, so a transparent white pixel
                    // does not count as part of a letter.
                    const bool white = px[0] > 200 && px[1] > 200 && px[2] > 200 && px[3] > 200;
                    lit.push_back(white);
                    count += white ? 1 : 0;
                }
            }
            // The lower bound rejects an empty cell and the upper one a filled block: an 8 by 8
            // cell passes with 5 to 31 white pixels.
            EXPECT_GE(count, 5);
            EXPECT_LT(count, w * h / 2);
            // The list is kept across rows, so a cell is compared with those of the earlier rows
            // too, and is added only afterwards so that it never meets itself.
            for (const std::vector<bool>& other : seen) EXPECT_NE(lit, other);
            seen.push_back(lit);
        }
    }
}

} // namespace
