/*
 * Checks how scene records, their layers and tiles, and the parts placed in them are read from
 * JSON. The fixtures at the top are complete records as text; a test changes single members with
 * withMember, reads the text with fromJson and looks at the getters, so a difference in the result
 * comes from the changed member. Much of the attention goes to the edges: members that are absent,
 * numbers out of range, duplicate ids, unknown types and incomplete records, and whether each
 * leads to a default, an empty container, null or a skipped entry. Where entries are skipped,
 * several tests also read the captured log.
 */
#include "ProjectTestSupport.h"

#include "data/object/ObjectCommandData.h"
#include "data/project/RecordFields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Every scene record here is read together with this size.
const cocos2d::Size kScreen(640, 360);

// A complete scene on purpose full of edges: a colour of 300, loop flags set to true, an id name
// without digits, and no bgmId or menu layer members. Several tests depend on these values, and on
// the id 5 and the two layers, so a change here reaches far beyond the first test.
const std::string kScene =
    R"({"id": 5, "name": "S", "folder": false, "horzScreenCount": 3, "vertScreenCount": 2,
    "tileset": [1, 2], "memo": "m", "playBgmType": 1, "loopBgmFlag": true, "bgColorR": 300, "bgColorG": 20,
    "bgColorB": 30, "setBgImageFlag": false, "bgImageId": 0, "bgImagePlacement": 2, "bgImageMoveSpeed": 1.5,
    "bgImageMoveDirection": 90, "layerMoveSpeed": [100, 50.5], "gravityAccel": 980, "airResistance": 0.25,
    "gravityDirection": 270, "screenAutoScroll": false, "screenAutoScrollSpeed": 0, "screenAutoScrollDirection": 0,
    "verticalLoop": true, "horizontalLoop": true, "limitAreaX": 8, "limitAreaY": 0, "limitAreaWidth": 1920,
    "limitAreaHeight": 720, "limitCameraX": 16, "limitCameraY": 32, "limitCameraWidth": 640,
    "limitCameraHeight": 360, "layer1": {"name": "Front", "tile": {}}, "layer2": {"name": "Back"},
    "scenePartList": [], "sceneFilterEffectList": [], "objectSingleIdHash": {"12": 3, "x": 7}})";

// The members that object and other parts have in common, without braces, so that it can be
// spliced into a larger record.
const std::string kHead = R"("visible": true, "locked": false, "priority": 0, "folder": false)";

// Builds a placed object. The extra text is a list of members without a leading comma, which is
// added here only when there is something to add; layerIndex follows it and closes the record.
std::string objectPart(int id, int objectId, int layerIndex = 0, const std::string& extra = "") {
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"o\", \"partType\": 0, " + kHead +
           ", \"objectId\": " + std::to_string(objectId) + R"(, "initialActionId": 2, "x": 10.5, "y": 20,
        "scalingX": 100, "scalingY": 50, "rotation": 0, "actionCommandListObject": {},
        "commonActionCommandListObject": {}, "disappearActionCommandList": [], "courseScenePartId": 4,
        "courseStartPointId": 1)" +
           (extra.empty() ? "" : ", " + extra) + ", \"layerIndex\": " + std::to_string(layerIndex) + "}";
}

// Builds a camera, course, slope or loop part. The type number and the member are independent
// arguments, and nothing here makes them agree, which lets tests pair a type with a member that
// does not belong to it.
std::string othersPart(int id, int type, const std::string& member) {
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"p\", \"partType\": 2, \"layerIndex\": 0, " +
           kHead + ", \"othersType\": " + std::to_string(type) + (member.empty() ? "" : ", " + member) + "}";
}

// Serves as the settings of rectangles as well as of disks, since the tests read both from the
// same members.
const std::string kDisk =
    R"({"coloring": true, "a": 255, "r": 1, "g": 2, "b": 3, "imageId": 4, "placementType": 1,
    "placementX": 5, "placementY": 6, "scaling": 100, "nonCollisionGroup": [2, 3], "invisible": false, "x": 10,
    "y": 20, "width": 32, "height": 32, "rotation": 45, "density": 1, "mass": 2.5, "friction": 0.5,
    "repulsion": 0.25})";

// Unlike the extra text of objectPart, the settings have to bring their own leading comma, as in
// ", \"disk\": ...". Passing nothing gives a part without a settings record.
std::string physicsPart(int id, int priority, int type, const std::string& settings) {
    return "{\"id\": " + std::to_string(id) +
           R"(, "partType": 1, "layerIndex": 0, "name": "b", "priority": )" + std::to_string(priority) +
           ", \"type\": " + std::to_string(type) + settings + "}";
}

// Reads kScene with one member given another value; the rest of the scene stays valid, so the
// result shows the effect of that member alone.
SceneData* sceneWith(const char* member, const std::string& json) {
    return fromJson<SceneData>(withMember(kScene, member, json), kScreen);
}

// Returns the ids in the dictionary's own order, the order of insertion, so comparing with a
// vector checks the order as well as the content.
std::vector<unsigned int> partIds(cocos2d::__Dictionary* parts) {
    std::vector<unsigned int> ids;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(parts, element) {
        ids.push_back(static_cast<ScenePartData*>(element->getObject())->getId());
    }
    return ids;
}

// ------------------------------------------------------------------------------------------------ scene

TEST(SceneData, ReadsTheSettings) {
    SceneData* scene = fromJson<SceneData>(kScene, kScreen);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTileset()->count(), 2);
    EXPECT_STREQ(scene->getMemo(), "m");
    // kScene has a playBgmType but no bgmId, and the absent id reads as -1.
    EXPECT_EQ(scene->getBgmId(), -1);
    EXPECT_EQ(scene->getBgColor(), cocos2d::Color3B(44, 20, 30)); // the low 8 bits of 300
    EXPECT_EQ(scene->getInitialMenuLayerId(), -1);
    // An absent list stays null, while the empty list given further down becomes an array with a
    // count of 0. Callers therefore have to check for null before they count.
    EXPECT_EQ(scene->getPreloadMenuLayerIdList(), nullptr);
    // kScene sets both loop flags to true, yet the scene reports false for both.
    EXPECT_FALSE(scene->getVerticalLoop());
    EXPECT_FALSE(scene->getHorizontalLoop());
    EXPECT_FALSE(scene->getDisableLimitArea());
    EXPECT_FLOAT_EQ(scene->getLimitAreaWidth(), 1920.0f);
    EXPECT_EQ(scene->getLimitCameraRect().origin.y, 32.0f);
    EXPECT_EQ(scene->getLimitCameraRect().size.width, 640.0f);
    EXPECT_DOUBLE_EQ(scene->getAirResistance(), 0.25);
    EXPECT_EQ(scene->getObjectSingleId(12), 3);
    EXPECT_EQ(scene->getObjectSingleId(0), 7); // a name without digits converts to 0
    // An id that the hash does not contain gives -1, which keeps it apart from the 0 that an
    // unreadable name turns into as a key.
    EXPECT_EQ(scene->getObjectSingleId(13), -1);
    EXPECT_FALSE(scene->isMenuScene());
    ProjectData* project = loadProject(minimalProjectText());
    EXPECT_EQ(project->getSceneSize(scene), cocos2d::Size(1920, 720)); // 3 x 2 screens of 640 x 360

    // The speeds in the record belong to layers counted from 1, so layer 2 takes the second entry,
    // 50.5. Layer 0, layer 3 and a negative layer lie outside the two entries and give 0 instead
    // of reading past the list.
    const std::pair<int, double> speeds[] = {{0, 0.0}, {1, 100.0}, {2, 50.5}, {3, 0.0}, {-1, 0.0}};
    for (const auto& [layer, speed] : speeds)
        EXPECT_DOUBLE_EQ(scene->getLayerMoveSpeed(layer), speed) << layer;

    // The same three members that were absent above, now present, so that the defaults are seen to
    // give way to the record's values.
    SceneData* given = fromJson<SceneData>(
        withMember(withMember(withMember(kScene, "bgmId", "4"), "preloadMenuLayerIdList", "[]"),
                   "initialMenuLayerId", "2"),
        kScreen);
    EXPECT_EQ(given->getBgmId(), 4);
    ASSERT_NE(given->getPreloadMenuLayerIdList(), nullptr);
    EXPECT_EQ(given->getPreloadMenuLayerIdList()->count(), 0);
    EXPECT_EQ(given->getInitialMenuLayerId(), 2);
}

// A fraction is cut off towards zero, a value beyond the int range is held at its nearest end, and
// something that is not a number gives 0. So -2.9 becomes -2 and 3000000000 becomes 2147483647.
// Colours behave differently: they keep the low 8 bits instead of stopping at a limit.
TEST(SceneData, IntFieldsTakeAnyNumbersIntegerValue) {
    // The values are JSON text, so the last row is a string holding a 2 and not the number.
    // 18446744073709551615 is the largest unsigned 64-bit value; read as signed it would turn into
    // -1, so it checks that the limit is applied first.
    const struct {
        const char* number;
        int expected;
    } cases[] = {
        {"2", 2},
        {"2.0", 2},
        {"2.9", 2},
        {"-2.9", -2},
        {"1e300", INT_MAX},
        {"-1e300", INT_MIN},
        {"3000000000", INT_MAX},
        {"-3000000000", INT_MIN},
        {"18446744073709551615", INT_MAX},
        {"true", 0},
        {R"("2")", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        SceneData* scene = sceneWith("horzScreenCount", c.number);
        // An unusable number spoils just its field: the scene itself still has to be read.
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getHorzScreenCount(), c.expected);
    }
}

// Runs through the kinds of record one after the other, because a whole number may be written as
// 2.0 in any of them and must not fall back to a default there.
TEST(SceneData, WholeNumbersWrittenWithAFractionReadAsIntegersInEveryPartRecord) {
    // Mixes the three cases in one record: r and loopCount are integers written with a fraction, x
    // is a true fraction that must keep its .5, and loopUnlimited is a number where a flag
    // belongs.
    const std::string course =
        R"("lineCourse": {"r": 300.0, "x": 1.5, "loopCount": 3.0, "loopUnlimited": 1,
        "pointList": [{"id": 2.0, "move": 1.5, "offsetX": 64.0, "offsetY": -8.0}]})";
    // The physics part is written out by hand because physicsPart takes ints and could not produce
    // "8.0" or "1.0" for its members.
    const std::string parts =
        "[" +
        withMember(withMember(objectPart(5, 7, 1, R"("dispPriority": 3.0)"), "priority", "2.0"),
                   "initialActionId", "4.0") +
        ", " + othersPart(6, 1, course) + R"(, {"id": 8.0, "partType": 1.0, "layerIndex": 1.0, "name": "b",
        "priority": 2.0, "type": 0.0, "disk": )" +
        withMember(kDisk, "placementX", "5.0") + "}]";
    // The calls nest from the inside out: each one returns a whole record text that the next one
    // changes again.
    SceneData* scene = fromJson<SceneData>(
        withMember(withMember(withMember(kScene, "scenePartList", parts), "vertScreenCount", "2.0"),
                   "tileset", "[1.0, 2.5]"),
        kScreen);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(loadProject(minimalProjectText())->getSceneSize(scene), cocos2d::Size(1920, 720));
    // The second tileset entry is 2.5 in the record and loses its fraction like any other integer.
    EXPECT_EQ(static_cast<cocos2d::__Integer*>(scene->getTileset()->getObjectAtIndex(1))->getValue(), 2);

    ScenePartObjectData* object = scene->getScenePartObjectData(5);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getPriority(), 2);
    EXPECT_EQ(object->getDispPriority(), 3);
    EXPECT_EQ(object->getInitialActionId(), 4);

    auto* others = static_cast<ScenePartOthersData*>(scene->getScenePartOthersList()->objectForKey(6));
    ASSERT_NE(others, nullptr);
    auto* line = static_cast<OthersLineCourseData*>(others->getPart());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getLoopCount(), 3);
    EXPECT_EQ(line->getR(), 44); // the low 8 bits of 300
    EXPECT_DOUBLE_EQ(line->getX(), 1.5);
    EXPECT_FALSE(line->getLoopUnlimited()); // a flag is still only the literal true
    auto* point = static_cast<OthersData::Point*>(line->getPointList()->getObjectAtIndex(0));
    EXPECT_EQ(point->getId(), 2);
    EXPECT_EQ(point->getOffsetX(), 64);
    EXPECT_EQ(point->getOffsetY(), -8);

    auto* body = static_cast<PhysicsPartData*>(scene->getScenePartPhysicsList()->objectForKey(8));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getPriority(), 2);
    EXPECT_EQ(body->getLayerIndex(), 1);
    ASSERT_NE(body->getPhysicsData(), nullptr);
    EXPECT_EQ(static_cast<PhysicsDiskData*>(body->getPhysicsData())->getPlacementX(), 5);

    // The tile data is keyed by a name, "10", while the numbers inside are written with fractions.
    TilesetData* tiles = fromJson<TilesetData>(
        R"({"id": 3.0, "name": "T", "folder": false, "horzTileCount": 8.0, "wallSetting": [5.0],
        "tileData": {"10": {"tileGroup": 3.0, "tileAnimation": [[1.0, 2.0, 60.0]]}}})");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getId(), 3u);
    // With 8 tiles to a row, column 2 of row 1 is index 1 * 8 + 2 = 10. Comparing pointers shows
    // that both forms lead to the same record; a horzTileCount that failed to read would break
    // this.
    EXPECT_EQ(tiles->getTileData(2, 1), tiles->getTileData(10));
    EXPECT_EQ(tiles->getWallSetting(0), 5);
    EXPECT_EQ(tiles->getTileData(10)->getGroup(), 3);
    EXPECT_EQ(tiles->getTileData(10)->getTileAnimationMaxFrame300(), 60);
    // The text "4,7" is the tile's member name in its layer and carries its place in the scene.
    // The x and y inside the record are a different pair, the ones returned by getX() and getY().
    Tile* tile = fromJson<Tile>(R"({"tilesetId": 3.0, "x": 1.0, "y": 2.0,
        "subtileInfo": [[0.0, 2.0], [1, 2], [0, 3], [1, 3]]})",
                                "4,7");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTilesetId(), 3);
    EXPECT_EQ(tile->getY(), 2);
    // Taken from the first pair, [0.0, 2.0]: its second number is the y of subtile (0, 0).
    EXPECT_EQ(tile->getSubtileY(0, 0), 2);
}

// Effects are stored under their id, 2 and 4 here, and each has a nested record whose effect type
// goes with the one strength member given.
TEST(SceneData, FilterEffectsByIdWithTheirEffects) {
    SceneData* scene = sceneWith("sceneFilterEffectList", R"([
        {"id": 2, "layerIndex": 1, "disabled": true, "filterEffect": {"effectType": 1, "mosaic": 60}},
        {"id": 4, "layerIndex": 0, "disabled": false, "filterEffect": {"effectType": 3, "sepia": 80}}])");
    ASSERT_NE(scene, nullptr);
    cocos2d::__Dictionary* effects = scene->getSceneFilterEffectList();
    ASSERT_EQ(effects->count(), 2u);
    auto* mosaic = static_cast<SceneFilterEffectData*>(effects->objectForKey(2));
    EXPECT_EQ(mosaic->getLayerIndex(), 1);
    EXPECT_TRUE(mosaic->getDisabled());
    // The nested effect is a separate object behind a pointer, so it is asserted before its values
    // are read.
    ASSERT_NE(mosaic->getFilterEffect(), nullptr);
    EXPECT_EQ(mosaic->getFilterEffect()->getEffectType(), FilterEffect::kEffectTypeMosaic);
    EXPECT_EQ(mosaic->getFilterEffect()->getMosaic(), 60);
    EXPECT_EQ(static_cast<SceneFilterEffectData*>(effects->objectForKey(4))->getFilterEffect()->getSepia(),
              80);
}

// Layers are looked up by the names layer1, layer2 and so on until one is absent, so layer4 is not
// reached when layer3 is missing, and without layer1 there are none at all. The menu scene gets
// one more layer of its own after those, even when the record has no layers.
TEST(SceneData, LayersRunFromOneToTheFirstGap) {
    const struct {
        std::vector<std::string> members;
        int sceneId;
        std::vector<int> layerIds;
    } cases[] = {
        {{"layer1", "layer2", "layer4"}, 5, {1, 2}},
        {{"layer2", "layer3"}, 5, {}},
        {{}, 5, {}},
        {{"layer1"}, SceneData::MenuSceneId, {1, SceneData::MenuLayerId}},
        {{}, SceneData::MenuSceneId, {SceneData::MenuLayerId}},
    };
    for (const auto& c : cases) {
        // Starts from kScene freed of its two layers, so that the members of the case alone decide
        // which layers exist.
        std::string text = withMember(withMember(withMember(kScene, "layer1", ""), "layer2", ""), "id",
                                      std::to_string(c.sceneId));
        for (const auto& member : c.members)
            text = withMember(text, member.c_str(), R"({"name": "L", "tile": {}})");
        SceneData* scene = fromJson<SceneData>(text, kScreen);
        ASSERT_NE(scene, nullptr);
        std::vector<int> ids;
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(scene->getLayerList(), element) {
            ids.push_back(static_cast<LayerData*>(element->getObject())->getLayerId());
        }
        EXPECT_EQ(ids, c.layerIds) << text;
    }
    // Changing just the id turns the ordinary scene into the menu scene. Its two layers from
    // kScene stay, and the added one is found under MenuLayerId and not under the next free
    // number.
    SceneData* menu = sceneWith("id", std::to_string(SceneData::MenuSceneId));
    EXPECT_TRUE(menu->isMenuScene());
    EXPECT_STREQ(menu->getLayer(SceneData::MenuLayerId)->getName(), "HUD");
    // The added layer has a tile list that is empty and not null, so drawing code can walk it like
    // any other.
    EXPECT_EQ(menu->getLayer(SceneData::MenuLayerId)->getTileList()->count(), 0);
    EXPECT_EQ(menu->getLayer(3), nullptr);
}

// The folder is given a layer1 as well, to show that such members are ignored in a folder: the
// layer, object and tileset getters return null. Code that walks scenes has to test for a folder
// before it uses them.
TEST(SceneData, FoldersHoldOnlyTheirChildren) {
    SceneData* folder = fromJson<SceneData>(
        R"({"id": 100, "name": "F", "folder": true, "layer1": {"name": "L"}, "children": [)" + kScene + "]}",
        kScreen);
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(folder->getChildren()->objectForKey(5), nullptr);
    EXPECT_EQ(folder->getLayerList(), nullptr);
    EXPECT_EQ(folder->getScenePartObjectList(), nullptr);
    EXPECT_EQ(folder->getTileset(), nullptr);
    SceneData* bare = fromJson<SceneData>(R"({"id": 101, "name": "G", "folder": true})", kScreen);
    // A folder without a children member still has a dictionary, so its children can be walked
    // without a null check.
    ASSERT_NE(bare->getChildren(), nullptr);
    EXPECT_EQ(bare->getChildren()->count(), 0);
}

// The names are given out of order to show that the order comes from sorting and not from the
// text. A name with a part that is not a number, such as "x,2", loses its tile and is logged,
// while negative columns are kept.
TEST(LayerData, TilesSortByColumnThenRowAndBadNamesAreLeftOut) {
    LogCapture log;
    LayerData* layer = fromJson<LayerData>(R"({"name": "L", "tile": {
        "3,1": {"tilesetId": 1, "x": 0, "y": 0}, "0,5": {"tilesetId": 1, "x": 1, "y": 0},
        "0,2": {"tilesetId": 1, "x": 2, "y": 0}, "x,2": {"tilesetId": 1}, "4,y": {"tilesetId": 1},
        "7": {"tilesetId": 2, "x": 3, "y": 0}, "-1,2": {"tilesetId": 1, "x": 0, "y": 0}}})",
                                           3);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLayerId(), 3);
    // The name "7" has no comma, and its one number is used for both column and row, which gives
    // (7, 7). The two tiles of column 0 show the row as the second sort key: 2 comes before 5
    // although it was written later.
    const std::vector<std::pair<float, float>> expected = {{-1, 2}, {0, 2}, {0, 5}, {3, 1}, {7, 7}};
    std::vector<std::pair<float, float>> positions;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(layer->getTileList(), item) {
        positions.emplace_back(static_cast<Tile*>(item)->getPosition().x,
                               static_cast<Tile*>(item)->getPosition().y);
    }
    EXPECT_EQ(positions, expected);
    EXPECT_TRUE(log.contains("\"x,2\""));
    EXPECT_TRUE(log.contains("\"4,y\""));
}

// Ids written as member names ("12", tile names "column,row") read as the C library's decimal conversion
// reads them, held to the int range.
TEST(RecordFields, DecimalKeysReadAsTheCLibraryConvertsThem) {
    // Covers leading white space, signs, digits followed by other text, texts without a number,
    // both ends of the int range with the values just beyond, and numbers too long even for 64
    // bits.
    const char* const texts[] = {"0",
                                 "42",
                                 "-17",
                                 "+8",
                                 " \t\n\v\f\r5,1",
                                 "12,3",
                                 "x",
                                 "",
                                 "-",
                                 "+-1",
                                 "2147483647",
                                 "2147483648",
                                 "-2147483648",
                                 "-2147483649",
                                 "99999999999999999999999",
                                 "-99999999999999999999999",
                                 "007",
                                 "1e3",
                                 " -0012x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The library is the reference here. strtoll skips white space, takes one sign, stops at
        // the first character that is not a digit and gives 0 when there is none, so "1e3" is 1, "
        // -0012x" is -12 and "+-1" is 0.
        const long long library = std::strtoll(text, nullptr, 10);
        // strtoll stops at the limits of long long, so the result still has to be narrowed to int:
        // 2147483648 is one too many and becomes INT_MAX.
        const int expected = library > INT_MAX   ? INT_MAX
                             : library < INT_MIN ? INT_MIN
                                                 : static_cast<int>(library);
        EXPECT_EQ(decimalKey(text), expected);
    }
    // Checked apart from the table because strtoll must not be given a null pointer, so there is
    // no library result to compare with.
    EXPECT_EQ(decimalKey(nullptr), 0);
}

// ------------------------------------------------------------------------------------------------ placed
// parts

TEST(SceneData, PlacedPartsAtAnyFolderDepth) {
    LogCapture log;
    // Two folders, 50 and 51, one inside the other, hold parts 2, 9 and 3. Around them stand id 1
    // twice, a complete and an incomplete physics part, a part of the unknown type 5, an others
    // part of the unknown type 6, and a camera.
    const std::string parts =
        "[" + objectPart(1, 7) + R"(, {"id": 50, "name": "F", "folder": true, "children": [)" +
        objectPart(2, 7, 1) + R"(, {"id": 51, "name": "G", "folder": true, "children": [)" +
        objectPart(9, 8) + ", " + othersPart(3, 4, R"("slope": {"startX": 1})") + "]}]}, " +
        objectPart(1, 9) + ", " + physicsPart(4, 0, 0, ", \"disk\": " + kDisk) +
        R"(, {"id": 6, "partType": 1, "layerIndex": 0},
        {"id": 7, "partType": 5, "folder": false}, )" +
        othersPart(8, 6, "") + ", " + othersPart(10, 0, R"("camera": {"width": 320})") + "]";
    SceneData* scene = sceneWith("scenePartList", parts);
    ASSERT_NE(scene, nullptr);
    // Id 1 read again replaces the first and takes the last place.
    EXPECT_EQ(partIds(scene->getScenePartObjectList()), (std::vector<unsigned int>{2, 9, 1}));
    EXPECT_EQ(scene->getScenePartObjectData(1)->getObjectId(), 9);
    EXPECT_EQ(scene->getScenePartObjectData(9)->getObjectId(), 8);
    // The maximum runs over objects alone: the camera has id 10 and the folders 50 and 51, and
    // none of them counts.
    EXPECT_EQ(scene->getScenePartObjectDataMaxId(), 9);
    EXPECT_TRUE(scene->isScenePartObject(scene->getScenePartObjectData(2)));
    // Membership goes by the object itself and not by its content. This part is read from the same
    // text as part 2 but is another object, so it does not belong to the scene.
    EXPECT_FALSE(scene->isScenePartObject(fromJson<ScenePartObjectData>(objectPart(2, 7, 1))));
    // The argument selects by layerIndex: part 2 is the one object built with 1, while 9 and 1
    // have the default 0.
    EXPECT_EQ(scene->getScenePartObjectList(1)->count(), 1);
    EXPECT_EQ(scene->getScenePartObjectList(0)->count(), 2);

    EXPECT_EQ(partIds(scene->getScenePartOthersList()), (std::vector<unsigned int>{3, 8, 10}));
    auto* untyped = static_cast<ScenePartOthersData*>(scene->getScenePartOthersList()->objectForKey(8));
    // An others part of an unknown type stays in the list with a null inner part, so whoever walks
    // the list has to check getPart().
    EXPECT_EQ(untyped->getPart(), nullptr);
    EXPECT_EQ(scene->getScenePartOthersList(0)->count(), 3);
    EXPECT_EQ(scene->getScenePartPhysicsList()->count(), 1); // the part without its members is left out
    EXPECT_TRUE(log.contains("placed part"));
    // No portal was placed, and the list is still a dictionary that can be counted.
    EXPECT_EQ(scene->getScenePartPortalList()->count(), 0);

    SceneData* empty = sceneWith("scenePartList", "");
    // With no placed objects the maximum is -1, which an id of 0 could not be mistaken for.
    EXPECT_EQ(empty->getScenePartObjectDataMaxId(), -1);
    EXPECT_EQ(empty->getScenePartObjectList(0)->count(), 0);
}

TEST(ScenePartObjectData, StartPointsDirectionsAndPhysicsParts) {
    // The same two members go into both objects below, so any difference in how they are read
    // comes from the object id.
    const std::string startKeys = R"("startPointGroupIndex": 2, "startPointPlayerBit": 5)";
    // The object id 99999999 marks a start point. With id 3 the part ignores the start point
    // members and reports the defaults, -1 for the group and 0 for the player bits.
    ScenePartObjectData* start = fromJson<ScenePartObjectData>(objectPart(1, 99999999, 0, startKeys));
    EXPECT_TRUE(start->isStartPointObject());
    EXPECT_EQ(start->getStartPointGroupIndex(), 2);
    EXPECT_EQ(start->getStartPointPlayerBit(), 5);
    ScenePartObjectData* plain = fromJson<ScenePartObjectData>(objectPart(1, 3, 0, startKeys));
    EXPECT_FALSE(plain->isStartPointObjectData());
    EXPECT_EQ(plain->getStartPointGroupIndex(), -1);
    EXPECT_EQ(plain->getStartPointPlayerBit(), 0);
    EXPECT_DOUBLE_EQ(plain->getX(), 10.5);
    EXPECT_DOUBLE_EQ(plain->getScalingY(), 50);
    EXPECT_EQ(plain->getCourseScenePartId(), 4);

    // The direction is read only with its flag; without the flag both stay off and 0.
    EXPECT_FALSE(plain->getInitialDisplayDirectionFlag());
    ScenePartObjectData* directionOnly =
        fromJson<ScenePartObjectData>(objectPart(1, 3, 0, R"("initialDisplayDirection": 4)"));
    EXPECT_FALSE(directionOnly->getInitialDisplayDirectionFlag());
    EXPECT_DOUBLE_EQ(directionOnly->getInitialDisplayDirection(), 0.0);
    ScenePartObjectData* facing = fromJson<ScenePartObjectData>(
        objectPart(1, 3, 0, R"("initialDisplayDirectionFlag": true, "initialDisplayDirection": 4)"));
    EXPECT_TRUE(facing->getInitialDisplayDirectionFlag());
    EXPECT_DOUBLE_EQ(facing->getInitialDisplayDirection(), 4.0);

    // Null means that the member is absent; an empty list in the record gives an empty dictionary,
    // as the next check shows.
    EXPECT_EQ(plain->getPhysicsPartList(), nullptr);
    EXPECT_EQ(fromJson<ScenePartObjectData>(objectPart(1, 3, 0, R"("physicsPartList": [])"))
                  ->getPhysicsPartList()
                  ->count(),
              0);
    // Within an object the bodies are keyed by priority, not by id as in a scene. Bodies 1 and 2
    // share priority 2, so the later one replaces the earlier, and body 3 has priority 1, which
    // leaves two entries. Body 3 has type 8 and no settings, and still counts.
    ScenePartObjectData* withBodies = fromJson<ScenePartObjectData>(objectPart(
        1, 3, 0,
        "\"physicsPartList\": [" + physicsPart(1, 2, 0, ", \"disk\": " + kDisk) + ", " +
            physicsPart(2, 2, 1, ", \"rectangle\": " + kDisk) + ", " + physicsPart(3, 1, 8, "") + "]"));
    cocos2d::__Dictionary* bodies = withBodies->getPhysicsPartList();
    ASSERT_EQ(bodies->count(), 2u);
    // The 2 passed here is the priority, and the 2 expected is the id of the body that was read
    // last with it.
    EXPECT_EQ(static_cast<PhysicsPartData*>(bodies->objectForKey(2))->getId(), 2); // the later of priority 2
}

// Two of the lists are keyed twice, first by action id and then by command id; the disappear list
// has command ids alone. Codes 34 and 35 are known to the reader, while 36 stands for a command it
// cannot make.
TEST(ScenePartObjectData, PerInstanceCommandListsByActionAndId) {
    LogCapture log;
    ScenePartObjectData* part = fromJson<ScenePartObjectData>(withMember(
        withMember(withMember(objectPart(1, 3), "actionCommandListObject",
                              R"({"7": [{"id": 1, "commandType": 34}, {"id": 2, "commandType": 35}],
                                  "12": [{"id": 4, "commandType": 36}, {"id": 1, "commandType": 34}]})"),
                   "commonActionCommandListObject", R"({"2": [{"id": 3, "commandType": 35}]})"),
        "disappearActionCommandList",
        R"([{"id": 5, "commandType": 34}, {"id": 6}, {"id": 5, "commandType": 35}])"));
    ASSERT_NE(part, nullptr);
    cocos2d::__Dictionary* byAction = part->getActionCommandListObject();
    ASSERT_EQ(byAction->count(), 2u);
    auto* seven = static_cast<cocos2d::__Dictionary*>(byAction->objectForKey(7));
    // The inner dictionary is a separate object for each action, so it is asserted before its
    // commands are looked up.
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->count(), 2u);
    EXPECT_EQ(static_cast<ObjectCommandData*>(seven->objectForKey(2))->getCommandType(),
              ObjectCommandData::kCommandSceneTerminate);
    // The command of an unknown type is left out, never stored as null.
    auto* twelve = static_cast<cocos2d::__Dictionary*>(byAction->objectForKey(12));
    EXPECT_EQ(twelve->count(), 1u);
    EXPECT_NE(twelve->objectForKey(1), nullptr);
    EXPECT_TRUE(log.contains("placed object 1, action 12: command 4 (code 36) is left out"));
    EXPECT_EQ(static_cast<cocos2d::__Dictionary*>(part->getCommonActionCommandListObject()->objectForKey(2))
                  ->count(),
              1u);
    // Command id 5 read again replaces the first; the entry without a type is left out. Each command left
    // out is one line.
    EXPECT_TRUE(log.contains("placed object 1, disappear commands: command 6 is left out"));
    // Exactly two lines: command 4 with its unknown code and command 6 without a type. Replacing
    // the first command 5 is not logged.
    EXPECT_EQ(log.lines.size(), 2u);
    cocos2d::__Dictionary* disappear = part->getDisappearActionCommandList();
    ASSERT_EQ(disappear->count(), 1u);
    EXPECT_EQ(static_cast<ObjectCommandData*>(disappear->objectForKey(5))->getCommandType(),
              ObjectCommandData::kCommandSceneTerminate);
    // An empty object in the record gives an empty dictionary and not null.
    EXPECT_EQ(fromJson<ScenePartObjectData>(objectPart(1, 3))->getActionCommandListObject()->count(), 0u);
}

TEST(ScenePartOthersData, TypesAndDrawingPriority) {
    // The last column is the drawing priority expected of a slope or a loop. The rows with -1 make
    // neither, so that number is not compared with anything.
    const struct {
        int type;
        const char* member;
        const char* partDisp; // "" for none
        bool made;
        int slopeOrLoopDisp;
    } cases[] = {
        {4, R"("slope": {"startX": 1})", R"(, "dispPriority": 5)", true, 5},
        {4, R"("slope": {"startX": 1})", "", true, 0},
        {5, R"("loop": {"radius": 3})", R"(, "dispPriority": 3)", true, 3},
        {0, R"("camera": {})", "", true, -1},
        {1, R"("lineCourse": {})", "", true, -1},
        {2, R"("curveCourse": {})", "", true, -1},
        {3, R"("circleCourse": {})", "", true, -1},
        {6, R"("slope": {})", "", false, -1},
        {-1, "", "", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ScenePartOthersData* part =
            fromJson<ScenePartOthersData>(othersPart(1, c.type, std::string(c.member) + c.partDisp));
        ASSERT_NE(part, nullptr);
        // The type number decides what is made, not the member's name: type 6 makes nothing even
        // though a slope record is there.
        EXPECT_EQ(part->getPart() != nullptr, c.made);
        // dynamic_cast on a null pointer gives null, so the rows without an inner part pass by
        // both blocks.
        if (auto* slope = dynamic_cast<OthersSlopeData*>(part->getPart())) {
            EXPECT_EQ(slope->getDispPriority(), c.slopeOrLoopDisp);
        }
        if (auto* loop = dynamic_cast<OthersLoopData*>(part->getPart())) {
            EXPECT_EQ(loop->getDispPriority(), c.slopeOrLoopDisp);
        }
    }
}

// ------------------------------------------------------------------------------------------------ cameras,
// courses, slopes, loops

TEST(OthersData, CoursesCamerasSlopesAndLoops) {
    // Shared by the line and circle courses below. The first point has an assignment that is
    // incomplete, the second has none at all.
    const std::string points = R"("pointList": [{"id": 1, "move": 1.5, "offsetX": 0, "offsetY": 0,
        "switchVariableAssignList": [{"swtch": true}]}, {"id": 2, "move": 2, "offsetX": 64, "offsetY": -8}])";
    OthersLineCourseData* line = fromJson<OthersLineCourseData>(R"({"r": 300, "g": -1, "b": 7, "a": 255,
        "x": 10.5, "y": 2, "loopCount": 3, "loopUnlimited": false, "connectEndAndStart": true, )" +
                                                                points + "}");
    // Colours keep the low 8 bits: 300 - 256 = 44, and -1 wraps round to 255.
    EXPECT_EQ(line->getR(), 44);
    EXPECT_EQ(line->getG(), 255);
    EXPECT_TRUE(line->getConnectEndAndStart());
    ASSERT_EQ(line->getPointList()->count(), 2);
    auto* second = static_cast<OthersData::Point*>(line->getPointList()->getObjectAtIndex(1));
    EXPECT_EQ(second->getOffsetY(), -8);
    EXPECT_DOUBLE_EQ(second->getMove(), 2.0);
    // The assignment that lacks its members is left out of the first point's list.
    EXPECT_EQ(static_cast<OthersData::Point*>(line->getPointList()->getObjectAtIndex(0))
                  ->getSwitchVariableAssignList()
                  ->count(),
              0);

    // An absent connectEndAndStart reads as false, and the empty point list as an empty array.
    OthersCurveCourseData* curve = fromJson<OthersCurveCourseData>(R"({"x": 1, "pointList": []})");
    EXPECT_FALSE(curve->getConnectEndAndStart());
    ASSERT_NE(curve->getPointList(), nullptr);
    EXPECT_EQ(curve->getPointList()->count(), 0);
    OthersCircleCourseData* circle = fromJson<OthersCircleCourseData>(
        R"({"radiusX": 40, "radiusY": 20.5, "endReverseMove": true, )" + points + "}");
    EXPECT_DOUBLE_EQ(circle->getRadiusY(), 20.5);
    EXPECT_EQ(circle->getPointList()->count(), 2);

    OthersCameraData* camera = fromJson<OthersCameraData>(R"({"followTargetType": 2, "courseScenePartId": 5,
        "startPointId": 1, "width": 320, "height": 180, "maxScaling": 1.5, "switchObjectId": -1})");
    EXPECT_EQ(camera->getFollowTargetType(), OthersCameraData::EnumFollowTargetType::Course);
    EXPECT_EQ(camera->getWidth(), 320);
    EXPECT_DOUBLE_EQ(camera->getMaxScaling(), 1.5);

    OthersSlopeData* slope =
        fromJson<OthersSlopeData>(R"({"startX": 0, "startY": 320, "endX": 128, "endY": 256.5,
        "passableFromLower": true, "jumpChanged": true, "jumpChange": 2})");
    EXPECT_DOUBLE_EQ(slope->getEndY(), 256.5);
    EXPECT_TRUE(slope->getPassableFromLower());
    // Without a group member the slope applies to all object groups; the next line gives the
    // member and gets its value back unchanged.
    EXPECT_EQ(slope->getObjectGroupBit(), OthersSlopeData::AllObjectGroups);
    EXPECT_EQ(fromJson<OthersSlopeData>(R"({"objectGroupBit": 2})")->getObjectGroupBit(), 2);

    OthersLoopData* loop =
        fromJson<OthersLoopData>(R"({"x": 5, "radius": 64, "needMove": 3, "moveToEnd": true})");
    // The distance is read even though its flag is absent and therefore false. This differs from
    // the initial display direction of a placed object, which stays 0 without its flag, so callers
    // have to look at the flag themselves.
    EXPECT_FALSE(loop->getNeedMoveFlag());
    EXPECT_EQ(loop->getNeedMove(), 3);
    EXPECT_DOUBLE_EQ(loop->getRadius(), 64);
}

// ------------------------------------------------------------------------------------------------ physics
// parts

TEST(PhysicsPartData, WrapperNeedsItsHeadAndKeepsAFailedSettingsRecordOut) {
    // A part is read in two steps: made tells whether the wrapper exists, settings whether its
    // inner record does. A bad inner record or an unknown type leaves a wrapper with null
    // settings, while a wrapper lacking its name, type or partType is not made at all.
    const struct {
        std::string json;
        bool made;
        bool settings;
    } cases[] = {
        {physicsPart(1, 0, 0, ", \"disk\": " + kDisk), true, true},
        {physicsPart(1, 0, 0, ", \"disk\": " + withMember(kDisk, "invisible", "")), true, false},
        {physicsPart(1, 0, 1, ", \"rectangle\": " + kDisk), true, true},
        {physicsPart(1, 0, 8, ", \"disk\": " + kDisk), true, false},
        {withMember(physicsPart(1, 0, 0, ", \"disk\": " + kDisk), "name", ""), false, false},
        {withMember(physicsPart(1, 0, 0, ", \"disk\": " + kDisk), "type", ""), false, false},
        {withMember(physicsPart(1, 0, 0, ", \"disk\": " + kDisk), "partType", ""), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 120));
        // Created anew for each case, so that lines from an earlier case cannot satisfy the check
        // at the end of this one.
        LogCapture log;
        PhysicsPartData* part = fromJson<PhysicsPartData>(c.json);
        ASSERT_EQ(part != nullptr, c.made);
        // In the cases where no wrapper is expected part is null here, and there is nothing
        // further to read.
        if (part) {
            EXPECT_EQ(part->getPhysicsData() != nullptr, c.settings);
        }
        // Either kind of failure has to leave at least one line in the log; the complete cases are
        // not checked for silence.
        if (!c.made || !c.settings) {
            EXPECT_FALSE(log.lines.empty());
        }
    }
    PhysicsPartData* part = fromJson<PhysicsPartData>(
        withMember(physicsPart(3, 4, 1, ", \"rectangle\": " + kDisk), "dispPriority", "2"));
    // The part type is read as a flag: 1 in the record gives true, and the 0 at the end of the
    // test gives false.
    EXPECT_TRUE(part->getPartType());
    EXPECT_EQ(part->getDispPriority(), 2);
    // Shows that type 1 makes a rectangle and not a disk, which matters because both are fed the
    // same settings here.
    auto* rectangle = dynamic_cast<PhysicsRectangleData*>(part->getPhysicsData());
    ASSERT_NE(rectangle, nullptr);
    EXPECT_DOUBLE_EQ(rectangle->getMass(), 2.5);
    EXPECT_EQ(rectangle->getNonCollisionGroup()->count(), 2);
    EXPECT_EQ(rectangle->getColorB(), 3);
    EXPECT_FALSE(
        fromJson<PhysicsPartData>(withMember(physicsPart(3, 4, 8, ""), "partType", "0"))->getPartType());
}

// Pins and ropes share the appearance members, explosions and forces have a set of their own. Ids
// of connected sub-parts are optional in both groups, while a missing required member makes the
// whole record null.
TEST(PhysicsBaseData, JointsAndForces) {
    // Without braces, so that the pin and the rope below can each put it at the start of their own
    // record.
    const std::string look = R"("coloring": false, "a": 0, "r": 0, "g": 0, "b": 0, "imageId": 0,
        "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 100, "invisible": true)";
    const std::string pin = "{" + look + R"(, "width": 8, "height": 8, "upperId": 1, "upperX": 2, "upperY": 3,
        "lowerId": 4, "lowerX": 5, "lowerY": 6})";
    const std::string rope = "{" + look + R"(, "length": 96, "width": 4, "pointList": [[0, 0], [10.5, -2]],
        "connectId1": 1, "connectX1": 0, "connectY1": 0, "connectId2": 2, "connectSubId2": 3, "connectX2": 0,
        "connectY2": 0})";
    const std::string force = R"({"rotateAccordingToConnectedObject": false, "limitDirectionRange": true,
        "enableBySwitch": false, "strength": 5, "direction": 90, "rangeType": 1, "fanAngle": 30, "bandWidth": 0,
        "connectId": 1, "connectX": 0, "connectY": 0, "useVerificationKey": false, "duration300": 60,
        "effectiveDistance": 128, "effectiveInfinite": false, "switchId": 1, "switchObjectId": 0,
        "switchQualifierId": 0, "keyId": 2})";

    PhysicsPinData* loose = fromJson<PhysicsPinData>(pin);
    ASSERT_NE(loose, nullptr);
    // The pin names the bodies it joins but no sub-parts, and -1 stands for that; the same default
    // appears for the rope and the explosion.
    EXPECT_EQ(loose->getUpperSubId(), -1);
    EXPECT_EQ(loose->getLowerY(), 6);
    EXPECT_EQ(fromJson<PhysicsPinData>(withMember(pin, "upperSubId", "2"))->getUpperSubId(), 2);
    EXPECT_EQ(loose->getNonCollisionGroup()->count(), 0); // absent: empty

    PhysicsRopeData* tied = fromJson<PhysicsRopeData>(rope);
    ASSERT_NE(tied, nullptr);
    EXPECT_EQ(tied->getConnectSubId1(), -1);
    EXPECT_EQ(tied->getConnectSubId2(), 3);
    // Each point of a rope is itself an array of two doubles, and the whole number -2 is stored as
    // a double too, so the cast below holds for both coordinates.
    auto* point = static_cast<cocos2d::__Array*>(tied->getPointList()->getObjectAtIndex(1));
    EXPECT_DOUBLE_EQ(static_cast<cocos2d::__Double*>(point->getObjectAtIndex(0))->getValue(), 10.5);
    EXPECT_DOUBLE_EQ(static_cast<cocos2d::__Double*>(point->getObjectAtIndex(1))->getValue(), -2.0);
    // The point list may be absent and is then empty, whereas the connection coordinate in the
    // next check is required and its absence costs the whole rope.
    EXPECT_EQ(fromJson<PhysicsRopeData>(withMember(rope, "pointList", ""))->getPointList()->count(), 0);
    EXPECT_EQ(fromJson<PhysicsRopeData>(withMember(rope, "connectX2", "")), nullptr);

    PhysicsExplosionData* explosion = fromJson<PhysicsExplosionData>(force);
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->getConnectSubId(), -1);
    EXPECT_EQ(explosion->getrangeType(), static_cast<PhysicsForceBaseData::EnumRangeType>(1));
    EXPECT_EQ(explosion->getKeyId(), 2);
    // Goes up to the common base Ref first, from where a dynamic_cast can ask about a class that
    // the explosion does not derive from. Null means that code handling PhysicsBaseData must not
    // expect explosions.
    EXPECT_EQ(dynamic_cast<PhysicsBaseData*>(static_cast<cocos2d::Ref*>(explosion)), nullptr);
    EXPECT_EQ(fromJson<PhysicsExplosionData>(withMember(force, "keyId", "")), nullptr);
    EXPECT_EQ(fromJson<PhysicsForceData>(force), nullptr); // the force members are missing
}

} // namespace
