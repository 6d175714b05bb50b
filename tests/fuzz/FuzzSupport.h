// Shared parts of the fuzz harnesses: quiet logs, the sample game's project, a project folder with real
// resource files, and seed files made by the program itself.
#pragma once

// Our JSON header goes first: it makes RapidJSON's checks fatal.
#include "data/JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/project/ProjectData.h"

namespace rimo::fuzz {

// Sends the data readers' lines nowhere (they are still formatted) and makes the engine's file utilities.
void setUp();

// The sample game's folder, ending in "/".
std::string sampleFolder();
// A folder with the sample game's images and sounds and the test fixtures' images and animation files,
// ending in "/"; made once per process.
std::string resourceFolder();

// Writes bytes to a file of that name in a scratch folder of this process and returns its path.
std::string scratchFile(const std::string& name, const uint8_t* data, size_t size);

// The parsed project file of the sample game (parsed once).
const data::JsonDocument& sampleProjectJson();
// A new project built from the sample game, retained: the caller releases it.
data::ProjectData* newSampleProject();

// Releases what the last run handed to the autorelease pool.
void drainPool();

// The input as text.
inline std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// JSON text of a value, compact.
std::string jsonText(const data::JsonValue& value);

// When RIMO_FUZZ_SEEDS names a folder, writes bytes there as file name and returns true.
bool writeSeed(const std::string& name, const std::string& bytes);
bool wantSeeds();

} // namespace rimo::fuzz
