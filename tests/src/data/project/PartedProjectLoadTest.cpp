// The project made from a parted document, each list let go as soon as its records are made, is the project
// made from the whole document: the same records, the same log lines, the same failures.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/FolderTree.h"
#include "data/JsonPartedDocument.h"
#include "platform/FileUtils.h"
#include "system/Random.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace parted_project_load_test {

const std::string kSample = RIMO_SOURCE_DIR "/examples/sample/data/project.json";

// Null becomes a visible word, because streaming a null C string is undefined and a missing string
// must not look like an empty one in the compared text.
std::string text(const cocos2d::__String* s) {
    return s ? s->getCString() : "<none>";
}
std::string text(const char* s) {
    return s ? s : "<none>";
}

// A missing list counts as -1, so that it does not read the same as an empty one.
int count(cocos2d::__Dictionary* d) {
    return d ? static_cast<int>(d->count()) : -1;
}

int count(cocos2d::__Array* a) {
    return a ? static_cast<int>(a->count()) : -1;
}

// What is particular to each kind of record.
void describeRecord(std::ostream& out, SceneData* r) {
    // Nested lists appear as counts and not as addresses, since two loads make separate objects. A
    // field takes part in the comparison only if it is printed, so a new field has to be added
    // here.
    out << " screens " << r->getHorzScreenCount() << "x" << r->getVertScreenCount() << " layers "
        << count(r->getLayerList()) << " parts " << count(r->getScenePartObjectList()) << "/"
        << count(r->getScenePartPhysicsList()) << "/" << count(r->getScenePartOthersList()) << "/"
        << count(r->getScenePartPortalList()) << " gravity " << r->getGravityAccel() << " "
        << text(r->getMemo());
}
void describeRecord(std::ostream& out, TilesetData* r) {
    out << " image " << r->getImageId() << " tiles " << r->getHorzTileCount() << "x" << r->getVertTileCount()
        << " " << count(r->getTileDataList()) << " walls " << count(r->getWallSetting());
}
void describeRecord(std::ostream& out, FontData* r) {
    out << " " << text(r->getFontName()) << " " << r->getFontSize() << " " << text(r->getLetterLayout());
}
void describeRecord(std::ostream& out, ImageData* r) {
    out << " " << r->getHorzDivCount() << "x" << r->getVertDivCount() << " size " << r->getTexWidth() << "x"
        << r->getTexHeight();
}
void describeRecord(std::ostream& out, VariableData* r) {
    out << " " << r->getInitialValue() << " " << r->getToBeSaved() << " " << text(r->getMemo());
}
void describeRecord(std::ostream& out, SwitchData* r) {
    out << " " << r->getInitialValue() << " " << r->getToBeSaved() << " " << text(r->getMemo());
}
void describeRecord(std::ostream& out, TextData* r) {
    out << " font " << r->getFontId() << " spacing " << r->getLetterSpacing() << "/" << r->getLineSpacing();
    cocos2d::DictElement* e = nullptr;
    CCDICT_FOREACH(r->getTextList(), e) {
        // The cast gives null for a value that is no string, and text then prints it as missing
        // instead of misreading the object.
        out << " " << e->getStrKey() << "=" << text(dynamic_cast<cocos2d::__String*>(e->getObject()));
    }
}
void describeRecord(std::ostream& out, AnimationOnlyData* r) {
    out << " infos " << count(r->getAnimationInfoList());
}
void describeRecord(std::ostream& out, ObjectData* r) {
    out << " animation " << r->getAnimationId() << " actions " << count(r->getActionList()) << " links "
        << count(r->getActionLinkList()) << " groups " << count(r->getActionGroupList()) << " hp "
        << r->getHp() << " " << text(r->getMemo());
}
void describeRecord(std::ostream& out, AnimationData* r) {
    out << " origin " << r->getOriginX() << "," << r->getOriginY() << " resources "
        << count(r->getResourceInfoList()) << " motions " << count(r->getMotionList()) << " frames "
        << count(r->getFrameList()) << " particles " << count(r->getParticleList());
}
void describeRecord(std::ostream& out, PluginData* r) {
    out << " " << r->getEnabled() << " " << text(r->getInternalJson()) << " " << text(r->getParamValueJson());
}
// Catches the kinds without an overload of their own, such as MovieData and BgmData. A new
// overload must stand above describeList: its call finds overloads declared earlier, or through
// the namespaces of the arguments, and this namespace is not one of those. Placed below, the
// overload would be passed over without an error, and its fields would never be printed.
template <typename Record> void describeRecord(std::ostream&, Record*) {}

// Every record of a list, depth first: id, name, folder flag, the file it names and its own fields.
template <typename Record>
void describeList(std::ostream& out, const char* name, cocos2d::__Dictionary* list, int depth = 0) {
    // The heading comes once for each list and counts its top level only, so a folder with one
    // voice in it gives "voiceList 1".
    if (depth == 0) out << name << " " << count(list) << "\n";
    cocos2d::DictElement* e = nullptr;
    CCDICT_FOREACH(list, e) {
        auto* r = static_cast<Record*>(e->getObject());
        // The dictionary key is printed beside the record's own id, so a record filed under a
        // wrong key shows up. The indent is one space at the top level and one more for each
        // folder, and the sample test searches for exactly this layout.
        out << std::string(static_cast<size_t>(depth + 1), ' ') << e->getIntKey() << ": " << r->getId() << " "
            << r->getName() << (r->getFolder() ? " folder" : "");
        // Decided at compile time, so that kinds of record without these getters still compile.
        if constexpr (std::is_base_of_v<FileResourceRecord<Record>, Record>)
            out << " " << r->getFilename() << " " << r->getSrcFilename();
        describeRecord(out, r);
        out << "\n";
        // Children follow their folder's line in the order in which the dictionary holds them, so
        // records added in a different order also make the texts differ.
        describeList<Record>(out, name, r->getChildren(), depth + 1);
    }
}

// What a game loads from the project file, as text.
std::string describe(ProjectData* p) {
    // Tests compare against this exact text to tell a failed load from a project.
    if (!p) return "no project";
    std::ostringstream out;
    out << "icon " << p->getGameIcon() << " type " << static_cast<int>(p->getGameType()) << " players "
        << p->getPlayerCount() << " tile " << p->getTileWidth() << "x" << p->getTileHeight() << " screen "
        << p->getScreenWidth() << "x" << p->getScreenHeight() << " " << p->getScreenSettings() << " magnify "
        << p->getMagnifyWindow() << " " << p->getWindowMagnification() << " menu bar "
        << p->getDisplayMenuBar() << " loading " << p->getLoadingSceneId() << " effects "
        << p->getScreenEffectCount() << "\n";
    out << "title " << text(p->getGameInformation()->getTitle()) << " languages "
        << count(p->getGameInformation()->getLanguageList()) << " mappings "
        << count(p->getInputMapping()->getInputMappingList()) << "\n";
    // The type has to match what the list holds, because describeList casts the untyped objects to
    // it without a check.
    describeList<SceneData>(out, "sceneList", p->getSceneList());
    describeList<TilesetData>(out, "tilesetList", p->getTilesetList());
    describeList<FontData>(out, "fontList", p->getFontList());
    describeList<ImageData>(out, "imageList", p->getImageList());
    describeList<MovieData>(out, "movieList", p->getMovieList());
    describeList<BgmData>(out, "bgmList", p->getBgmList());
    describeList<SeData>(out, "seList", p->getSeList());
    describeList<VoiceData>(out, "voiceList", p->getVoiceList());
    describeList<VariableData>(out, "variableList", p->getVariableList());
    describeList<SwitchData>(out, "switchList", p->getSwitchList());
    describeList<TextData>(out, "textList", p->getTextList());
    describeList<AnimationOnlyData>(out, "animationOnlyList", p->getAnimationOnlyList());
    describeList<ObjectData>(out, "objectList", p->getObjectList());
    describeList<AnimationData>(out, "animationList", p->getAnimationList());
    describeList<PluginData>(out, "pluginList", p->getPluginList());
    out << "particle images";
    cocos2d::DictElement* e = nullptr;
    CCDICT_FOREACH(p->getAnimParticleImageList(), e) {
        auto* image = static_cast<AnimParticleImageData*>(e->getObject());
        out << " " << image->getId() << "=" << text(image->getFilename());
    }
    out << "\nportals " << count(p->getTransitionPortalList()) << " links "
        << count(p->getTransitionFlow()->getFlowLinkList()) << " groups " << count(p->getObjectGroup())
        << "\n";
    return out.str();
}

// Holds the outcome as text and plain values, so that two loads can still be compared when their
// documents and projects are gone.
struct Loaded {
    bool parsed;
    std::string error;
    std::string project;
    std::vector<std::string> log;
    std::string unusable;
};

// The text loaded as the player loads it (parsed in place, then made into records) from a whole document
// or from a parted one.
Loaded load(const std::string& projectText, bool parted, const std::string& folder = "/nowhere/") {
    Loaded result{false, "", "", {}, ""};
    // Opened before parsing, so that the lines cover the parse as well as the making of the
    // records.
    LogCapture log;
    // Parsing in place writes into its buffer, so each load works on its own copy and both start
    // from the same text. The copy is declared outside the branches because it has to outlive the
    // document, whose strings may point into it.
    std::string copy = projectText;
    ProjectData* project = nullptr;
    if (parted) {
        JsonPartedDocument doc;
        result.parsed = JsonPartedDocument::parseInPlace(copy, doc, &result.error);
        if (result.parsed) project = ProjectData::create(doc, folder);
        // After the load, as the player asks when there is no project.
        if (result.parsed) result.unusable = ProjectData::getUnusableReason(doc.doc());
    } else {
        JsonDocument doc;
        result.parsed = JsonReader::parseInPlace(copy, doc, &result.error);
        if (result.parsed) project = ProjectData::create(doc, folder);
        if (result.parsed) result.unusable = ProjectData::getUnusableReason(doc);
    }
    // By now the document's block has ended, so the records must be readable without the document
    // they were made from.
    result.project = describe(project);
    result.log = log.lines;
    return result;
}

// The whole document is the reference. Both loads may fail, as long as they fail with the same
// error, log lines and reason.
void expectSameLoad(const std::string& projectText, const std::string& folder = "/nowhere/") {
    const Loaded whole = load(projectText, false, folder);
    const Loaded parted = load(projectText, true, folder);
    EXPECT_EQ(parted.parsed, whole.parsed);
    EXPECT_EQ(parted.error, whole.error);
    EXPECT_EQ(parted.project, whole.project);
    EXPECT_EQ(parted.log, whole.log);
    EXPECT_EQ(parted.unusable, whole.unusable);
    // Releases what the two loads left in the autorelease pool, which would otherwise grow with
    // each call in a loop. A caller must not use an autoreleased object from before this call
    // afterwards.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The text is empty if the file can't be read, so callers assert on it first.
std::string sampleText() {
    return cocos2d::FileUtils::getInstance()->getStringFromFile(kSample);
}

// The sample game, and the sample with an entry in each list it leaves empty (a voice folder with a voice,
// a particle image), in the game's folder so that images are measured.
TEST(PartedProjectLoad, LoadsWhatTheWholeDocumentLoads) {
    const std::string sample = sampleText();
    ASSERT_FALSE(sample.empty());
    // Comparing two loads proves little if both give "no project", so the parted load is first
    // shown to give a real one.
    const Loaded loaded = load(sample, true, RIMO_SOURCE_DIR "/examples/sample/");
    ASSERT_TRUE(loaded.parsed);
    ASSERT_NE(loaded.project, "no project");
    // The description reaches into every list.
    for (const char* list :
         {"sceneList 2", "objectList 23", "animationList 12", "textList 22", "pluginList 1"})
        EXPECT_NE(loaded.project.find(list), std::string::npos) << list;
    {
        SCOPED_TRACE("sample");
        expectSameLoad(sample, RIMO_SOURCE_DIR "/examples/sample/");
    }
    std::string everyList = withMember(
        sample, "voiceList",
        R"([{"id": 10, "name": "voices", "folder": true, "children": [{"id": 11, "name": "hello", "folder": false,
            "filename": "audio/hello.ogg", "srcFilename": "hello.wav", "volume": 90, "pan": 0, "pitch": 0}]}])");
    // These entries name no file: the path is made from the folder and the id, so id 3 gives
    // particle003.png below.
    everyList = withMember(everyList, "animParticleImageList", R"([{"id": 3}, {"id": 1}])");
    const Loaded full = load(everyList, true);
    EXPECT_NE(full.project.find("voiceList 1\n 10: 10 voices folder"), std::string::npos) << full.project;
    // The voice is one level down, hence two spaces. Its filename gets the folder put before it,
    // while srcFilename stays as written.
    EXPECT_NE(full.project.find("  11: 11 hello /nowhere/audio/hello.ogg hello.wav"), std::string::npos)
        << full.project;
    EXPECT_NE(full.project.find("3=/nowhere/img/particle003.png"), std::string::npos);
    SCOPED_TRACE("every list");
    expectSameLoad(everyList);
}

// Damaged members give the same records and the same lines in the log; documents that are no project fail
// with the same reasons; a repeated list name reads the same member.
TEST(PartedProjectLoad, DamagedProjectsLoadAndFailAsFromTheWholeDocument) {
    const std::string minimal = minimalProjectText();
    const struct {
        const char* member;
        std::string json;
    } cases[] = {
        {"sceneList", "5"},
        {"sceneList", R"([{"id": "x", "folder": true, "children": 7}])"},
        {"imageList", R"([1, null, "x", [], {"id": -5, "filename": 3}])"},
        {"textList", R"([{"id": 1, "name": "t", "folder": false, "text": []}, 4,
                         {"id": 2, "name": "u", "folder": false, "text": {"en_US": 5}}])"},
        {"objectList", R"([{"id": 1, "folder": true, "children": [null, 5, {"id": 2, "name": 7}]}])"},
        {"pluginList", R"({"a": 1})"},
        {"gameInformation", R"({"language": [1, null, {}], "mainLanguage": 5})"},
        {"animParticleImageList", R"([{"id": 1.5}, "x", null, {"id": 2147483647}])"},
        {"transitionFlow", ""},
        {"playerCharacter", ""},
        {"transitionPortalList", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + ": " + c.json);
        expectSameLoad(withMember(minimal, c.member, c.json));
    }
    for (const char* top : {"[]", "null", "5", "\"project\"", "{}", "{\"sceneList\": []}"}) {
        SCOPED_TRACE(top);
        expectSameLoad(top);
    }
    // A list named twice, with the first or the second one read.
    std::string repeated = minimal;
    // The 14 is the length of the text searched for. The minimal project must spell the member
    // exactly so, since replace throws if find gives npos.
    repeated.replace(repeated.find("\"fontList\": []"), 14,
                     R"("fontList": [{"id": 1, "name": "first", "folder": false}], "fontList": [])");
    expectSameLoad(repeated);
    // Starts again from the minimal text, so that one list alone is doubled. Here the second
    // member is the filled one, where fontList had the first, so a loader that picks the wrong
    // member differs in both cases.
    repeated = minimal;
    repeated.replace(repeated.find("\"textList\": []"), 14,
                     R"("textList": [], "textList": [{"id": 2, "name": "second", "folder": false}])");
    expectSameLoad(repeated);
}

// Cuts of the sample and bytes of it overwritten: the parted load parses, fails and loads as the whole
// document's does.
TEST(PartedProjectLoad, TruncatedAndCorruptedSamplesMatchTheWholeDocument) {
    const std::string sample = sampleText();
    ASSERT_FALSE(sample.empty());
    // The first cut is the empty text; later ones end at arbitrary places, inside strings and
    // numbers too.
    for (size_t cut = 0; cut < sample.size(); cut += 997) {
        SCOPED_TRACE(cut);
        expectSameLoad(sample.substr(0, cut));
    }
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '0', '-', '.', 'e', '\\', 't', ' ', 'x'};
    // The fixed seed gives the same corruptions on each run, so the round in the trace names a
    // case that can be repeated. Another number of rand calls per round would change the later
    // ones.
    rimo::srand(11);
    int loaded = 0;
    for (int round = 0; round < 120; ++round) {
        std::string corrupted = sample;
        for (int k = 0; k < 2; ++k) {
            // The factor spreads positions past the largest value that rand gives, and the
            // remainder keeps them inside the text: 1000 * 977 = 977000, which in a text of 300000
            // bytes lands at 77000. The cast comes first so that the product is not computed as an
            // int.
            const size_t at = static_cast<size_t>(rimo::rand()) * 977 % corrupted.size();
            corrupted[at] = replacements[rimo::rand() % sizeof replacements];
        }
        SCOPED_TRACE(round);
        expectSameLoad(corrupted);
        // Loaded once more because expectSameLoad returns nothing; load leaves its project in the
        // pool, so the pool is cleared again afterwards.
        if (load(corrupted, true).project != "no project") ++loaded;
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Some corruptions leave a project, some do not: both ways are compared.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 120);
}

} // namespace parted_project_load_test
