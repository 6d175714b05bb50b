// Every member of the sample game's scene, flow, portal, tileset and animation records, at every depth up to a
// few levels, replaced by values of the wrong kind: the readers must keep going.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

const char* const kWrongValues[] = {R"("text")", "[]", "{}", "-1", "1e300", "null", "[[1], {}]", "2147483648"};

// A path to a value: member names, or "#n" for element n of an array.
using Path = std::vector<std::string>;

JsonValue* follow(JsonValue& root, const Path& path) {
    JsonValue* value = &root;
    for (const std::string& step : path) {
        if (step[0] == '#') {
            value = &(*value)[static_cast<rapidjson::SizeType>(std::stoi(step.substr(1)))];
        } else {
            value = &(*value)[step.c_str()];
        }
    }
    return value;
}

// Every path below value down to depth levels; of an array only its first two elements.
void collectPaths(const JsonValue& value, const Path& at, int depth, std::vector<Path>& out) {
    if (depth == 0) return;
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            Path next = at;
            next.emplace_back(it->name.GetString());
            out.push_back(next);
            collectPaths(it->value, next, depth - 1, out);
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size() && i < 2; ++i) {
            Path next = at;
            next.push_back("#" + std::to_string(i));
            out.push_back(next);
            collectPaths(value[i], next, depth - 1, out);
        }
    }
}

// Calls read with a copy of record for each path and wrong value; returns how many copies read gave a record.
int readMutations(const JsonValue& record, int depth, const std::function<bool(const JsonValue&)>& read) {
    std::vector<Path> paths;
    collectPaths(record, {}, depth, paths);
    int made = 0;
    for (const Path& path : paths) {
        for (const char* wrong : kWrongValues) {
            JsonDocument copy;
            copy.CopyFrom(record, copy.GetAllocator());
            JsonDocument replacement;
            JsonReader::parse(wrong, replacement);
            follow(copy, path)->CopyFrom(replacement, copy.GetAllocator());
            if (read(copy)) ++made;
        }
    }
    return made;
}

TEST(MalformedSceneData, WrongKindsOfValuesAreReadWithoutHarm) {
    const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(RIMO_SOURCE_DIR
                                                                                   "/examples/sample/data/project.json");
    JsonDocument project;
    ASSERT_TRUE(JsonReader::parse(text, project));
    LogCapture log; // the readers' complaints are expected

    // Readers that take what they find never refuse a record.
    const JsonValue& stage = project["sceneList"][0]["children"][0];
    int tries = 0;
    const int scenes = readMutations(stage, 3, [&](const JsonValue& v) {
        ++tries;
        return SceneData::create(v, cocos2d::Size(640, 360)) != nullptr;
    });
    EXPECT_EQ(scenes, tries);
    tries = 0;
    const int animations = readMutations(project["animationList"][0], 5, [&](const JsonValue& v) {
        ++tries;
        return AnimationData::create(v) != nullptr;
    });
    EXPECT_EQ(animations, tries);
    tries = 0;
    const int tilesets = readMutations(project["tilesetList"][0], 3, [&](const JsonValue& v) {
        ++tries;
        return TilesetData::create(v) != nullptr;
    });
    EXPECT_EQ(tilesets, tries);

    // Readers with needed members may refuse; whatever they make is whole.
    readMutations(project["transitionPortalList"][0], 3, [](const JsonValue& v) {
        TransitionPortalData* portal = TransitionPortalData::create(v);
        if (portal) {
            EXPECT_GE(portal->getAreaSettingList()->count(), 2);
            EXPECT_GE(portal->getMoveSettingList()->count(), 2);
            EXPECT_GE(portal->getMovableList()->count(), 2);
        }
        return portal != nullptr;
    });
    readMutations(project["transitionFlow"], 4, [](const JsonValue& v) {
        TransitionFlowData* flow = TransitionFlowData::create(v);
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(flow->getFlowLinkList(), item) {
            EXPECT_GE(static_cast<FlowLinkData*>(item)->getscreenIdPair()->count(), 2);
        }
        return true;
    });
}

} // namespace
