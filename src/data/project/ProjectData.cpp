/*
 * Loads the project file into records and answers from them: lookups by id or name, expansion of
 * tags in text, and the player's settings to and from a config document. createFromFile parses the
 * text, create runs init, and init builds the records in an order that matters, since scenes need
 * the tile size and texts the language list. Text expansion loops over splitTextByTag and
 * replaceTag and calls itself for texts within texts, with one budget for the whole run. The
 * current project and the source of variable values are static pointers shared by the whole
 * program and not retained here.
 */
#include "data/project/ProjectData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/FolderTree.h"
#include "data/JsonPartedDocument.h"
#include "data/project/RecordFields.h"
#include "platform/FileUtils.h"

namespace rimo::data {

namespace {

// Not retained: the destructor clears it when the current project goes away.
ProjectData* s_currentProject = nullptr;
// Supplies the values for "\V[" tags. While it is null those tags turn into empty text. Whoever
// sets it must keep it alive or set null again.
TextVariableSource* s_textVariableSource = nullptr;

constexpr int BuiltInParticleImageCount = 31;

// Members without which there is no project.
const char* const kFailingMembers[] = {"transitionFlow", "transitionPortalList", "playerCharacter"};

// The list name of the project file made into records by readRecordList<Record>(list, name, extra...);
// given the parted document it comes from, the list is let go after, so that the next list's records use
// its memory again.
template <typename Record, typename... Extra>
cocos2d::__Dictionary* readList(const JsonReader& project, const char* name, JsonPartedDocument* parted,
                                Extra&&... extra) {
    // The records must be complete before the release, as the JSON they were read from is not to
    // be used after it. Without a parted document, as when create is given a plain JsonValue,
    // nothing is released.
    const JsonReader list = project[name];
    cocos2d::__Dictionary* records = readRecordList<Record>(list, name, extra...);
    if (parted) parted->release(list.value());
    return records;
}

} // namespace

// ------------------------------------------------------------------------------------------------ creation

ProjectData::ProjectData() {
    // These stand when the file lacks the key: init asks has() before it sets the player count,
    // the magnification, the mouse pointer and the loading scene.
    _playerCount.set(1);
    _windowMagnification.set(1);
    _initWindowMagnification.set(1);
    _displayMousePointer.set(true);
    _loadingSceneId.set(-1);
}

ProjectData::~ProjectData() {
    // The test keeps another project current when this one is a project that failed to load or was
    // replaced.
    if (s_currentProject == this) s_currentProject = nullptr;
}

ProjectData* ProjectData::create(const JsonValue& json, const std::string& projectFolder) {
    return finishCreate(new (std::nothrow) ProjectData(),
                        [&](ProjectData* r) { return r->init(JsonReader(json), projectFolder); });
}

ProjectData* ProjectData::create(JsonPartedDocument& json, const std::string& projectFolder) {
    return finishCreate(new (std::nothrow) ProjectData(), [&](ProjectData* r) {
        // Set just for the time init runs, so that readList can release the lists. It is cleared
        // after a failure too, because the document belongs to the caller: in createFromFile it
        // ends before the project does.
        r->_parted = &json;
        const bool made = r->init(JsonReader(json.doc()), projectFolder);
        r->_parted = nullptr;
        return made;
    });
}

// Cuts off the last two parts of the path: "games/demo/data/project.json" gives "games/demo/". The
// slash at the end stays, since init puts "img/" directly behind the folder. A path with fewer
// than two slashes gives an empty folder.
std::string ProjectData::getProjectFolder(const std::string& projectFilePath) {
    const size_t last = projectFilePath.rfind('/');
    // The test for 0 matters: last - 1 would wrap round to the largest size_t, and rfind would
    // find the same slash again.
    if (last == std::string::npos || last == 0) return std::string();
    const size_t secondLast = projectFilePath.rfind('/', last - 1);
    if (secondLast == std::string::npos) return std::string();
    return projectFilePath.substr(0, secondLast + 1);
}

// Null with a line in the log when the file is missing or empty, isn't JSON, or holds no usable
// project.
ProjectData* ProjectData::createFromFile(const std::string& projectFilePath) {
    // Parsed in place: the document's strings live in this text, which outlasts the document.
    std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(projectFilePath);
    if (text.empty()) {
        logLine("project file \"%s\" is missing or empty", projectFilePath.c_str());
        return nullptr;
    }
    JsonPartedDocument doc;
    std::string error;
    if (!JsonPartedDocument::parseInPlace(text, doc, &error)) {
        logLine("project file \"%s\" is not valid JSON: %s", projectFilePath.c_str(), error.c_str());
        return nullptr;
    }
    ProjectData* project = create(doc, getProjectFolder(projectFilePath));
    if (!project) logLine("project file \"%s\" holds no usable project", projectFilePath.c_str());
    return project;
}

ProjectData* ProjectData::getCurrent() {
    return s_currentProject;
}

void ProjectData::setCurrent(ProjectData* project) {
    s_currentProject = project;
}

void ProjectData::setTextVariableSource(TextVariableSource* source) {
    s_textVariableSource = source;
}

// Names the first obstacle found, or gives an empty string. It looks at the same member list as
// init, so the reason and the failure agree; an empty result says nothing about the other members.
std::string ProjectData::getUnusableReason(const JsonValue& json) {
    const JsonReader reader(json);
    if (!reader.isObject()) return "the top level is not a JSON object";
    for (const char* member : kFailingMembers) {
        if (!reader.has(member)) return std::string("the member \"") + member + "\" is missing";
    }
    return std::string();
}

bool ProjectData::init(const JsonReader& json, const std::string& projectFolder) {
    if (!json.isObject()) {
        logLine("project file: %s", getUnusableReason(json.get()).c_str());
        return false;
    }
    setGameIcon(json.readCCString("gameIcon"));
    setGameType(static_cast<EnumGameType>(json.readInt("gameType")));
    if (json.has("playerCount")) setPlayerCount(json.readInt("playerCount"));

    setTileWidth(json.readInt("tileWidth"));
    setTileHeight(json.readInt("tileHeight"));
    setScreenWidth(json.readInt("screenWidth"));
    setScreenHeight(json.readInt("screenHeight"));
    setScreenSettings(json.readInt("screenSettings"));
    // The copy keeps the file's value: deserializeConfig later changes the working setting and
    // leaves this one alone. The two window settings below are copied for the same use, after
    // their optional keys have been read.
    setInitScreenSettings(getScreenSettings());

    if (json.has("magnifyWindow")) setMagnifyWindow(json.readBool("magnifyWindow"));
    if (json.has("windowMagnification")) setWindowMagnification(json.readInt("windowMagnification"));
    setInitMagnifyWindow(getMagnifyWindow());
    setInitWindowMagnification(getWindowMagnification());

    setDisplayMenuBar(json.readBool("displayMenuBar"));
    if (json.has("displayMousePointer")) setDisplayMousePointer(json.readBool("displayMousePointer"));
    if (json.has("loadingSceneId")) setLoadingSceneId(json.readInt("loadingSceneId"));

    // This list and the flag list run side by side: getScreenEffect takes the entry of the same
    // index from both.
    JsonReader values = json["screenEffectValueList"];
    auto* valueList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        valueList->addObject(cocos2d::__Double::create(values.at(i).toDouble()));
    setScreenEffectValueList(valueList);
    JsonReader flags = json["screenEffectFlagList"];
    auto* flagList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(flags.size()));
    for (size_t i = 0; i < flags.size(); ++i)
        flagList->addObject(cocos2d::__Bool::create(flags.at(i).toBool()));
    setScreenEffectFlagList(flagList);

    setGameInformation(GameInformationData::create(json["gameInformation"].get()));
    setSoundSetting(SoundSettingData::create(json["soundSetting"].get()));
    setActionProgramSetting(ActionProgramSettingData::create(json["actionProgramSetting"].get()));

    setInputMapping(InputMappingData::create(json["inputMapping"].get()));
    // Made from the mapping set on the line before, so the two can't change places. The config is
    // later read into the working mapping, not into this one.
    setInitInputMapping(InputMappingData::create(getInputMapping()));

    // Needs the tile width and height set above, since it is handed to the scene records as they
    // are made.
    const cocos2d::Size tileSize(static_cast<float>(getTileWidth()), static_cast<float>(getTileHeight()));
    setSceneList(readList<SceneData>(json, "sceneList", _parted, tileSize));
    setTilesetList(readList<TilesetData>(json, "tilesetList", _parted));
    setFontList(readList<FontData>(json, "fontList", _parted));
    // Shared by the image records through the pointer while the list is read. It ends with init,
    // so no record may hold on to it.
    ImageSizes imageSizes;
    setImageList(readList<ImageData>(json, "imageList", _parted, projectFolder, &imageSizes));
    setMovieList(readList<MovieData>(json, "movieList", _parted, projectFolder));
    setBgmList(readList<BgmData>(json, "bgmList", _parted, projectFolder));
    setSeList(readList<SeData>(json, "seList", _parted, projectFolder));
    setVoiceList(readList<VoiceData>(json, "voiceList", _parted, projectFolder));
    setVariableList(readList<VariableData>(json, "variableList", _parted));
    setSwitchList(readList<SwitchData>(json, "switchList", _parted));
    // Has to come after the game information, whose language list is passed on to the texts.
    setTextList(readList<TextData>(json, "textList", _parted, getGameInformation()->getLanguageList()));
    setAnimationOnlyList(readList<AnimationOnlyData>(json, "animationOnlyList", _parted, projectFolder));
    setObjectList(readList<ObjectData>(json, "objectList", _parted));
    setAnimationList(readList<AnimationData>(json, "animationList", _parted));
    setObjectActionProgramSettings(
        ObjectActionProgramSettingsData::create(json["objectActionProgramSettings"].get()));

    // The built-in particle images, then the project's own, each named after its id.
    auto* particles = cocos2d::__Dictionary::create();
    // The built-in images take the ids -1 to -31, apart from project images numbered from 0 up: n
    // = 7 gives "img/particle07.png" under -7. Their path has no project folder in front.
    for (int n = 1; n <= BuiltInParticleImageCount; ++n) {
        AnimParticleImageData* image = AnimParticleImageData::create(-n);
        image->setFilename(cocos2d::__String::createWithFormat("img/particle%02d.png", n));
        particles->setObject(image, -n);
    }
    JsonReader particleList = json["animParticleImageList"];
    for (size_t i = 0; i < particleList.size(); ++i) {
        AnimParticleImageData* image = AnimParticleImageData::create(particleList.at(i).get());
        // With the folder "games/demo/", id 12 gives "games/demo/img/particle012.png".
        image->setFilename(cocos2d::__String::createWithFormat("%simg/particle%03d.png",
                                                               projectFolder.c_str(), image->getId()));
        particles->setObject(image, image->getId());
    }
    setAnimParticleImageList(particles);

    // Stops at the first missing member, which is also the one getUnusableReason names. The last
    // branch takes whatever isn't one of the first two, so a new entry in kFailingMembers needs a
    // branch of its own here.
    for (const char* member : kFailingMembers) {
        if (!json.has(member)) {
            logLine("project file: %s, so the project can't be loaded", getUnusableReason(json.get()).c_str());
            return false;
        }
        if (std::strcmp(member, "transitionFlow") == 0) {
            setTransitionFlow(TransitionFlowData::create(json[member].get()));
        } else if (std::strcmp(member, "transitionPortalList") == 0) {
            setTransitionPortalList(readRecordArray<TransitionPortalData>(json[member], member));
        } else {
            setPlayerCharacterData(PlayerCharacterData::create(json[member].get()));
        }
    }

    setPluginList(readList<PluginData>(json, "pluginList", _parted, projectFolder));

    JsonReader groups = json["objectGroup"];
    auto* groupList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i)
        groupList->addObject(groups.at(i).toCCString());
    setObjectGroup(groupList);
    return true;
}

// ------------------------------------------------------------------------------------------------ settings

cocos2d::Size ProjectData::getTileSize() const {
    return cocos2d::Size(static_cast<float>(getTileWidth()), static_cast<float>(getTileHeight()));
}

cocos2d::Size ProjectData::getScreenSize() const {
    return cocos2d::Size(static_cast<float>(getScreenWidth()), static_cast<float>(getScreenHeight()));
}

cocos2d::Size ProjectData::getSceneSize(const SceneData* scene) const {
    if (!scene) return cocos2d::Size(0, 0);
    // A scene of 3 by 2 screens of 480 x 320 measures 1440 x 640. The factors are made float
    // before the multiplication, so large counts can't overflow an int.
    return cocos2d::Size(
        static_cast<float>(getScreenWidth()) * static_cast<float>(scene->getHorzScreenCount()),
        static_cast<float>(getScreenHeight()) * static_cast<float>(scene->getVertScreenCount()));
}

// Tells whether the effect is on and gives its strength. The strength is written even when the
// flag is off; value may be null when just the flag is wanted.
bool ProjectData::getScreenEffect(int index, float* value) const {
    auto* flag = getScreenEffectFlagList()
                     ? static_cast<cocos2d::__Bool*>(getScreenEffectFlagList()->getObjectAtIndex(index))
                     : nullptr;
    auto* strength =
        getScreenEffectValueList()
            ? static_cast<cocos2d::__Double*>(getScreenEffectValueList()->getObjectAtIndex(index))
            : nullptr;
    // An effect needs an entry in both lists; with one of them missing it counts as off with
    // strength 0.
    if (!flag || !strength) {
        if (value) *value = 0.0f;
        return false;
    }
    if (value) *value = static_cast<float>(strength->getValue());
    return flag->getValue();
}

// Counts the effects that are switched on, not the entries: the flags true, false, true give 2.
int ProjectData::getScreenEffectCount() const {
    int count = 0;
    cocos2d::Ref* item = nullptr;
    if (getScreenEffectFlagList()) {
        CCARRAY_FOREACH(getScreenEffectFlagList(), item) {
            if (static_cast<cocos2d::__Bool*>(item)->getValue()) ++count;
        }
    }
    return count;
}

// ------------------------------------------------------------------------------------------------ lookups

SceneData* ProjectData::getSceneData(int id) const {
    return findInTreeById<SceneData>(getSceneList(), id);
}
// The menu scene sits in the ordinary scene list under a fixed id.
SceneData* ProjectData::getMenuSceneData() const {
    return getSceneData(SceneData::MenuSceneId);
}
TilesetData* ProjectData::getTilesetData(int id) const {
    return findInTreeById<TilesetData>(getTilesetList(), id);
}
FontData* ProjectData::getFontData(int id) const {
    return findInTreeById<FontData>(getFontList(), id);
}
ImageData* ProjectData::getImageData(int id) const {
    return getImageData(id, getImageList());
}
TextData* ProjectData::getTextData(int id) const {
    return findInTreeById<TextData>(getTextList(), id);
}
MovieData* ProjectData::getMovieData(int id) const {
    return getMovieData(id, getMovieList());
}
BgmData* ProjectData::getBgmData(int id) const {
    return getBgmData(id, getBgmList());
}
SeData* ProjectData::getSeData(int id) const {
    return getSeData(id, getSeList());
}
VoiceData* ProjectData::getVoiceData(int id) const {
    return getVoiceData(id, getVoiceList());
}
VariableData* ProjectData::getVariableData(int id) const {
    return getVariableData(id, getVariableList());
}
SwitchData* ProjectData::getSwitchData(int id) const {
    return getSwitchData(id, getSwitchList());
}
AnimationData* ProjectData::getAnimationData(int id) const {
    return getAnimationData(id, getAnimationList());
}
AnimationOnlyData* ProjectData::getAnimationOnlyData(int id) const {
    return findInTreeById<AnimationOnlyData>(getAnimationOnlyList(), id);
}
ObjectData* ProjectData::getObjectData(int id) const {
    return findInTreeById<ObjectData>(getObjectList(), id);
}
PluginData* ProjectData::getPluginData(int id) const {
    return getPluginData(id, getPluginList());
}
AnimParticleImageData* ProjectData::getParticleImageData(int id) const {
    return getParticleImageData(id, getAnimParticleImageList());
}

// The overloads with a list search the dictionary they are given; the lookups of the same records
// by id alone call them with the project's own list.
ImageData* ProjectData::getImageData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<ImageData>(list, id);
}
MovieData* ProjectData::getMovieData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<MovieData>(list, id);
}
BgmData* ProjectData::getBgmData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<BgmData>(list, id);
}
SeData* ProjectData::getSeData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<SeData>(list, id);
}
VoiceData* ProjectData::getVoiceData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<VoiceData>(list, id);
}
VariableData* ProjectData::getVariableData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<VariableData>(list, id);
}
SwitchData* ProjectData::getSwitchData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<SwitchData>(list, id);
}
AnimationData* ProjectData::getAnimationData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<AnimationData>(list, id);
}
PluginData* ProjectData::getPluginData(int id, cocos2d::__Dictionary* list) const {
    return findInTreeById<PluginData>(list, id);
}

// Compares the id each image holds in one flat pass, as this dictionary has no folders. Negative
// ids find the built-in images.
AnimParticleImageData* ProjectData::getParticleImageData(int id, cocos2d::__Dictionary* list) const {
    if (!list) return nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* image = static_cast<AnimParticleImageData*>(element->getObject());
        if (image->getId() == id) return image;
    }
    return nullptr;
}

// The portals are held in an array, not in a dictionary like the scenes, so this walks the
// entries. It doesn't go into a folder's children, which getPortalDataList does.
TransitionPortalData* ProjectData::getTransitionPortalData(int id) const {
    cocos2d::Ref* item = nullptr;
    if (getTransitionPortalList()) {
        CCARRAY_FOREACH(getTransitionPortalList(), item) {
            auto* portal = static_cast<TransitionPortalData*>(item);
            if (portal->getId() == id) return portal;
        }
    }
    return nullptr;
}

// The match is exact, upper and lower case included, and the first portal of that name wins. A
// null name finds nothing.
TransitionPortalData* ProjectData::getTransitionPortalDataByName(const char* name) const {
    cocos2d::Ref* item = nullptr;
    if (name && getTransitionPortalList()) {
        CCARRAY_FOREACH(getTransitionPortalList(), item) {
            auto* portal = static_cast<TransitionPortalData*>(item);
            if (std::strcmp(portal->getName(), name) == 0) return portal;
        }
    }
    return nullptr;
}

// Collects the portals that have an area on the given scene and layer. Matches are added to out
// without clearing it, so several calls add up.
void ProjectData::getPortalDataList(cocos2d::__Array* portals, int sceneId, int layerId,
                                    cocos2d::__Array* out) {
    if (!portals || !out) return;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(portals, item) {
        auto* portal = static_cast<TransitionPortalData*>(item);
        // A folder is entered but not added itself, and its own areas are not looked at.
        if (portal->getFolder()) {
            getPortalDataList(portal->getChildren(), sceneId, layerId, out);
            continue;
        }
        cocos2d::Ref* area = nullptr;
        CCARRAY_FOREACH(portal->getAreaSettingList(), area) {
            auto* setting = static_cast<AreaSettingData*>(area);
            // Layer ids count from 1; the index comes from the file, so the sum is taken wide.
            if (setting->getSceneId() == sceneId &&
                static_cast<long long>(setting->getLayerIndex()) + 1 == layerId) {
                out->addObject(portal);
                // One matching area is enough; going on would add the portal once more for every
                // further match.
                break;
            }
        }
    }
}

SceneData* ProjectData::getSceneDataByName(const char* name) const {
    return findInTreeByName<SceneData>(getSceneList(), name);
}
FontData* ProjectData::getFontDataByName(const char* name) const {
    return findInTreeByName<FontData>(getFontList(), name);
}
ImageData* ProjectData::getImageDataByName(const char* name) const {
    return findInTreeByName<ImageData>(getImageList(), name);
}
TextData* ProjectData::getTextDataByName(const char* name) const {
    return findInTreeByName<TextData>(getTextList(), name);
}
MovieData* ProjectData::getMovieDataByName(const char* name) const {
    return findInTreeByName<MovieData>(getMovieList(), name);
}
BgmData* ProjectData::getBgmDataByName(const char* name) const {
    return findInTreeByName<BgmData>(getBgmList(), name);
}
SeData* ProjectData::getSeDataByName(const char* name) const {
    return findInTreeByName<SeData>(getSeList(), name);
}
VoiceData* ProjectData::getVoiceDataByName(const char* name) const {
    return findInTreeByName<VoiceData>(getVoiceList(), name);
}
AnimationData* ProjectData::getAnimationDataByName(const char* name) const {
    return findInTreeByName<AnimationData>(getAnimationList(), name);
}
ObjectData* ProjectData::getObjectDataByName(const char* name) const {
    return findInTreeByName<ObjectData>(getObjectList(), name);
}

namespace {

// Puts an animation's id before those of its children. The null test ends the descent at an
// animation without children.
void collectAnimationIds(cocos2d::__Dictionary* dict, cocos2d::__Array* out) {
    if (!dict) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        auto* animation = static_cast<AnimationData*>(element->getObject());
        out->addObject(cocos2d::__Integer::create(static_cast<int>(animation->getId())));
        collectAnimationIds(animation->getChildren(), out);
    }
}

// Makes a new array on every call, so a caller may reorder it without touching the project's tree;
// the records in it are the project's own.
template <typename Record> cocos2d::__Array* treeLeaves(cocos2d::__Dictionary* dict) {
    auto* out = cocos2d::__Array::create();
    collectTreeLeaves<Record>(dict, out);
    return out;
}

} // namespace

// One flat list for the whole tree, made of the ids the records hold and not of the dictionary
// keys.
cocos2d::__Array* ProjectData::getAnimationDataAllKeys() const {
    auto* out = cocos2d::__Array::create();
    collectAnimationIds(getAnimationList(), out);
    return out;
}

cocos2d::__Array* ProjectData::getVariableArray() const {
    return treeLeaves<VariableData>(getVariableList());
}
cocos2d::__Array* ProjectData::getSwitchArray() const {
    return treeLeaves<SwitchData>(getSwitchList());
}
cocos2d::__Array* ProjectData::getObjectArray() const {
    return treeLeaves<ObjectData>(getObjectList());
}
cocos2d::__Array* ProjectData::getPluginArray() const {
    return treeLeaves<PluginData>(getPluginList());
}

// ------------------------------------------------------------------------------------------------ text tags

namespace {

// atoi's reading (leading spaces, an optional sign, digits), clamped to the int range.
int readLeadingInt(const char* text) {
    errno = 0;
    // Where long has 64 bits the two tests below do the clamping; where it has 32, strtol itself
    // stops at the same bounds. "12abc" gives 12, and text without leading digits gives 0.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Truncation toward zero that can't overflow: NaN gives 0, values past the 64-bit range their bound.
long long truncateClamped(double value) {
    // Has to come first: both comparisons below are false for NaN, and converting it to an integer
    // is undefined.
    if (std::isnan(value)) return 0;
    // A little under the largest long long, about 9.22e18, so that the bound itself can be
    // converted.
    constexpr double limit = 9.2e18;
    if (value >= limit) return static_cast<long long>(limit);
    if (value <= -limit) return -static_cast<long long>(limit);
    return static_cast<long long>(value);
}

// Precision of "\V[" values beyond which the scaled value stops being exact anyway.
constexpr int MaxTagDecimals = 9;

// Cuts digits off instead of rounding: 2.999 with 2 decimals is scaled to 299.9, cut to 299 and
// shown as 2.99.
std::string formatVariableValue(double value, int decimals) {
    // Wide enough for the longest case, decimals of -9: 28 digits before the point and six after
    // it, 36 characters with sign and point.
    char buffer[64];
    if (decimals == 0) {
        std::snprintf(buffer, sizeof buffer, "%lld", truncateClamped(value));
    } else {
        // Negative decimals cut places before the point: with -2 the scale is 0.01, so 1234
        // becomes 12 and then 1200.
        const double scale = std::pow(10.0, decimals);
        const double shown = static_cast<double>(truncateClamped(value * scale)) / scale;
        // A negative precision given through the star counts as none, and %f then writes six
        // decimals: 1234 with decimals of -2 reads "1200.000000".
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, shown);
    }
    return buffer;
}

} // namespace

// Limits for one call of getExpandedText, passed by reference so that nested texts draw on the
// same count. They are needed because a replacement is scanned again: an object with id 5 named
// "\O[5]" would otherwise be replaced by itself without end.
struct ProjectData::ExpansionBudget {
    static constexpr int MaxNesting = 32;
    int replacements = 0;
    int nesting = 0;
    bool reported = false;

    // Whether one more replacement is allowed; logs the first refusal.
    bool take(const std::string& text) {
        if (replacements < MaxTagReplacements) {
            ++replacements;
            return true;
        }
        report("more than %d tags", text);
        return false;
    }
    void report(const char* what, const std::string& text) {
        if (reported) return;
        reported = true;
        char reason[64];
        // The text in what is itself the format: the number fills its %d if it has one and is
        // ignored if not. A reason too long for the buffer is cut.
        std::snprintf(reason, sizeof reason, what, MaxTagReplacements);
        logLine("text tags: expansion stopped after %s in \"%.60s\"", reason, text.c_str());
    }
};

// Finds the first complete tag and cuts the text round it: "a\T[12]b" gives "a", "\T[12]" and "b".
// The three results are left as they were when it returns false.
bool ProjectData::splitTextByTag(const std::string& text, std::string& before, std::string& tag,
                                 std::string& after) {
    const size_t n = text.size();
    // The shortest tag, such as "\T[1]", has five characters. The test at the end of the loop
    // keeps the same rule for the rest of the text.
    if (n < 5) return false;
    size_t p = 0;
    while (true) {
        // p + 4 < n holds here, so p + 1 and p + 2 are inside the text.
        const char next = text[p + 1];
        if (text[p] == '\\' && (next == 'V' || next == 'T' || next == 'O')) {
            if (text[p + 2] != '[') {
                p += 2;
            } else {
                size_t q = p + 3;
                // A backslash ends the search as well as a bracket, so an unclosed tag doesn't
                // swallow the next one: in "\T[ab\O[3]" the scan goes on behind the first bracket
                // and finds "\O[3]".
                while (q < n && text[q] != ']' && text[q] != '\\')
                    ++q;
                // An empty body, as in "\V[]", is no tag and stays in the text.
                if (q < n && text[q] == ']' && q > p + 3) {
                    before = text.substr(0, p);
                    tag = text.substr(p, q - p + 1);
                    after = text.substr(q + 1);
                    return true;
                }
                p += 3;
            }
        } else if (text[p] == '\\' && next == '\\') {
            // Two backslashes are passed over as a pair, so the second can't begin a tag: "\\T[1]"
            // stays as written, with both backslashes.
            p += 2;
        } else {
            p += 1;
        }
        if (p + 4 >= n) return false;
    }
}

// Expands the tags for one language, or for the main language when none is given. Ids already in
// visitedTextIds expand to nothing and the ids met are added to it, so pass a fresh vector for an
// unrelated text.
std::string ProjectData::getExpandedText(const char* language, const std::string& text,
                                         std::vector<int>& visitedTextIds) const {
    // Declared outside the if because language may point into it until expandText is done.
    std::string mainLanguage;
    if (!language) {
        mainLanguage = getGameInformation() ? textChars(getGameInformation()->getMainLanguage()) : "";
        language = mainLanguage.c_str();
    }
    ExpansionBudget budget;
    return expandText(language, text, visitedTextIds, budget);
}

std::string ProjectData::expandText(const char* language, const std::string& text,
                                    std::vector<int>& visitedTextIds, ExpansionBudget& budget) const {
    std::string result = text;
    std::string before, tag, after;
    // Replaces the first tag and scans the whole result again from its start, so tags that a
    // replacement brings in are replaced too.
    while (splitTextByTag(result, before, tag, after)) {
        // Once the budget is spent, the tags still in the text stay as written.
        if (!budget.take(result)) break;
        const std::string replacement = replaceTag(language, tag, visitedTextIds, budget);
        // Measured before the parts are joined: a replacement that would pass the limit is dropped
        // and its tag stays. A text that is too long from the start is not cut.
        if (before.size() + replacement.size() + after.size() > MaxExpandedTextLength) {
            budget.report("reaching the longest text", result);
            break;
        }
        result = before + replacement + after;
    }
    return result;
}

std::string ProjectData::replaceTag(const char* language, const std::string& tag,
                                    std::vector<int>& visitedTextIds, ExpansionBudget& budget) const {
    // Drops the backslash, the letter and both brackets: "\V[3,7]" leaves "3,7".
    const std::string body = tag.substr(3, tag.size() - 4);
    switch (tag[1]) {
    case 'V': {
        const std::vector<std::string> parts = stringSplit(body, ',');
        // A tag with fewer than two parts is removed from the text, as is every "\V[" tag while
        // there is no source.
        if (parts.size() < 2 || !s_textVariableSource) return std::string();
        int decimals = parts.size() >= 3 ? readLeadingInt(parts[2].c_str()) : 0;
        decimals = std::max(-MaxTagDecimals, std::min(decimals, MaxTagDecimals));
        int objectId = 0;
        int variableId = 0;
        // The object and the variable may each be given by id or by name. A null name tells the
        // source to go by the id: "3,score" asks for object 3 and the variable named "score".
        const bool byObjectId = isNumber(parts[0].c_str(), &objectId);
        const bool byVariableId = isNumber(parts[1].c_str(), &variableId);
        double value = 0.0;
        if (!s_textVariableSource->findVariableValue(byObjectId ? objectId : 0,
                                                     byObjectId ? nullptr : parts[0].c_str(), variableId,
                                                     byVariableId ? nullptr : parts[1].c_str(), &value)) {
            return std::string();
        }
        return formatVariableValue(value, decimals);
    }
    case 'T': {
        int id = 0;
        // A body that passes isNumber is taken as an id, so a text named "12" can't be reached by
        // that name here. "007" does not pass and is looked up as a name.
        TextData* text = isNumber(body.c_str(), &id) ? getTextData(id) : getTextDataByName(body.c_str());
        if (!text) return std::string();
        const int textId = static_cast<int>(text->getId());
        // Stops texts that contain each other from going round for ever. The ids are not taken out
        // again after the expansion, so a second "\T[4]" in the same run gives nothing either.
        for (int visited : visitedTextIds) {
            if (visited == textId) return std::string();
        }
        visitedTextIds.push_back(textId);
        const std::string content = text->getText(language);
        // Past the deepest nesting the content goes in as it is; the outer expansion goes on over it.
        if (budget.nesting >= ExpansionBudget::MaxNesting) return content;
        ++budget.nesting;
        std::string expanded = expandText(language, content, visitedTextIds, budget);
        // Nesting measures the present depth and goes down again; the count of replacements does
        // not.
        --budget.nesting;
        return expanded;
    }
    // Just "\O[" tags get here, since splitTextByTag yields no letters but V, T and O. The leading
    // digits are the id: "\O[5 door]" names object 5, while "\O[door]" asks for object 0. An
    // unknown id gives empty text.
    default: {
        ObjectData* object = getObjectData(readLeadingInt(tag.c_str() + 3));
        return object ? object->getName() : std::string();
    }
    }
}

// Accepts "0" or digits that don't start with 0, up to INT_MAX; "007", "-3" and "2147483648" are
// refused. Use the value only after true: "12a" is refused but leaves 12 in it.
bool ProjectData::isNumber(const char* text, int* value) {
    int dummy = 0;
    int& out = value ? *value : dummy;
    out = 0;
    if (!text || !*text) return false;
    if (std::strcmp(text, "0") == 0) return true;
    if (*text < '1' || *text > '9') return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        const int digit = *c - '0';
        // Tests before multiplying, so the sum can't overflow. With out at 214748364 the digit 7
        // still fits and gives INT_MAX, while the digit 8 lowers the bound to 214748363 and is
        // refused.
        if (out > (INT_MAX - digit) / 10) return false;
        out = out * 10 + digit;
    }
    return true;
}

// Reads hex digits of either case without a prefix. All 32 bits may be used, so "FFFFFFFF" gives
// -1. As in isNumber, a refused text can leave a partial value.
bool ProjectData::isHexNumber(const char* text, int* value) {
    int dummy = 0;
    int& out = value ? *value : dummy;
    out = 0;
    if (!text || !*text) return false;
    unsigned int accumulated = 0;
    for (const char* c = text; *c; ++c) {
        int digit;
        if (*c >= '0' && *c <= '9') {
            digit = *c - '0';
        } else if (*c >= 'A' && *c <= 'F') {
            digit = *c - 'A' + 10;
        } else if (*c >= 'a' && *c <= 'f') {
            digit = *c - 'a' + 10;
        } else {
            return false;
        }
        // A value up to 0x0FFFFFFF has room for one more digit; from 0x10000000 on, the shift
        // would lose the top one. Leading zeros take up no room.
        if (accumulated > (UINT_MAX >> 4)) return false;
        accumulated = accumulated * 16 + static_cast<unsigned int>(digit);
        out = static_cast<int>(accumulated);
    }
    return true;
}

// Keeps empty pieces between separators but drops an empty last one: "1,,2" gives "1", "" and "2",
// while "1," gives just "1". For this reason "\V[3,]" counts as having one part.
std::vector<std::string> ProjectData::stringSplit(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    size_t found;
    while ((found = text.find(separator, start)) != std::string::npos) {
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// ------------------------------------------------------------------------------------------------ settings
// file

JsonDocument ProjectData::serializeConfig() const {
    // The keys written here are the ones deserializeConfig looks for, so the two must change
    // together.
    JsonDocument doc(rapidjson::kObjectType);
    auto& allocator = doc.GetAllocator();

    JsonValue display(rapidjson::kObjectType);
    display.AddMember("screenSettings", getScreenSettings(), allocator);
    display.AddMember("magnifyWindow", getMagnifyWindow(), allocator);
    display.AddMember("windowMagnification", getWindowMagnification(), allocator);
    // Saved as a number, with -1 when there is no game information; deserializeConfig passes over
    // a negative one.
    display.AddMember("language", getGameInformation() ? getGameInformation()->getMainLanguageId() : -1,
                      allocator);
    // AddMember moves the value into the document and leaves display null, so its members have to
    // be added before this line.
    doc.AddMember("displayData", display, allocator);

    if (getSoundSetting()) {
        doc.AddMember("soundData", getSoundSetting()->serialize(allocator), allocator);
    } else {
        doc.AddMember("soundData", JsonValue(rapidjson::kObjectType), allocator);
    }
    if (getInputMapping()) {
        doc.AddMember("inputMapping", getInputMapping()->serialize(allocator), allocator);
    } else {
        // Same outline as a real mapping with an empty list, so the key and its list are there in
        // either case.
        JsonValue mapping(rapidjson::kObjectType);
        mapping.AddMember("inputMappingList", JsonValue(rapidjson::kArrayType), allocator);
        doc.AddMember("inputMapping", mapping, allocator);
    }
    return doc;
}

// Takes over what is present with the right type and leaves the other settings at their present
// values, so a partial config will do. The settings to change must exist already, so this belongs
// after init.
void ProjectData::deserializeConfig(const JsonValue& value) {
    JsonReader config(value);
    JsonReader display = config["displayData"];
    if (display["screenSettings"].isInt()) setScreenSettings(display.readInt("screenSettings"));
    if (display["magnifyWindow"].isPresent() && display["magnifyWindow"].get().IsBool()) {
        setMagnifyWindow(display.readBool("magnifyWindow"));
    }
    if (display["windowMagnification"].isInt()) {
        const int magnification = display.readInt("windowMagnification");
        // A magnification below 1 is logged and the one in use stays.
        if (magnification >= 1) {
            setWindowMagnification(magnification);
        } else {
            logLine("config.json: window magnification %d ignored", magnification);
        }
    }
    GameInformationData* info = getGameInformation();
    if (info && display["language"].isInt()) {
        const int language = display.readInt("language");
        // The language list may differ from the one the number was saved with, so it is checked
        // against the present count. With three languages 0 to 2 pass, and any other number keeps
        // the main language.
        if (language >= 0 && language < info->getLanguageCount()) {
            info->setMainLanguage(cocos2d::__String::create(info->getLanguage(language)));
        }
    }

    JsonReader sound = config["soundData"];
    SoundSettingData* volumes = getSoundSetting();
    // The volumes are taken one by one, so a missing one doesn't hold back the others.
    if (volumes && sound["bgmVolume"].isInt()) volumes->setBgmVolume(sound.readInt("bgmVolume"));
    if (volumes && sound["seVolume"].isInt()) volumes->setSeVolume(sound.readInt("seVolume"));
    if (volumes && sound["voiceVolume"].isInt()) volumes->setVoiceVolume(sound.readInt("voiceVolume"));

    JsonReader mapping = config["inputMapping"];
    // Without a list the project's own mapping stays. The whole object is passed on, not the list
    // alone, as it is the whole object that serializeConfig stores.
    if (getInputMapping() && mapping["inputMappingList"].isArray())
        getInputMapping()->deserialize(mapping.get());
}

} // namespace rimo::data
