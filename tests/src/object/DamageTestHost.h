// A damage host made of plain fields: an object type and its play record, switch gates by id, and counts
// of the filter effects and sounds asked for.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "object/DamageHost.h"

namespace rimo::test {

class TestDamageHost : public DamageHost {
public:
    // setUp fills in the object type before the play record is made from it.
    explicit TestDamageHost(const std::function<void(data::ObjectData*)>& setUp = nullptr) {
        data::JsonDocument doc;
        data::JsonReader::parse(R"({"id": 3, "group": 1})", doc);
        type = data::ObjectData::create(doc);
        type->retain();
        type->setHp(50);
        type->setMaxHp(50);
        type->setInitialDamageRate(100);
        if (setUp) setUp(type);
        play = data::PlayObjectData::create(type);
        play->retain();
    }
    ~TestDamageHost() override {
        play->release();
        type->release();
    }
    double variable(int id) const { return play->getVariableData(id)->getValue(); }
    void setVariable(int id, double value) { play->getVariableData(id)->setValue(value); }

    data::ObjectData* getDamageObjectData() const override { return type; }
    data::PlayObjectData* getDamagePlayObjectData() const override { return play; }
    bool isDamageSwitchGateOpen(bool, int, int systemSwitchId) const override {
        if (systemSwitchId == -1) return true;
        auto found = gates.find(systemSwitchId);
        return found != gates.end() && found->second;
    }
    void setDamageSwitchGateOff(bool, int, int systemSwitchId) override {
        if (gates.count(systemSwitchId)) gates[systemSwitchId] = false;
    }
    void applyDamageFilterEffect(data::FilterEffect*, bool on) override { filterOn += on ? 1 : -1; }
    void playDamageSe(int seId) override { ses.push_back(seId); }
    cocos2d::__Array* pauseDamageBgms() override {
        ++bgmPauses;
        return cocos2d::__Array::create();
    }
    void resumeDamageBgms(cocos2d::__Array*) override { ++bgmResumes; }
    void playDamageBgm(int bgmId) override { bgmsPlayed.push_back(bgmId); }
    void stopDamageBgm(int bgmId) override { bgmsStopped.push_back(bgmId); }

    cocos2d::AutoreleasePool pool;
    data::ObjectData* type = nullptr;
    data::PlayObjectData* play = nullptr;
    std::map<int, bool> gates;
    int filterOn = 0;
    std::vector<int> ses;
    int bgmPauses = 0;
    int bgmResumes = 0;
    std::vector<int> bgmsPlayed;
    std::vector<int> bgmsStopped;
};

// Durations in 1/300 s and the update, at 1/60 s a frame, whose check ends a timer that runs while its
// elapsed float seconds times 300 (in float) are not past the duration. Update k reads the time of k - 1
// frames: six frames come to exactly 30, not past 30, while three come to 15.000001 and eighteen to
// 90.0000153, past 15 and 90.
struct DurationEnd {
    int duration300;
    int endsOnUpdate;
};
inline constexpr DurationEnd kDurationEnds[] = {{15, 4}, {30, 8}, {45, 11}, {60, 14}, {90, 19}};

// The number of the first of up to limit calls of stepAndCheck (each one update and a check) that returns
// true; 0 when none does.
template <typename F> int firstUpdateWhere(int limit, F&& stepAndCheck) {
    for (int k = 1; k <= limit; ++k)
        if (stepAndCheck()) return k;
    return 0;
}

} // namespace rimo::test
