// The settings file "config.json": any text is applied to the sample game's project. What the project
// then writes back must read back to the same settings.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

using namespace rimo;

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc)) return 0;
    data::ProjectData* project = fuzz::newSampleProject();
    project->deserializeConfig(doc);
    const std::string written = fuzz::jsonText(project->serializeConfig());

    data::ProjectData* again = fuzz::newSampleProject();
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
    project->release();
    again->release();
    fuzz::drainPool();
    return 0;
}
