// A parsed document whose top-level object keeps each member that is an array or an object in memory of its
// own, so that a member that has been read to the end can be let go while the rest of the document stays.
// The memory it gives back is used again by what is made next: a large file made into records list by list
// holds at the end the records and what is left of the document, instead of both whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/JsonReader.h"

namespace rimo::data {

class JsonPartedDocument {
public:
    JsonPartedDocument();
    ~JsonPartedDocument();
    JsonPartedDocument(const JsonPartedDocument&) = delete;
    JsonPartedDocument& operator=(const JsonPartedDocument&) = delete;

    // The document as a plain parse would have made it (less what has been let go).
    const JsonDocument& doc() const { return _doc; }

    // Lets go of the top-level member whose value is at value (as found through doc()), which becomes null;
    // its name stays. Anything else (null, a value inside a member, one let go already) is left alone.
    void release(const JsonValue* value);

    // JsonReader::parseInPlace() into doc, parted as above: the same document, the same failures with the
    // same reasons. text must outlive doc.
    static bool parseInPlace(std::string& text, JsonPartedDocument& doc, std::string* error = nullptr);

    // A top-level member kept apart (what parseInPlace() builds).
    struct Part {
        // Its place among the members.
        size_t index = 0;
        // The document holding it while it is parsed and the memory of its content after; null for a member
        // too small to be worth memory of its own, which is copied into the document's (a file of many small
        // members would otherwise hold a block of memory for each).
        std::unique_ptr<JsonDocument> memory;
        // Such a small member until the parse is over.
        JsonValue small;
    };

private:
    void clear();

    JsonDocument _doc;
    std::vector<Part> _parts;
};

} // namespace rimo::data
