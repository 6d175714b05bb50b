// The Operation settings window's key rows.
#pragma once

#include <string>

namespace rimo::menu {

// The ImGui ids of a key row's two cells, the operation's name and its input: each distinct from every
// other cell's, whatever ids the rows have (a row id is unsigned: it needs more than an int).
struct OperationRowCellIds {
    std::string name;
    std::string input;
};
inline OperationRowCellIds operationRowCellIds(long long rowId) {
    const std::string id = std::to_string(rowId);
    return {"name" + id, "input" + id};
}

} // namespace rimo::menu
