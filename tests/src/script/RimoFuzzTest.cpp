// Every native of Rimo's families called by a script with arguments of random kinds, a few thousand times
// over frames of the sample game: each call returns or throws a TypeError, and the game goes on.
#include <gtest/gtest.h>

#include "object/Object.h"
#include "src/script/ScriptPlayFixture.h"

namespace {

class RimoFuzzTest : public ScriptPlayFixture {};

// Defines fuzz(seed, count): calls count natives picked at random, on objects picked at random among the
// families and their children, with up to four arguments of random kinds; answers "<calls> <type errors>"
// or the first other error.
const char* const kFuzzScript = R"(
var kinds = [0, 1, -1, 2, 6, 101, 2.5, -0.5, 1e300, -1e300, NaN, Infinity, -Infinity, 2147483648, -2147483649,
             'x', '', 'Walker', 'Steps', {}, {id: 1, objectId: -1}, {objectId: 'x', probability: NaN}, [], [1, 2],
             [{swtch: true, objectId: 0, itemId: 101}, 7], undefined, null, true, false, function () {},
             {get layerIndex() { return 1e300; }}, Symbol('s')];
var seed = 1;
function random(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }
function targets() {
    var list = [Rimo.actionCommands, Rimo.controllers, Rimo.switches, Rimo.variables, Rimo.portals,
                Rimo.objectInstances, Rimo.sceneInstances, Rimo.switches.get(101), Rimo.variables.get(101),
                Rimo.portals.get(1), Rimo.sceneInstances.getCurrent(), Rimo.images, Rimo.fonts, Rimo.movies,
                Rimo.bgms, Rimo.animations, Rimo.images.get(1), Rimo.fonts.get(1)];
    var animation = Rimo.animations.get(4);
    var motion = animation.motions.get(1);
    var direction = motion.directions.get(1);
    list.push(animation, animation.motions, motion, motion.directions, direction, direction.tracks,
              direction.tracks.get(1));
    for (var id = -1; id < 12; ++id) {
        var handle = Rimo.objectInstances.get(id);
        if (handle === null) continue;
        list.push(handle, handle.switches, handle.variables, handle.switches.get(6), handle.variables.get(2));
    }
    return list.filter(function (o) { return o !== null; });
}
function fuzz(start, count) {
    seed = start;
    var list = targets(), calls = 0, typeErrors = 0;
    for (var i = 0; i < count; ++i) {
        if (i % 50 === 0) list = targets();
        var target = list[random(list.length)];
        var names = Object.keys(target).concat(Object.getOwnPropertyNames(target)).filter(function (n) {
            return typeof target[n] === 'function' && n !== 'execCommandSceneTerminate';
        });
        if (names.length === 0) continue;
        var args = [];
        for (var n = random(5); n > 0; --n) args.push(kinds[random(kinds.length)]);
        // now and then a native taken off its object, or given another object as its own
        var self = random(10) === 0 ? kinds[random(kinds.length)] : target;
        try {
            target[names[random(names.length)]].apply(self, args);
        } catch (e) {
            if (!(e instanceof TypeError)) return 'not a TypeError: ' + e;
            ++typeErrors;
        }
        ++calls;
    }
    return calls + ' ' + typeErrors;
}
)";

TEST_F(RimoFuzzTest, EveryNativeTakesAnyArguments) {
    start();
    ASSERT_TRUE(core->evalString(kFuzzScript));
    int calls = 0, typeErrors = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // the calls destroy objects and change scenes: a fresh stage now and then
        if (round % 5 == 4) {
            ASSERT_TRUE(play.start(1)) << play.error();
        }
        const std::string answer = eval("fuzz(" + std::to_string(round + 1) + ", 200)").asString();
        int c = 0, t = 0;
        ASSERT_EQ(std::sscanf(answer.c_str(), "%d %d", &c, &t), 2) << answer;
        calls += c;
        typeErrors += t;
        play.step(1);
    }
    EXPECT_GT(calls, 4000);
    // both ways were taken
    EXPECT_GT(typeErrors, 0);
    EXPECT_LT(typeErrors, calls);
    EXPECT_NE(play.scene(), nullptr);
}

} // namespace
