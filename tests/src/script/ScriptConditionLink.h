// An action link record as the project file holds it, from action `from` to `to`, under one link condition of
// the game's own: the script given (with no double quotes in it).
#pragma once

#include <string>

inline std::string scriptConditionLinkJson(int id, int from, int to, const std::string& script) {
    return "{\"id\": " + std::to_string(id) + ", \"actionIdPair\": [" + std::to_string(from) + ", " +
           std::to_string(to) +
           "], \"priority\": 0, \"changeConditionType\": 0, \"noInput\": false, \"useInput\": false,"
           " \"inputConditionList\": [], \"linkConditionList\": [{\"id\": 1, \"type\": 24,"
           " \"ignored\": false, \"condAnd\": false, \"notFlag\": false, \"script\": {\"script\": \"" +
           script + "\"}}]}";
}
