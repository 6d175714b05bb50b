// The program's name and version. They are build constants: the file version is the build's version
// in four numbers ("1.0.0.0"), the product version the build's version as written ("1.0.0").
#pragma once

#include <string>

namespace rimo {

class VersionInfo {
public:
    static std::string getProductName();
    static std::string getFileVersion();
    static std::string getProductVersion();

    // The version the program shows: the file version, or the product version when the file version
    // ends in ".0".
    static std::string chooseVersion(const std::string& fileVersion, const std::string& productVersion);
    static std::string getVersion() { return chooseVersion(getFileVersion(), getProductVersion()); }

    // A dotted version completed with ".0" parts to four numbers ("1.2" -> "1.2.0.0"); more parts are
    // kept as they are.
    static std::string toFourParts(const std::string& version);
};

} // namespace rimo
