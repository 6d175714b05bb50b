/*
 * Joins folder and name by plain concatenation: "res/" and "a.png" give "res/a.png", while
 * "C:a.png" comes back as it is.
 */
#include "data/project/ResourcePath.h"

namespace rimo::data {

std::string makeResourcePath(const std::string& filename, const std::string& directory) {
    const bool driveLetter =
        filename.size() >= 2 && filename[1] == ':' &&
        ((filename[0] >= 'A' && filename[0] <= 'Z') || (filename[0] >= 'a' && filename[0] <= 'z'));
    return driveLetter ? filename : directory + filename;
}

} // namespace rimo::data
