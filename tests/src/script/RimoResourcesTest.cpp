// The resource and sound families in the running sample game: ids, names, lists and nested tracks as the
// project has them, and the failures of nested families whose owner ids were overwritten.
#include <gtest/gtest.h>

#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

// Starts the sample game before each test and then checks tables of script expressions against the
// values they should yield. Ids, names and keys are mostly written out as literals, while the two
// file names are read from the running project. A call that should stop the script is expected as
// the string "TypeError", so failures and plain results share one table. Some rows assign script
// variables that later rows use, so the order of the rows matters.
class RimoResourcesTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so the base fixture has to be set up
        // explicitly, before start.
        ScriptPlayFixture::SetUp();
        // The first test dereferences the running GameManager's project at once, and without a
        // game the families would answer null and empty lists.
        start();
    }
};

// Three kinds of miss are kept apart: an unknown name gives -1, an unknown id or NaN gives null,
// and a missing argument or one of the wrong type stops the script. Fractional ids lose their
// fraction, so 1.7 finds image 1. Two calls of get(1) give different objects, and the family's own
// property holds the later one.
TEST_F(RimoResourcesTest, ResourcesAsTheProjectHasThem) {
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    // The row get(1.7) is compared with this name.
    const std::string tilesFile = project->getImageData(1)->getFilename();
    const std::string coinFile = project->getSeData(2)->getFilename();
    const ScriptValue typeError = ScriptValue::string("TypeError");
    expectCases({
        // the tree depth first, without its folders
        {"Rimo.images.getIdList().join()", ScriptValue::string("1,2,5,6,3,4,7,101,8,510,9")},
        {"Rimo.images.getIdByName('Walker')", ScriptValue::integer(6)},
        {"Rimo.images.getIdByName('walker')", ScriptValue::integer(-1)},
        {"Rimo.images.get(1.7).filename", ScriptValue::string(tilesFile)},
        {"(i = Rimo.images.get(6), [i.id, i.name, i.imageId, Object.keys(i).join('/')].join())",
         ScriptValue::string("6,Walker,6,id/name/filename/imageId")},
        // a folder found by its id
        {"Rimo.images.get(100).name", ScriptValue::string("Characters")},
        {"Rimo.images.get(999)", ScriptValue::null()},
        {"Rimo.images.get('1')", typeError},
        {"Rimo.images.getIdByName()", typeError},
        {"Rimo.fonts.getIdList().join()", ScriptValue::string("1,2")},
        {"(f = Rimo.fonts.get(1), [f.fontName, f.ttfName, f.fontSize, typeof f.fixedWidth, "
         "typeof f.imageFontFlag, f.fontId].join())",
         ScriptValue::string("mplus-1m-regular,mplus-1m-regular.ttf,16,boolean,boolean,1")},
        {"Rimo.bgms.getIdList().join()", ScriptValue::string("1")},
        {"(a = Rimo.bgms.get(1), b = Rimo.bgms.get(1), a !== b && Rimo.bgms.bgm === b)", ScriptValue::boolean(true)},
        {"Rimo.movies.getIdList().join()", ScriptValue::string("101")},
        {"Rimo.movies.get(1)", ScriptValue::null()},
        {"Rimo.ses.getIdList().join()", ScriptValue::string("1,2")},
        {"(s = Rimo.ses.get(Rimo.ses.getIdByName('Coin')), [Object.keys(s).join('/'), s.id, s.name, s.filename, s.seId]"
         ".join())",
         ScriptValue::string("id/name/filename/seId,2,Coin," + coinFile + ",2")},
        {"Rimo.ses.get(3)", ScriptValue::null()},
        {"Rimo.ses.get()", typeError},
        {"Rimo.ses.getIdByName(2)", typeError},
        {"Rimo.voices.getIdList().length", ScriptValue::integer(0)},
        {"Rimo.voices.get(1)", ScriptValue::null()},
        {"Rimo.voices.getIdByName('Coin')", ScriptValue::integer(-1)},
        {"Rimo.voices.get(NaN)", ScriptValue::null()},
        {"Rimo.voices.get({})", typeError},
    });
}

// Each step down hands on the ids of its owners: animation 4, motion 2, direction 2 and track 10
// end up together in t as 4,2,2,10.
TEST_F(RimoResourcesTest, AnimationsDownToTheirTracks) {
    const ScriptValue typeError = ScriptValue::string("TypeError");
    // The rows that overwrite ids come last because w.motions stays broken afterwards. d.tracks
    // holds its own ids, so 99 there gives null, not the error that 'x' causes in w.motions.
    expectCases({
        // the top level only, folders included
        {"Rimo.animations.getIdList().join()", ScriptValue::string("15,1,4,5,100,6,7,301,11,12,13,14")},
        {"Rimo.animations.get(2) !== null && Rimo.animations.get(2).motions === undefined",
         ScriptValue::boolean(true)},
        {"Rimo.animations.getIdByName('Walker')", ScriptValue::integer(4)},
        {"(w = Rimo.animations.get(4), [w.name, w.type, w.animationId, w.motions.animationId].join())",
         ScriptValue::string("Walker,0,4,4")},
        {"w.motions.getIdByName('Walk')", ScriptValue::integer(2)},
        {"(m = w.motions.get(2), [m.name, m.motionId, m.directions.motionId, m.directions.animationId].join())",
         ScriptValue::string("Walk,2,2,4")},
        {"m.directions.getIdList().join()", ScriptValue::string("1,2")},
        {"(d = m.directions.get(2), [d.name, d.directionId, d.tracks.getIdList().join('/')].join())",
         ScriptValue::string("Left,2,1/2/10")},
        {"(t = d.tracks.get(10), [t.animationId, t.motionId, t.directionId, t.id, t.name, t.timelineType, "
         "t.trackId].join())",
         ScriptValue::string("4,2,2,10,Attack,2,10")},
        {"d.tracks.getIdByName('Hit')", ScriptValue::integer(2)},
        {"d.tracks.get(3)", ScriptValue::null()},
        // owner ids that are no numbers: get and getIdByName fail, getIdList answers empty
        {"(w.motions.animationId = 'x', w.motions.get(1))", typeError},
        {"w.motions.getIdByName('Walk')", typeError},
        {"w.motions.getIdList().length", ScriptValue::integer(0)},
        {"(d.tracks.directionId = 99, d.tracks.get(1))", ScriptValue::null()},
    });
}

} // namespace
