// Save files: any text is loaded into the sample game's play state, which then runs a few frames and is
// saved. A saved state must load back to the same save (lists compared by id: loading a record moves it
// to the end of its list).
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "data/object/PlayData.h"

using namespace rimo;

namespace {

data::ProjectData* s_project = nullptr;

data::PlayData* newPlay() {
    data::PlayData* play = data::PlayData::create(s_project);
    if (!play) {
        std::fprintf(stderr, "no play state for the sample project\n");
        std::abort();
    }
    play->setProjectData(s_project);
    return play;
}

// Arrays of records sorted by id, everything else as it is.
void sortRecords(data::JsonValue& value) {
    if (value.IsObject()) {
        for (auto& member : value.GetObject())
            sortRecords(member.value);
        return;
    }
    if (!value.IsArray()) return;
    // Each element's id is read once (reading it in the comparison took a sixth of this harness's time).
    std::vector<std::pair<int, data::JsonValue*>> ids;
    ids.reserve(value.Size());
    bool records = false;
    for (auto& element : value.GetArray()) {
        sortRecords(element);
        data::JsonReader record(element);
        const bool hasId = element.IsObject() && record["id"].isInt();
        records = records || hasId;
        ids.emplace_back(hasId ? record.readInt("id") : 0, &element);
    }
    if (!records) return;
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<data::JsonValue> moved(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        moved[i] = std::move(*ids[i].second);
    for (size_t i = 0; i < ids.size(); ++i)
        value[static_cast<rapidjson::SizeType>(i)] = std::move(moved[i]);
}

std::string saved(const data::PlayData* play) {
    data::JsonDocument doc;
    data::JsonValue save = play->saveData(doc.GetAllocator());
    sortRecords(save);
    return fuzz::jsonText(save);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    s_project = fuzz::newSampleProject();
    if (fuzz::wantSeeds()) {
        data::PlayData* play = newPlay();
        fuzz::writeSeed("start.json", saved(play));
        for (int frame = 0; frame < 3; ++frame)
            play->update(1.0f / 60);
        fuzz::writeSeed("after-frames.json", saved(play));
        fuzz::drainPool();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    data::PlayData* play = newPlay();
    data::PlayData::setCurrent(play);
    // The game loads all three lists; a partial load takes the same paths with some left out.
    const bool all = (size & 1) == 0;
    play->loadData(doc, true, all || (size & 2), all || (size & 4));
    play->adjustData();
    play->update(1.0f / 60);
    const std::string first = saved(play);

    data::JsonDocument reread;
    if (!data::JsonReader::parse(first, reread)) {
        std::fprintf(stderr, "the save is not JSON: %s\n", first.c_str());
        std::abort();
    }
    data::PlayData* again = newPlay();
    data::PlayData::setCurrent(again);
    again->loadData(reread, true, true, true);
    const std::string second = saved(again);
    if (second != first) {
        std::fprintf(stderr, "the save changed on a round trip:\n%s\n%s\n", first.c_str(), second.c_str());
        std::abort();
    }
    data::PlayData::setCurrent(nullptr);
    fuzz::drainPool();
    return 0;
}
