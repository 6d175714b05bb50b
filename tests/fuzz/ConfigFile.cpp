// The settings file "config.json": any text is applied to the sample game's project. What the project
// then writes back must read back to the same settings. Building the sample's project costs far more than
// the settings, so two projects are built once and given the sample's own settings back before each input
// (one whose settings then still differ from a new project's is built anew).
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace rimo;

namespace {

data::ProjectData* s_first = nullptr;
data::ProjectData* s_second = nullptr;
std::string s_newSettings;
data::JsonDocument s_newSettingsDoc;

// The project with the settings of a new one.
data::ProjectData* reset(data::ProjectData*& project) {
    project->deserializeConfig(s_newSettingsDoc);
    if (fuzz::jsonText(project->serializeConfig()) != s_newSettings) {
        project->release();
        project = fuzz::newSampleProject();
    }
    return project;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    if (fuzz::wantSeeds()) {
        data::ProjectData* project = fuzz::newSampleProject();
        fuzz::writeSeed("sample-config.json", fuzz::jsonText(project->serializeConfig()));
        project->setWindowMagnification(3);
        project->setScreenSettings(1);
        fuzz::writeSeed("changed-config.json", fuzz::jsonText(project->serializeConfig()));
        project->release();
        fuzz::drainPool();
    }
    s_first = fuzz::newSampleProject();
    s_second = fuzz::newSampleProject();
    s_newSettings = fuzz::jsonText(s_first->serializeConfig());
    if (!data::JsonReader::parse(s_newSettings, s_newSettingsDoc)) std::abort();
    fuzz::drainPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    data::ProjectData* project = reset(s_first);
    project->deserializeConfig(doc);
    const std::string written = fuzz::jsonText(project->serializeConfig());

    data::ProjectData* again = reset(s_second);
    data::JsonDocument reread;
    if (!data::JsonReader::parse(written, reread)) {
        std::fprintf(stderr, "the written settings are not JSON: %s\n", written.c_str());
        std::abort();
    }
    again->deserializeConfig(reread);
    const std::string rewritten = fuzz::jsonText(again->serializeConfig());
    if (rewritten != written) {
        std::fprintf(stderr, "settings changed on a round trip:\n%s\n%s\n", written.c_str(),
                     rewritten.c_str());
        std::abort();
    }
    fuzz::drainPool();
    return 0;
}
