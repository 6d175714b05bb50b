// Rimo.settings: the project's tile and screen sizes and the folder that holds its "data/", read once when
// Rimo is built (later changes are not followed), and "playerCharacters": the objects that may stand for
// each of the four players. Every player-character call needs a loaded project, and an index or position
// outside what the project has stops the script.
#include "app/GameManager.h"
#include "data/project/PlayerCharacterData.h"
#include "data/project/ProjectData.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

// Upper bound of both index checks below and the answer of playerCharacters.getCount. The error
// text in playerCharactersGet spells the range out as 0 to 3, so a change of PlayerMax needs that
// text changed as well.
constexpr int kPlayerCount = data::PlayerCharacterData::PlayerMax;

// On failure *out is null and the TypeError is pending, so a caller has nothing to do but return
// false.
bool requireProject(JSContext* cx, const JS::CallArgs& args, data::ProjectData** out) {
    *out = projectData();
    return *out ? true : fail(cx, args, "no project is loaded");
}

// The character list of the player that "index" of `this` names.
bool thisPlayerList(JSContext* cx, const JS::CallArgs& args, __Array** out) {
    data::ProjectData* project = nullptr;
    int index = 0;
    // The project is checked before the index, so with no project loaded the script hears about
    // that and not about a bad index.
    if (!requireProject(cx, args, &project) || !thisId(cx, args, "index", &index)) return false;
    // playerCharactersGet has already checked the index, but "index" is an ordinary script
    // property that may have been overwritten since, so the range is tested again before it
    // reaches the project data.
    if (index < 0 || index >= kPlayerCount) return fail(cx, args, "its \"index\" names no player");
    // A project without player-character data gives a null list and still succeeds; callers go
    // through listCount, which takes null for an empty list.
    data::PlayerCharacterData* players = project->getPlayerCharacterData();
    *out = players ? players->getPlayerCharacterList(index) : nullptr;
    return true;
}

int listCount(__Array* list) {
    return list ? static_cast<int>(list->count()) : 0;
}

bool playerCharacterGetCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    __Array* list = nullptr;
    if (!thisPlayerList(cx, args, &list)) return false;
    args.rval().setInt32(listCount(list));
    return true;
}

// The position follows the integer rule, while the player index of playerCharactersGet follows the
// number rule: there 1.9 means player 1, here 1.9 is refused.
bool playerCharacterGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int position = 0;
    __Array* list = nullptr;
    if (!integerArg(cx, args, 0, &position) || !thisPlayerList(cx, args, &list)) return false;
    // This is also the null check for the list: a null list counts 0, so no position passes and
    // the list is not touched below. With two characters, 0 and 1 pass and 2 fails.
    if (position < 0 || position >= listCount(list)) return fail(cx, args, "no character at that position");
    // An entry that is no __Integer casts to null and is reported like a position outside the
    // list.
    auto* id = dynamic_cast<__Integer*>(list->getObjectAtIndex(position));
    if (!id) return fail(cx, args, "no character at that position");
    args.rval().setInt32(id->getValue());
    return true;
}

const JSClass kPlayerCharacterClass = familyClass("playerCharacter");
const JSFunctionSpec kPlayerCharacterFunctions[] = {
    JS_FN("getCount", playerCharacterGetCount, 0, 0),
    JS_FN("get", playerCharacterGet, 0, 0),
    JS_FS_END,
};

// The answer is the fixed number of players, not the number that have characters; the project is
// asked for just so that the call fails without one, as its sibling calls do.
bool playerCharactersGetCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    data::ProjectData* project = nullptr;
    if (!requireProject(cx, args, &project)) return false;
    args.rval().setInt32(kPlayerCount);
    return true;
}

bool playerCharactersGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int index = 0;
    data::ProjectData* project = nullptr;
    // The double is truncated before the range check, so 3.9 names player 3 and 4.0 is refused.
    if (!numberArg(cx, args, 0, &index) || !requireProject(cx, args, &project)) return false;
    if (index < 0 || index >= kPlayerCount) return fail(cx, args, "argument 1 must name a player (0 to 3)");
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    JS::RootedObject family(cx, &args.thisv().toObject());
    // makeChild puts the new child in place of the family's previous "playerCharacter". A child
    // the script still holds goes on working, because its natives read its own "index".
    JS::RootedObject child(cx, makeChild(cx, family, &kPlayerCharacterClass, kPlayerCharacterFunctions));
    if (!child || !setIdProperty(cx, child, "index", index)) return false;
    args.rval().setObject(*child);
    return true;
}

const JSClass kPlayerCharactersClass = familyClass("playerCharacters");
const JSFunctionSpec kPlayerCharactersFunctions[] = {
    JS_FN("getCount", playerCharactersGetCount, 0, 0),
    JS_FN("get", playerCharactersGet, 0, 0),
    JS_FS_END,
};

const JSClass kSettingsClass = familyClass("settings");

} // namespace

bool registerSettings(JSContext* cx, JS::HandleObject rimo) {
    // Settings has no natives of its own, hence the null table. It must exist before
    // playerCharacters, which is defined on it as its parent.
    JS::RootedObject settings(cx, defineFamily(cx, rimo, &kSettingsClass, nullptr));
    if (!settings || !defineFamily(cx, settings, &kPlayerCharactersClass, kPlayerCharactersFunctions)) return false;
    // Without a project (a host started on its own) the sizes are 0 and the path empty.
    data::ProjectData* project = projectData();
    GameManager* manager = GameManager::peekInstance();
    const std::string path = manager && manager->getProjectFilePath()
                                 ? GameManager::getProjectPathFromProjectFile(manager->getProjectFilePath()->getCString())
                                 : std::string();
    // The chain stops at the first property that can't be defined, and that false becomes the
    // result of the registration.
    return defineChildProperty(cx, settings, "tileWidth", project ? project->getTileWidth() : 0) &&
           defineChildProperty(cx, settings, "tileHeight", project ? project->getTileHeight() : 0) &&
           defineChildProperty(cx, settings, "screenWidth", project ? project->getScreenWidth() : 0) &&
           defineChildProperty(cx, settings, "screenHeight", project ? project->getScreenHeight() : 0) &&
           defineChildProperty(cx, settings, "projectPath", path);
}

} // namespace rimo::scriptapi
