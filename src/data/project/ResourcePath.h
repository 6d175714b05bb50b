// Paths of resource files: the project folder (the one that holds "data/", ending in "/", or empty) followed
// directly by the file name the project gives.
#pragma once

#include <string>

namespace rimo::data {

// A name that starts with a drive letter and a colon ("C:...") is absolute and returned unchanged;
// any other name gets directory in front of it, with no separator added.
std::string makeResourcePath(const std::string& filename, const std::string& directory);

} // namespace rimo::data
