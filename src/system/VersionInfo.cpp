/*
 * Serves the name and version set at build time, the file version being the product version padded
 * to four parts.
 */
#include "system/VersionInfo.h"

#include <algorithm>

namespace rimo {

std::string VersionInfo::getProductName() {
    return RIMO_PROGRAM_NAME;
}

std::string VersionInfo::getFileVersion() {
    return toFourParts(RIMO_VERSION);
}

std::string VersionInfo::getProductVersion() {
    return RIMO_VERSION;
}

std::string VersionInfo::chooseVersion(const std::string& fileVersion, const std::string& productVersion) {
    // The dot is compared too: "1.2.0" yields the product version, while "1.10" is kept.
    const bool endsInZero =
        fileVersion.size() >= 2 && fileVersion.compare(fileVersion.size() - 2, 2, ".0") == 0;
    return endsInZero ? productVersion : fileVersion;
}

std::string VersionInfo::toFourParts(const std::string& version) {
    std::string result = version.empty() ? "0" : version;
    for (auto dots = std::count(result.begin(), result.end(), '.'); dots < 3; ++dots)
        result += ".0";
    return result;
}

} // namespace rimo
