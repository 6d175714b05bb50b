// Rimo.images, Rimo.fonts, Rimo.movies and Rimo.bgms: the project's resource definitions by id and by name,
// read only. getIdList walks the resource tree depth first and lists every entry that is not a folder, each
// before its children; a folder found by its id is answered like any other entry.
#include "app/GameManager.h"
#include "data/project/SoundData.h"
#include "data/project/FontData.h"
#include "data/project/ImageData.h"
#include "data/project/MovieData.h"
#include "data/project/ProjectData.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

data::ProjectData* projectData() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getProjectData() : nullptr;
}

template <class Record> void collectIds(__Dictionary* list, std::vector<int>& ids, int depth = 0) {
    DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* record = dynamic_cast<Record*>(element->getObject());
        if (!record) continue;
        if (!record->getFolder()) ids.push_back(static_cast<int>(record->getId()));
        if (depth < data::MaxFolderDepth) collectIds<Record>(record->getChildren(), ids, depth + 1);
    }
}

// One resource family: where its records are and how its child is filled.
struct ImageFamily {
    using Record = data::ImageData;
    static constexpr const char* kIdName = "imageId";
    static Record* byId(data::ProjectData* p, int id) { return p->getImageData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getImageDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getImageList(); }
};
struct MovieFamily {
    using Record = data::MovieData;
    static constexpr const char* kIdName = "movieId";
    static Record* byId(data::ProjectData* p, int id) { return p->getMovieData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getMovieDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getMovieList(); }
};
struct BgmFamily {
    using Record = data::BgmData;
    static constexpr const char* kIdName = "bgmId";
    static Record* byId(data::ProjectData* p, int id) { return p->getBgmData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getBgmDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getBgmList(); }
};
struct FontFamily {
    using Record = data::FontData;
    static constexpr const char* kIdName = "fontId";
    static Record* byId(data::ProjectData* p, int id) { return p->getFontData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getFontDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getFontList(); }
};

// "id", "name", then the kind's own properties; the identifying property is set after them.
template <class Record> bool defineFileProperties(JSContext* cx, JS::HandleObject child, Record* r) {
    return defineChildProperty(cx, child, "filename", std::string(r->getFilename()));
}
template <> bool defineFileProperties<data::FontData>(JSContext* cx, JS::HandleObject child, data::FontData* r) {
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

template <class Family> struct ChildClass;
const JSClass kImageClass = familyClass("image");
const JSClass kMovieClass = familyClass("movie");
const JSClass kBgmClass = familyClass("bgm");
const JSClass kFontClass = familyClass("font");
template <> struct ChildClass<ImageFamily> { static constexpr const JSClass* kClass = &kImageClass; };
template <> struct ChildClass<MovieFamily> { static constexpr const JSClass* kClass = &kMovieClass; };
template <> struct ChildClass<BgmFamily> { static constexpr const JSClass* kClass = &kBgmClass; };
template <> struct ChildClass<FontFamily> { static constexpr const JSClass* kClass = &kFontClass; };

template <class Family> bool resourceGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    args.rval().setNull();
    data::ProjectData* project = projectData();
    typename Family::Record* record = project ? Family::byId(project, id) : nullptr;
    if (!record) return true;
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject child(cx, makeChild(cx, family, ChildClass<Family>::kClass, nullptr));
    if (!child || !defineChildProperty(cx, child, "id", static_cast<int>(record->getId())) ||
        !defineChildProperty(cx, child, "name", std::string(record->getName())) ||
        !defineFileProperties(cx, child, record) || !setIdProperty(cx, child, Family::kIdName, id)) {
        return false;
    }
    args.rval().setObject(*child);
    return true;
}

template <class Family> bool resourceGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    data::ProjectData* project = projectData();
    typename Family::Record* record = project ? Family::byName(project, name.c_str()) : nullptr;
    args.rval().setInt32(record ? static_cast<int>(record->getId()) : -1);
    return true;
}

template <class Family> bool resourceGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::vector<int> ids;
    if (data::ProjectData* project = projectData()) collectIds<typename Family::Record>(Family::list(project), ids);
    JSObject* list = cocos2d::script::newIntArray(cx, ids);
    if (!list) return false;
    args.rval().setObject(*list);
    return true;
}

#define RIMO_RESOURCE_FUNCTIONS(Family)                                                                      \
    {JS_FN("get", resourceGet<Family>, 0, 0), JS_FN("getIdList", resourceGetIdList<Family>, 0, 0),           \
     JS_FN("getIdByName", resourceGetIdByName<Family>, 0, 0), JS_FS_END}

const JSClass kImagesClass = familyClass("images");
const JSFunctionSpec kImagesFunctions[] = RIMO_RESOURCE_FUNCTIONS(ImageFamily);
const JSClass kFontsClass = familyClass("fonts");
const JSFunctionSpec kFontsFunctions[] = RIMO_RESOURCE_FUNCTIONS(FontFamily);
const JSClass kMoviesClass = familyClass("movies");
const JSFunctionSpec kMoviesFunctions[] = RIMO_RESOURCE_FUNCTIONS(MovieFamily);
const JSClass kBgmsClass = familyClass("bgms");
const JSFunctionSpec kBgmsFunctions[] = RIMO_RESOURCE_FUNCTIONS(BgmFamily);

#undef RIMO_RESOURCE_FUNCTIONS

} // namespace

bool registerImages(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kImagesClass, kImagesFunctions) != nullptr;
}
bool registerFonts(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kFontsClass, kFontsFunctions) != nullptr;
}
bool registerMovies(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kMoviesClass, kMoviesFunctions) != nullptr;
}
bool registerBgms(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kBgmsClass, kBgmsFunctions) != nullptr;
}

} // namespace rimo::scriptapi
