// Rimo.images, Rimo.fonts, Rimo.movies, Rimo.bgms, Rimo.ses and Rimo.voices: the project's resource
// definitions by id and by name, read only. getIdList walks the resource tree depth first and lists every
// entry that is not a folder, each before its children; a folder found by its id is answered like any other
// entry (script/ResourceFamily.h).
#include "data/project/FontData.h"
#include "data/project/ImageData.h"
#include "data/project/MovieData.h"
#include "data/project/SoundData.h"
#include "script/RimoFamilies.h"
#include "script/ResourceFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

// What the families of file resources share: a child without natives whose own property is the file the
// resource is read from, as the project data stores it.
template <class R> struct FileFamily {
    using Record = R;
    // Null means the child gets no functions of its own. A family derived from this one can still
    // supply some by declaring a member of the same name, which hides this one.
    static constexpr const JSFunctionSpec* kChildFunctions = nullptr;
    // Static, so the family type alone is enough to call it and no family object is ever made. The
    // record is dereferenced unchecked, so the caller must have found one first. The file name is
    // passed as a string made at this moment, so a child made earlier doesn't follow a later
    // change of the record. A false result means the property could not be defined.
    static bool defineProperties(JSContext* cx, JS::HandleObject child, Record* r) {
        return defineChildProperty(cx, child, "filename", std::string(r->getFilename()));
    }
};

// The script engine keeps a pointer to an object's JSClass, so these live at namespace scope for
// the whole run. They stand before the families because each kChildClass takes the address of one.
const JSClass kImageClass = familyClass("image");
const JSClass kMovieClass = familyClass("movie");
const JSClass kBgmClass = familyClass("bgm");
const JSClass kSeClass = familyClass("se");
const JSClass kVoiceClass = familyClass("voice");
const JSClass kFontClass = familyClass("font");

// A family is a set of static members that the shared resource functions are built from. Record
// and defineProperties come from the base, so only the id name, the child class and the three
// project lookups differ between kinds.
struct ImageFamily : FileFamily<data::ImageData> {
    static constexpr const char* kIdName = "imageId";
    static constexpr const JSClass* kChildClass = &kImageClass;
    // The project pointer is used unchecked here and in the other lookups, so the caller has to
    // deal with a missing project before asking.
    static Record* byId(data::ProjectData* p, int id) { return p->getImageData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getImageDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getImageList(); }
};
struct MovieFamily : FileFamily<data::MovieData> {
    static constexpr const char* kIdName = "movieId";
    static constexpr const JSClass* kChildClass = &kMovieClass;
    static Record* byId(data::ProjectData* p, int id) { return p->getMovieData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getMovieDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getMovieList(); }
};
// Background music, sound effects and voices each ask their own project getters, so an id belongs
// with the family it came from.
struct BgmFamily : FileFamily<data::BgmData> {
    static constexpr const char* kIdName = "bgmId";
    static constexpr const JSClass* kChildClass = &kBgmClass;
    static Record* byId(data::ProjectData* p, int id) { return p->getBgmData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getBgmDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getBgmList(); }
};
struct SeFamily : FileFamily<data::SeData> {
    static constexpr const char* kIdName = "seId";
    static constexpr const JSClass* kChildClass = &kSeClass;
    static Record* byId(data::ProjectData* p, int id) { return p->getSeData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getSeDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getSeList(); }
};
struct VoiceFamily : FileFamily<data::VoiceData> {
    static constexpr const char* kIdName = "voiceId";
    static constexpr const JSClass* kChildClass = &kVoiceClass;
    static Record* byId(data::ProjectData* p, int id) { return p->getVoiceData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getVoiceDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getVoiceList(); }
};
// Fonts don't derive from FileFamily because their record is described by several settings instead
// of one file name. The members that base would have given are therefore written out here under
// the same names.
struct FontFamily {
    using Record = data::FontData;
    static constexpr const char* kIdName = "fontId";
    static constexpr const JSClass* kChildClass = &kFontClass;
    static constexpr const JSFunctionSpec* kChildFunctions = nullptr;
    static Record* byId(data::ProjectData* p, int id) { return p->getFontData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getFontDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getFontList(); }
    static bool defineProperties(JSContext* cx, JS::HandleObject child, Record* r) {
        // The chain stops at the first property that fails, leaving the child half filled, so a
        // false result means it must not be handed to a script. All nine are defined whatever
        // imageFontFlag says; a script has to read the flag itself to know which of the others
        // matter.
        return defineChildProperty(cx, child, "imageFontFlag", r->getImageFontFlag()) &&
               defineChildProperty(cx, child, "imageId", r->getImageId()) &&
               defineChildProperty(cx, child, "fontName", std::string(r->getFontName())) &&
               defineChildProperty(cx, child, "ttfName", std::string(r->getTTFName())) &&
               defineChildProperty(cx, child, "fontSize", r->getFontSize()) &&
               defineChildProperty(cx, child, "fixedWidth", r->getFixedWidth()) &&
               defineChildProperty(cx, child, "hankakuWidth", r->getHankakuWidth()) &&
               defineChildProperty(cx, child, "zenkakuWidth", r->getZenkakuWidth()) &&
               defineChildProperty(cx, child, "letterLayout", std::string(r->getLetterLayout()));
    }
};

// The plural class is for the family object, the singular one above for the children it returns.
// The table beside it is chosen by the family type alone: pairing a class with another kind's
// family would still compile and answer with the wrong resources.
const JSClass kImagesClass = familyClass("images");
const JSFunctionSpec kImagesFunctions[] = RIMO_RESOURCE_FUNCTIONS(ImageFamily);
const JSClass kFontsClass = familyClass("fonts");
const JSFunctionSpec kFontsFunctions[] = RIMO_RESOURCE_FUNCTIONS(FontFamily);
const JSClass kMoviesClass = familyClass("movies");
const JSFunctionSpec kMoviesFunctions[] = RIMO_RESOURCE_FUNCTIONS(MovieFamily);
const JSClass kBgmsClass = familyClass("bgms");
const JSFunctionSpec kBgmsFunctions[] = RIMO_RESOURCE_FUNCTIONS(BgmFamily);
const JSClass kSesClass = familyClass("ses");
const JSFunctionSpec kSesFunctions[] = RIMO_RESOURCE_FUNCTIONS(SeFamily);
const JSClass kVoicesClass = familyClass("voices");
const JSFunctionSpec kVoicesFunctions[] = RIMO_RESOURCE_FUNCTIONS(VoiceFamily);

} // namespace

// Only success is reported: the new family object is tested for null and its pointer not kept, so
// nothing needs rooting here.
bool registerImages(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kImagesClass, kImagesFunctions) != nullptr;
}
// A font's imageId is a plain number that is not looked up, so fonts don't depend on images being
// registered first.
bool registerFonts(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kFontsClass, kFontsFunctions) != nullptr;
}
bool registerMovies(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kMoviesClass, kMoviesFunctions) != nullptr;
}
bool registerBgms(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kBgmsClass, kBgmsFunctions) != nullptr;
}
bool registerSes(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kSesClass, kSesFunctions) != nullptr;
}
// A further resource kind needs the same pieces as this one: a child class, a family struct, a
// family class with its function table, and a register function.
bool registerVoices(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kVoicesClass, kVoicesFunctions) != nullptr;
}

} // namespace rimo::scriptapi
