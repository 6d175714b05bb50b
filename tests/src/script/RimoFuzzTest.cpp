// Every native of Rimo's families called by a script with arguments of random kinds, a few thousand times
// over frames of the sample game (and the one writable property, an object definition's "operatable", given
// values of random kinds): each call returns or throws a TypeError, and the game goes on.
#include <gtest/gtest.h>

#include "object/Object.h"
#include "src/script/ScriptPlayFixture.h"

namespace {

// Adds nothing to ScriptPlayFixture, whose members the test uses to start the game, evaluate
// script and step the play; it only gives the suite its own name.
class RimoFuzzTest : public ScriptPlayFixture {};

// Defines fuzz(seed, count): calls count natives picked at random, on objects picked at random among the
// families and their children, with up to four arguments of random kinds; answers "<calls> <type errors>"
// or the first other error. uncalled() names the natives that no call has reached yet.
const char* const kFuzzScript = R"(
var kinds = [0, 1, -1, 2, 6, 101, 2.5, -0.5, 1e300, -1e300, NaN, Infinity, -Infinity, 2147483648, -2147483649,
             'x', '', 'Walker', 'Steps', {}, {id: 1, objectId: -1}, {objectId: 'x', probability: NaN}, [], [1, 2],
             [{swtch: true, objectId: 0, itemId: 101}, 7], undefined, null, true, false, function () {},
             {get layerIndex() { return 1e300; }}, Symbol('s')];
var seed = 1;
// xorshift: the low bits of a power-of-two congruential generator repeat too soon for pairs of picks
function random(n) { seed ^= seed << 13; seed ^= seed >>> 17; seed ^= seed << 5; return (seed >>> 0) % n; }
// The objects whose natives are called, each with a label: the expression that makes it.
var targetExpressions = [
    'Rimo.actionCommands', 'Rimo.controllers', 'Rimo.switches', 'Rimo.variables', 'Rimo.portals',
    'Rimo.objectInstances', 'Rimo.sceneInstances', 'Rimo.switches.get(101)', 'Rimo.variables.get(101)',
    'Rimo.portals.get(1)', 'Rimo.sceneInstances.getCurrent()', 'Rimo.images', 'Rimo.fonts', 'Rimo.movies', 'Rimo.bgms',
    'Rimo.animations', 'Rimo.images.get(1)', 'Rimo.fonts.get(1)', 'Rimo.settings', 'Rimo.settings.playerCharacters',
    'Rimo.settings.playerCharacters.get(0)', 'Rimo.scenes', 'Rimo.scenes.get(1)', 'Rimo.scenes.get(99999999)',
    'Rimo.objects', 'Rimo.objects.get(1)', 'Rimo.objects.get(1).bullets', 'Rimo.objects.get(1).actions',
    'Rimo.objects.get(1).viewports', 'Rimo.objects.get(1).switches', 'Rimo.objects.get(1).variables',
    'Rimo.objects.get(1).actions.get(1)', 'Rimo.objects.get(1).viewports.get(1)',
    'Rimo.objects.get(1).switches.get(2000)', 'Rimo.objects.get(1).variables.get(2000)',
    'Rimo.objects.get(4).bullets', 'Rimo.objects.get(4).bullets.get(1)', 'Rimo.texts', 'Rimo.texts.get(4)',
    'Rimo.texts.get(3).localeText', 'Rimo.ses', 'Rimo.ses.get(1)', 'Rimo.voices', 'Rimo.animations.get(4)',
    'Rimo.animations.get(4).motions', 'Rimo.animations.get(4).motions.get(1)',
    'Rimo.animations.get(4).motions.get(1).directions', 'Rimo.animations.get(4).motions.get(1).directions.get(1)',
    'Rimo.animations.get(4).motions.get(1).directions.get(1).tracks',
    'Rimo.animations.get(4).motions.get(1).directions.get(1).tracks.get(1)'];
function targets() {
    var list = [];
    targetExpressions.forEach(function (expression) {
        var target = eval(expression);
        if (target !== null) list.push({label: expression, object: target});
    });
    for (var id = -1; id < 12; ++id) {
        var handle = Rimo.objectInstances.get(id);
        if (handle === null) continue;
        list.push({label: 'handle', object: handle}, {label: 'handle.switches', object: handle.switches},
                  {label: 'handle.variables', object: handle.variables},
                  {label: 'handle.switches.get(6)', object: handle.switches.get(6)},
                  {label: 'handle.variables.get(2)', object: handle.variables.get(2)});
    }
    return list.filter(function (entry) { return entry.object !== null; });
}
function nativeNames(target) {
    return Object.keys(target).concat(Object.getOwnPropertyNames(target)).filter(function (n) {
        return typeof target[n] === 'function' && n !== 'execCommandSceneTerminate';
    });
}
// The natives of the targets that no call of fuzz has reached, as "<label>.<name>".
var called = {};
function uncalled() {
    var missing = [];
    targets().forEach(function (entry) {
        nativeNames(entry.object).forEach(function (name) {
            var key = entry.label + '.' + name;
            if (!called[key] && missing.indexOf(key) < 0) missing.push(key);
        });
    });
    return missing.join(' ');
}
function fuzz(start, count) {
    seed = start;
    var list = targets(), calls = 0, typeErrors = 0;
    for (var i = 0; i < count; ++i) {
        if (i % 50 === 0) list = targets();
        var entry = list[random(list.length)], target = entry.object;
        // the one property a script may write, an object definition's flag: assigned, or its getter or
        // setter called on any value
        if ('operatable' in target && random(2) === 0) {
            var accessor = Object.getOwnPropertyDescriptor(target, 'operatable');
            try {
                if (random(2) === 0) target.operatable = kinds[random(kinds.length)];
                else accessor[random(2) === 0 ? 'get' : 'set'].call(kinds[random(kinds.length)], kinds[random(kinds.length)]);
            } catch (e) {
                if (!(e instanceof TypeError)) return 'not a TypeError: ' + e;
                ++typeErrors;
            }
            ++calls;
            continue;
        }
        var names = nativeNames(target);
        if (names.length === 0) continue;
        var args = [];
        for (var n = random(5); n > 0; --n) args.push(kinds[random(kinds.length)]);
        // now and then a native taken off its object, or given another object as its own
        var self = random(10) === 0 ? kinds[random(kinds.length)] : target;
        var name = names[random(names.length)];
        called[entry.label + '.' + name] = true;
        try {
            target[name].apply(self, args);
        } catch (e) {
            if (!(e instanceof TypeError)) return 'not a TypeError: ' + e;
            ++typeErrors;
        }
        ++calls;
    }
    return calls + ' ' + typeErrors;
}
)";

// The script makes the calls and keeps the record of them; this side feeds it seeds, lets the game
// run between batches and adds up the answers. The picks come from the seeds alone, so a change to
// kinds, to targetExpressions or to the number of rounds shifts them, and a native that was
// reached before may then be left in uncalled(). execCommandSceneTerminate is filtered out by
// nativeNames, so it is neither called nor reported as missing.
TEST_F(RimoFuzzTest, EveryNativeTakesAnyArguments) {
    start();
    // Evaluated once for the whole test. It only defines things: the Rimo objects are looked up
    // when targets() runs, so each batch sees the game as it is then.
    ASSERT_TRUE(core->evalString(kFuzzScript));
    int calls = 0, typeErrors = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // the calls destroy objects and change scenes: a fresh stage now and then
        if (round % 5 == 4) {
            // Rounds 4, 9, 14 and so on up to 39 start again before their batch, eight times in
            // all. The script is not evaluated again, so fuzz and its record in called must
            // outlive this start; with an emptied record, uncalled() would name natives that
            // earlier rounds had reached.
            ASSERT_TRUE(play.start(1)) << play.error();
        }
        // The seed runs from 1 to 40 and must not be 0: xorshift never leaves 0, so random would
        // answer 0 each time and each pick would be the first target's first native without
        // arguments. In a batch of 200 the targets are listed afresh at picks 0, 50, 100 and 150;
        // between those, a handle may be called after its object is gone.
        const std::string answer = eval("fuzz(" + std::to_string(round + 1) + ", 200)").asString();
        int c = 0, t = 0;
        // A batch that ended well answers two numbers, such as "200 57". One stopped by another
        // kind of error answers "not a TypeError: ...", where sscanf converts nothing and returns
        // 0, so the test ends here and prints that error.
        ASSERT_EQ(std::sscanf(answer.c_str(), "%d %d", &c, &t), 2) << answer;
        calls += c;
        typeErrors += t;
        // Lets the game run on with whatever the batch left behind; without it only the calls
        // themselves would be tried, not the play after them.
        play.step(1);
    }
    // 40 batches of 200 give 8000 picks at most. A pick whose target has no natives is skipped
    // without being counted, so the bound asks for just over half.
    EXPECT_GT(calls, 4000);
    // both ways were taken
    EXPECT_GT(typeErrors, 0);
    // A call that throws is counted in calls as well, so the two would be equal if all of them
    // threw; being less means at least one returned.
    EXPECT_LT(typeErrors, calls);
    // Round 39 starts the play again, so this looks at the scene after that last batch and its
    // step.
    EXPECT_NE(play.scene(), nullptr);
    // every native of every target was called at least once
    EXPECT_EQ(eval("uncalled()").asString(), "");
}

} // namespace
