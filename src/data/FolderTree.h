// Editor folder trees. Resource, scene, tileset, animation and object lists are trees whose entries have an
// id, a name, a folder flag and, for a folder, children of the same class. FolderTreeRecord holds those four
// fields; the functions below read a list into a dictionary keyed by id and search trees depth first.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "base/Array.h"
#include "base/Boxes.h"
#include "base/Dictionary.h"
#include "data/DataLog.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

// Deepest folder nesting that is read; deeper folders are left empty and logged.
constexpr int MaxFolderDepth = 64;

// Whether Record::create writes the line about an entry it can't make itself (Record::kLogsWhatItLeavesOut),
// so that a list reading it adds no second one.
template <typename Record, typename = void> struct LogsWhatItLeavesOut : std::false_type {};
template <typename Record>
struct LogsWhatItLeavesOut<Record, std::void_t<decltype(Record::kLogsWhatItLeavesOut)>>
    : std::bool_constant<Record::kLogsWhatItLeavesOut> {};

// Reads every element of a JSON array with Record::create(element, extra...) into a new dictionary keyed by
// the record's id, in file order; a repeated id replaces the earlier record and takes the last place. An
// element whose record can't be made is skipped with one line in the log: the record's own when it has
// one, else one naming the list.
template <typename Record, typename... Extra>
cocos2d::__Dictionary* readRecordList(const JsonReader& list, const char* listName, Extra&&... extra) {
    auto* dict = cocos2d::__Dictionary::create();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Record* record = Record::create(list.at(i).get(), extra...);
        if (!record) {
            if constexpr (!LogsWhatItLeavesOut<Record>::value)
                logLine("%s: entry %zu could not be read and is left out", listName, i);
            continue;
        }
        dict->setObject(record, static_cast<intptr_t>(record->getId()));
    }
    return dict;
}

// Base of the folder-tree records: Derived is the record class, IdType the type of its id.
template <typename Derived, typename IdType = unsigned int> class FolderTreeRecord : public cocos2d::Ref {
    RIMO_PROPERTY(IdType, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(bool, folder, Folder)
    RIMO_PROPERTY(cocos2d::__Dictionary*, children, Children)
    RIMO_TEXT_CHARS(name, Name)

protected:
    // Reads "id", "name" and "folder". For a folder, also its "children" (when present) with
    // Derived::create(child, extra...); returns true when the entry is a folder, which reads nothing else.
    template <typename... Extra> bool readTreeFields(const JsonReader& json, Extra&&... extra) {
        setId(static_cast<IdType>(json.readUint("id")));
        setName(json.readCCString("name"));
        setFolder(json.readBool("folder"));
        if (!getFolder()) return false;
        if (json.has("children")) {
            if (depth() >= MaxFolderDepth) {
                logLine("folder %s: nested deeper than %d folders; its children are left out", getName(),
                        MaxFolderDepth);
                return true;
            }
            ++depth();
            setChildren(readRecordList<Derived>(json["children"], "children", extra...));
            --depth();
        }
        return true;
    }

private:
    static int& depth() {
        static int value = 0;
        return value;
    }
};

// Depth-first search in file order: each entry is compared before its children; the first match wins.
template <typename Record, typename Match>
Record* findInTree(cocos2d::__Dictionary* dict, const Match& match) {
    if (!dict) return nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        auto* record = static_cast<Record*>(element->getObject());
        if (match(record)) return record;
        if (Record* found = findInTree<Record>(record->getChildren(), match)) return found;
    }
    return nullptr;
}

template <typename Record> Record* findInTreeById(cocos2d::__Dictionary* dict, int id) {
    using IdType = decltype(std::declval<const Record&>().getId());
    return findInTree<Record>(dict, [id](Record* r) { return r->getId() == static_cast<IdType>(id); });
}

template <typename Record> Record* findInTreeByName(cocos2d::__Dictionary* dict, const char* name) {
    if (!name) return nullptr;
    return findInTree<Record>(dict, [name](Record* r) { return std::strcmp(r->getName(), name) == 0; });
}

// Appends every entry that is not a folder, each folder's content in the place of the folder.
template <typename Record> void collectTreeLeaves(cocos2d::__Dictionary* dict, cocos2d::__Array* out) {
    if (!dict) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        auto* record = static_cast<Record*>(element->getObject());
        collectTreeLeaves<Record>(record->getChildren(), out);
        if (!record->getFolder()) out->addObject(record);
    }
}

} // namespace rimo::data
