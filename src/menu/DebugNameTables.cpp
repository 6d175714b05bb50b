// The menu's name tables: screen-effect kinds, the input names of each device type and the languages.
#include <initializer_list>

#include "app/GameManager.h"
#include "menu/DebugManager.h"

namespace rimo {

namespace {

// Built on first use with translated names; emptied by purge so that they are translated anew.
DebugManager::NameList s_shaderKinds;
DebugManager::NameList s_pcInputs;
DebugManager::NameList s_custom1Inputs;
DebugManager::NameList s_custom2Inputs;

// Each name is translated here once and stored as the list's own string, so a list keeps the
// language that was current when it was built. Entries stay in the order given, and the codes pass
// through unchanged.
DebugManager::NameList translated(std::initializer_list<std::pair<const char*, int>> entries) {
    DebugManager::NameList list;
    for (const auto& entry : entries) list.emplace_back(GameManager::tr(entry.first, ""), entry.second);
    return list;
}

} // namespace

// An empty list is what makes a getter build it again, so clearing is enough. References handed
// out earlier still name the same lists but see them empty until the next getter call, and
// references to single entries are no longer valid. The Button and Axis list holds no translated
// text and is left alone.
void DebugManager::purgeNameTables() {
    s_shaderKinds.clear();
    s_pcInputs.clear();
    s_custom1Inputs.clear();
    s_custom2Inputs.clear();
}

const DebugManager::NameList& DebugManager::getShaderKindList() {
    // Position and code differ here: the entry at index 0 has code 7 and the one at index 2 has
    // code 0. A selected row must be turned into its code through the pair's second value.
    if (s_shaderKinds.empty()) s_shaderKinds = translated({{"Retro game machine", 7}, {"Defocus", 1}, {"Analog TV", 0}});
    return s_shaderKinds;
}

const DebugManager::NameList& DebugManager::getPcInputNameList() {
    if (s_pcInputs.empty()) {
        // Codes have meaning only within one device's list: 22 is the middle click here, LT in the
        // Custom1 list and unnamed in the Custom2 list.
        s_pcInputs = translated({{"W", 0}, {"A", 1}, {"S", 2}, {"D", 3}, {"Left click", 4}, {"Right click", 5},
                                 {"Up", 10}, {"Right", 11}, {"Down", 12}, {"Left", 13}, {"Middle click", 22},
                                 {"Wheel(Up)", 24}, {"Wheel(Down)", 26}, {"Mouse", 28}});
    }
    return s_pcInputs;
}

const DebugManager::NameList& DebugManager::getCustom1InputNameList() {
    if (s_custom1Inputs.empty()) {
        s_custom1Inputs = translated({{"A", 0}, {"B", 1}, {"X", 2}, {"Y", 3}, {"LB", 4}, {"RB", 5}, {"SELECT", 6},
                                      {"START", 7}, {"Left stick(Press)", 8}, {"Right stick(Press)", 9}, {"Up", 10},
                                      {"Right", 11}, {"Down", 12}, {"Left", 13}, {"Left stick(X)", 18},
                                      {"Left stick(Y)", 19}, {"Right stick(X)", 20}, {"Right stick(Y)", 21},
                                      {"LT", 22}, {"RT", 23}, {"Left stick(Up)", 24}, {"Left stick(Right)", 25},
                                      {"Left stick(Down)", 26}, {"Left stick(Left)", 27}, {"Right stick(Up)", 28},
                                      {"Right stick(Right)", 29}, {"Right stick(Down)", 30},
                                      {"Right stick(Left)", 31}});
    }
    return s_custom1Inputs;
}

const DebugManager::NameList& DebugManager::getCustom2InputNameList() {
    if (s_custom2Inputs.empty()) {
        // The numbering departs from Custom1 in places: Up is 14 instead of 10, and Right stick(Y)
        // is 23 instead of 21. Codes 12, 21 and 22 have no name.
        s_custom2Inputs = translated({{"Square", 0}, {"Cross", 1}, {"Circle", 2}, {"Triangle", 3}, {"L1", 4},
                                      {"R1", 5}, {"L2", 6}, {"R2", 7}, {"SHARE", 8}, {"OPTIONS", 9},
                                      {"Left stick(Press)", 10}, {"Right stick(Press)", 11},
                                      {"Touch pad(Press)", 13}, {"Up", 14}, {"Right", 15}, {"Down", 16},
                                      {"Left", 17}, {"Left stick(X)", 18}, {"Left stick(Y)", 19},
                                      {"Right stick(X)", 20}, {"Right stick(Y)", 23}, {"Left stick(Up)", 24},
                                      {"Left stick(Right)", 25}, {"Left stick(Down)", 26},
                                      {"Left stick(Left)", 27}, {"Right stick(Up)", 28},
                                      {"Right stick(Right)", 29}, {"Right stick(Down)", 30},
                                      {"Right stick(Left)", 31}});
    }
    return s_custom2Inputs;
}

const DebugManager::NameList& DebugManager::getDiInputNameList() {
    // Built a single time for the whole process, which suits names that don't depend on the
    // language.
    static const NameList list = [] {
        NameList names;
        // Names count from 1 and codes from 0: Button1 is 0, Button18 is 17.
        for (int i = 1; i <= 18; ++i) names.emplace_back("Button" + std::to_string(i), i - 1);
        for (int axis = 1; axis <= 7; ++axis) {
            // Axis codes follow straight after the buttons, two per axis: Axis1 gives 18 and 19,
            // Axis7 gives 30 and 31. With more buttons, the bases 16 and 17 must move too, or
            // codes would collide.
            names.emplace_back("Axis" + std::to_string(axis) + "(-)", 16 + axis * 2);
            names.emplace_back("Axis" + std::to_string(axis) + "(+)", 17 + axis * 2);
        }
        return names;
    }();
    return list;
}

// Searches in list order and returns a copy, so the result outlasts a purge of the list.
std::string DebugManager::nameOfCode(const NameList& list, int code) {
    for (const auto& entry : list) {
        if (entry.second == code) return entry.first;
    }
    return "";
}

const char* DebugManager::getLanguageDisplayName(const std::string& code) {
    static const char* const table[][2] = {
        {"en_US", "English"}, {"fr_FR", "French"},  {"de_DE", "German"},
        {"es_ES", "Spanish"}, {"it_IT", "Italian"}, {"ko_KR", "Korean"},
        {"zh_TW", "TraditionalChinese"}, {"zh_CN", "SimplifiedChinese"}, {"pt_BR", "Portuguese"},
        {"nl_NL", "Dutch"},   {"ru_RU", "Russian"}, {"ja_JP", "Japanese"},
    };
    for (const auto& row : table) {
        // Compares the text exactly, including case and underscore: "en_US" matches, "en-us" falls
        // through to the empty string. The returned pointer is to a literal and stays valid.
        if (code == row[0]) return row[1];
    }
    return "";
}

} // namespace rimo
