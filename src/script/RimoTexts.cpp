// Rimo.texts: the project's texts by id and by name (script/ResourceFamily.h). A "text" child carries its
// texts as written, one property per language in its "localeText" object, and getText answers the text of
// one language with its text tags expanded the way messages show them (values of variables, other texts,
// object names).
#include "data/project/TextData.h"
#include "script/RimoFamilies.h"
#include "script/ResourceFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

bool getText(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string language;
    int id = 0;
    if (!stringArg(cx, args, 0, &language) || !thisId(cx, args, "textId", &id)) return false;
    args.rval().setNull();
    data::ProjectData* project = projectData();
    data::TextData* text = project ? project->getTextData(id) : nullptr;
    if (!text) return true;
    // The text being read is not expanded again inside itself.
    std::vector<int> visitedTextIds{id};
    const std::string expanded = project->getExpandedText(language.c_str(), text->getText(language.c_str()), visitedTextIds);
    return cocos2d::script::utf8ToValue(cx, expanded, args.rval());
}

const JSClass kTextClass = familyClass("text");
const JSFunctionSpec kTextFunctions[] = {
    JS_FN("getText", getText, 0, 0),
    JS_FS_END,
};
const JSClass kLocaleTextClass = familyClass("localeText");

struct TextFamily {
    using Record = data::TextData;
    static constexpr const char* kIdName = "textId";
    static constexpr const JSClass* kChildClass = &kTextClass;
    static constexpr const JSFunctionSpec* kChildFunctions = kTextFunctions;
    static Record* byId(data::ProjectData* p, int id) { return p->getTextData(id); }
    static Record* byName(data::ProjectData* p, const char* name) { return p->getTextDataByName(name); }
    static __Dictionary* list(data::ProjectData* p) { return p->getTextList(); }
    static bool defineProperties(JSContext* cx, JS::HandleObject child, Record* r) {
        if (!defineChildProperty(cx, child, "fontId", static_cast<int>(r->getFontId())) ||
            !defineChildProperty(cx, child, "letterSpacing", r->getLetterSpacing()) ||
            !defineChildProperty(cx, child, "lineSpacing", r->getLineSpacing()))
            return false;
        // "localeText": the texts as written, by language code
        JS::RootedObject locales(cx, defineFamily(cx, child, &kLocaleTextClass, nullptr));
        if (!locales) return false;
        DictElement* element = nullptr;
        CCDICT_FOREACH(r->getTextList(), element) {
            auto* text = dynamic_cast<__String*>(element->getObject());
            if (text && !defineChildProperty(cx, locales, element->getStrKey(), std::string(text->getCString())))
                return false;
        }
        return true;
    }
};

const JSClass kTextsClass = familyClass("texts");
const JSFunctionSpec kTextsFunctions[] = RIMO_RESOURCE_FUNCTIONS(TextFamily);

} // namespace

bool registerTexts(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kTextsClass, kTextsFunctions) != nullptr;
}

} // namespace rimo::scriptapi
