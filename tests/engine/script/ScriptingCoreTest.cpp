/*
 * Checks the script host from start to process end: evaluating code, reporting errors with file
 * and line, running promise jobs, calls in both directions, held values across collections,
 * restarts, script files and font names. Tests on ScriptFixture get a started host and read its
 * collected errors; the lifetime tests drive setScriptEngine(), start(), cleanup() and
 * removeScriptEngine() themselves, since that order is what they test. After cleanup() the host
 * can be started again, while removeScriptEngine() deletes it. Death tests run in processes of
 * their own because they end them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/script/ScriptFixture.h"
#include "script/ScriptObject.h"

using cocos2d::PersistentScriptValue;
using cocos2d::ScriptEngineManager;
using cocos2d::ScriptingCore;
using cocos2d::ScriptObject;
using cocos2d::ScriptValue;

namespace {

struct EvalCase {
    const char* source;
    ScriptValue expected;
};

TEST_F(ScriptFixture, EvaluatesEachKindOfResult) {
    // Whole results that fit an int are expected as integers; 2 ** 31 is one past the int range
    // and is expected as a double. Arrays and functions share the Object type, and a lone
    // surrogate, which UTF-8 cannot hold, becomes the replacement character.
    const EvalCase cases[] = {
        {"1 + 2", ScriptValue::integer(3)},
        {"7 / 2", ScriptValue::number(3.5)},
        {"2 ** 31", ScriptValue::number(2147483648.0)},
        {"1 < 2", ScriptValue::boolean(true)},
        {"'\xE3\x81\x82' + 'b'", ScriptValue::string("\xE3\x81\x82"
                                                     "b")},
        {"'a\\u0000b'", ScriptValue::string(std::string("a\0b", 3))},
        {"'\\uD800'", ScriptValue::string("\xEF\xBF\xBD")}, // a lone surrogate
        {"null", ScriptValue::null()},
        {"undefined", ScriptValue::undefined()},
        {"({a: 1})", ScriptValue::ofType(ScriptValue::Type::Object)},
        {"[1, 2]", ScriptValue::ofType(ScriptValue::Type::Object)},
        {"(function () {})", ScriptValue::ofType(ScriptValue::Type::Object)},
        {"Symbol('s')", ScriptValue::ofType(ScriptValue::Type::Other)},
        {"var x = 5; x * 2", ScriptValue::integer(10)},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(eval(c.source), c.expected) << c.source;
    EXPECT_TRUE(errors.empty());
}

struct ErrorCase {
    const char* source;
    const char* file; // null: evaluated without a file name
    unsigned line;
    const char* messageStart;
};

TEST_F(ScriptFixture, UncaughtErrorsAreReportedWithFileAndLine) {
    const ErrorCase cases[] = {
        {"var a = 1;\nthrow new Error('boom');", "level.js", 2, "Error: boom"},
        {"\n\nnull.x;", "level.js", 3, "TypeError"},
        {"var = ;", "syntax.js", 1, "SyntaxError"},
        {"function f() {\n  return g();\n}\nf();", "calls.js", 2, "ReferenceError: g is not defined"},
        {"\nthrow 'plain text';", "thrown.js", 2, "uncaught exception: plain text"},
        {"function r() { return r() + 1; }\nr();", "deep.js", 1, "InternalError: too much recursion"},
        {"'\xFF\xFE'", "bytes.js", 1, "SyntaxError"},
        {"throw new RangeError('no file');", nullptr, 1, "RangeError: no file"},
    };
    for (const ErrorCase& c : cases) {
        errors.clear();
        // Given a value first, so that the check below proves a failed evaluation resets the
        // result to undefined.
        ScriptValue result = ScriptValue::integer(1);
        EXPECT_FALSE(core->evalString(c.source, result, c.file)) << c.source;
        EXPECT_TRUE(result.isUndefined()) << c.source;
        ASSERT_EQ(errors.size(), 1u) << c.source;
        const cocos2d::ScriptError& e = errors[0];
        EXPECT_EQ(e.file, c.file ? c.file : "eval") << c.source;
        EXPECT_EQ(e.line, c.line) << c.source;
        // rfind() from position 0 finds only a match at the very start, so this is a starts-with
        // test.
        EXPECT_EQ(e.message.rfind(c.messageStart, 0), 0u) << c.source << " gave " << e.message;
        EXPECT_EQ(e.toString(), e.file + ":" + std::to_string(e.line) + ":" + e.message);
    }
    // The context is still usable after every kind of error.
    EXPECT_EQ(eval("6 * 7"), ScriptValue::integer(42));
}

TEST_F(ScriptFixture, CaughtErrorsAreNotReported) {
    EXPECT_EQ(eval("try { null.x; 1 } catch (e) { 2 }"), ScriptValue::integer(2));
    EXPECT_TRUE(errors.empty());
}

// Returning false without setting an exception is, to the engine, an abort that script code cannot
// catch.
bool nativeAbort(JSContext*, unsigned, JS::Value*) {
    return false;
}

TEST_F(ScriptFixture, UncatchableAbortEndsTheScriptWithoutReport) {
    JS::RootedObject global(cx, core->getGlobalObject());
    ASSERT_TRUE(cocos2d::script::defineFunction(cx, global, "abort", nativeAbort));
    // Neither the catch block nor the assignment behind it runs, so after stays 0. Reading it in
    // another evaluation shows that the context can still be used.
    EXPECT_FALSE(core->evalString("var after = 0; try { abort(); } catch (e) {} after = 1;"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(eval("after"), ScriptValue::integer(0));
}

TEST_F(ScriptFixture, PromiseJobsRunInTheirOrderAndUnhandledRejectionsAreReported) {
    // The then callback runs once the script itself has ended, so its effect is read by a second
    // evaluation.
    eval("var seen = 0; Promise.resolve(5).then(function (v) { seen = v; });");
    EXPECT_EQ(eval("seen"), ScriptValue::integer(5));
    // (first in, first out: the jobs a job queues run behind those queued before them, an await's as a then's)
    eval("var order = [];"
         " (async function () { order.push('a1'); await null; order.push('a2'); await null; order.push('a3'); })();"
         " Promise.resolve().then(function () { order.push('t1'); }).then(function () { order.push('t2'); });"
         " (async function () { await null; order.push('last'); })();"
         " order.push('sync');");
    // The script itself pushes a1 and sync and queues a2, t1 and last. Running a2 queues a3 and
    // running t1 queues t2, both behind last.
    EXPECT_EQ(eval("order.join()"), ScriptValue::string("a1,sync,a2,t1,last,a3,t2"));
    eval("Promise.reject(new Error('handled')).catch(function () {});");
    EXPECT_TRUE(errors.empty());

    eval("\nPromise.resolve().then(function () {\n  throw new Error('late');\n});");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("Error: late"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[0].file, "eval");
    EXPECT_EQ(errors[0].line, 3u);
}

// WebAssembly's promise functions work: the engine compiles on its helper threads, and the host runs what they finish
// with the promise jobs (after the next call, as any job). A compile still under way when the host stops is dropped.
TEST_F(ScriptFixture, WebAssemblysPromiseFunctionsSettle) {
    eval("var settled = ''; WebAssembly.instantiate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))"
         ".then(function (made) { settled = typeof made.instance; }, function (e) { settled = String(e); });");
    // Waits at most 1000 times 10 ms, about ten seconds. Each eval() is also the call after which
    // finished compiles are handled, so sleeping alone would not be enough.
    for (int i = 0; i < 1000 && eval("settled") == ScriptValue::string(""); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(eval("settled"), ScriptValue::string("object"));
    eval("WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));");
}

// ---- natives defined from C++, called from scripts

bool nativeScale(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double value = 0, factor = 0;
    // The length is tested first because args[0] and args[1] may be read only if they were passed.
    // The conversions follow the number rules: true counts as 1 and null as 0, while strings are
    // refused.
    if (args.length() < 2 || !cocos2d::script::valueToDouble(args[0], &value) ||
        !cocos2d::script::valueToDouble(args[1], &factor))
        return cocos2d::script::throwError(cx, "scale: two numbers expected, got %u arguments",
                                           args.length());
    args.rval().setDouble(value * factor);
    return true;
}

// Throws when the first argument gives no text, as the number 4 does below. args.get(0) gives
// undefined for a missing argument, so no length test is needed.
bool nativeGreet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!cocos2d::script::valueToUtf8(cx, args.get(0), &name))
        return cocos2d::script::throwError(cx, "no name");
    return cocos2d::script::utf8ToValue(cx, "\xE3\x81\xAF " + name, args.rval());
}

TEST_F(ScriptFixture, NativesDefinedFromCppAreCalledFromScripts) {
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedObject tools(cx, JS_NewPlainObject(cx));
    ASSERT_TRUE(tools);
    ASSERT_TRUE(cocos2d::script::defineFunction(cx, tools, "scale", nativeScale, 2));
    ASSERT_TRUE(cocos2d::script::defineFunction(cx, tools, "greet", nativeGreet, 1));
    ASSERT_TRUE(
        cocos2d::script::defineProperty(cx, global, "tools", tools, JSPROP_ENUMERATE | JSPROP_READONLY));

    EXPECT_EQ(eval("tools.scale(3, 2.5)"), ScriptValue::number(7.5));
    EXPECT_EQ(eval("tools.scale(true, null)"), ScriptValue::number(0.0));
    EXPECT_EQ(eval("tools.greet('\xE4\xB8\x96\xE7\x95\x8C')"),
              ScriptValue::string("\xE3\x81\xAF \xE4\xB8\x96\xE7\x95\x8C"));
    // throwError() raises an ordinary Error, which the script can catch; its message carries the
    // argument count put in for %u.
    EXPECT_EQ(eval("try { tools.scale('x'); } catch (e) { e.message }"),
              ScriptValue::string("scale: two numbers expected, got 1 arguments"));
    EXPECT_TRUE(errors.empty());

    EXPECT_FALSE(core->evalString("\n\ntools.greet(4);"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3u);
    EXPECT_EQ(errors[0].message, "Error: no name");
}

// ---- script functions called from C++

TEST_F(ScriptFixture, ScriptFunctionsAreCalledFromCppWithArguments) {
    eval("function join(a, b, c, d) { return [a, b, c, d].join('|'); }\n"
         "function fails(x) {\n  throw new TypeError('bad ' + x);\n}\n"
         "var counter = { n: 10, add: function (k) { return this.n += k; } };");

    ScriptValue result;
    EXPECT_TRUE(core->callGlobalFunction("join",
                                         {ScriptValue::string("x"), ScriptValue::integer(2),
                                          ScriptValue::number(0.5), ScriptValue::boolean(true)},
                                         &result));
    EXPECT_EQ(result, ScriptValue::string("x|2|0.5|true"));

    // A method with its `this`, through the engine's own types.
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedObject counter(cx);
    ASSERT_TRUE(cocos2d::script::getObjectProperty(cx, global, "counter", &counter));
    // The object is passed as this, so add() works on its own n: 10 + 5 gives 15.
    JS::RootedValue thisValue(cx, JS::ObjectValue(*counter));
    JS::RootedValue add(cx);
    ASSERT_TRUE(cocos2d::script::getProperty(cx, counter, "add", &add));
    JS::RootedValueArray<1> args(cx);
    args[0].setInt32(5);
    JS::RootedValue rval(cx);
    EXPECT_TRUE(core->callFunction(thisValue, add, args, &rval));
    EXPECT_EQ(cocos2d::script::toScriptValue(cx, rval), ScriptValue::integer(15));
    EXPECT_TRUE(errors.empty());

    // Failures are reported with the line inside the function, and give false.
    EXPECT_FALSE(core->callGlobalFunction("fails", {ScriptValue::string("arg")}, &result));
    EXPECT_TRUE(result.isUndefined());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 3u);
    EXPECT_EQ(errors[0].message, "TypeError: bad arg");
    // The stack starts with the innermost frame, given as function, file and line; what follows is
    // left open.
    EXPECT_EQ(errors[0].stack.rfind("fails@eval:3:", 0), 0u) << errors[0].stack;

    errors.clear();
    EXPECT_FALSE(core->callGlobalFunction("missing", {}, &result));
    EXPECT_EQ(errors.size(), 1u);
}

// ---- values kept across frames

TEST_F(ScriptFixture, HeldValuesSurviveGarbageCollection) {
    // A PersistentScriptValue keeps what it holds alive without a root on the stack, which a value
    // kept between calls needs.
    PersistentScriptValue data, callback;
    ASSERT_TRUE(core->evalString("({ tag: 'kept', list: [3, 4, 5] })", data));
    ASSERT_TRUE(core->evalString("(function (a) { return 'called ' + a; })", callback));
    EXPECT_TRUE(callback.isFunction());

    // Plenty of garbage, then a compacting collection that moves surviving objects.
    eval("var junk = []; for (var i = 0; i < 20000; ++i) junk.push({ i: i, s: 'x' + i }); junk = null;");
    // The collection may move the object, so it is fetched through get() afterwards; an address
    // taken before would be stale.
    core->garbageCollect();

    JS::RootedObject obj(cx, &data.get().toObject());
    ScriptObject view(cx, obj.address());
    std::string tag;
    EXPECT_TRUE(view.getString("tag", &tag));
    EXPECT_EQ(tag, "kept");
    EXPECT_TRUE(view.withObject("list", [](const ScriptObject& list) {
        uint32_t length = 0;
        return list.getLength(&length) && length == 3 && list.getElement(2) == ScriptValue::integer(5);
    }));
    ScriptValue result;
    EXPECT_TRUE(core->callFunction(callback, {ScriptValue::integer(9)}, &result));
    EXPECT_EQ(result, ScriptValue::string("called 9"));

    callback.reset();
    EXPECT_TRUE(callback.isEmpty());
    EXPECT_FALSE(core->callFunction(callback, {}, &result));
}

// ---- start-up and clean-up

TEST(ScriptingCoreLifetime, StartsCleansUpAndStartsAgainInOneProcess) {
    // Uses plain TEST because the test itself decides when the host starts and stops.
    ScriptingCore* core = ScriptingCore::getInstance();
    ScriptEngineManager::getInstance()->setScriptEngine(core);
    EXPECT_FALSE(core->evalString("1")); // not started yet

    PersistentScriptValue held;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(core->start());
        ASSERT_TRUE(core->start()); // a second start keeps the running context
        ScriptValue result;
        // typeof on an unknown name gives "undefined" instead of throwing, so this evaluation
        // succeeds in each round and shows that the global of the round before is gone.
        ASSERT_TRUE(core->evalString("typeof leftOver", result));
        EXPECT_EQ(result, ScriptValue::string("undefined")) << "round " << round;
        ASSERT_TRUE(core->evalString("var leftOver = 1; ({})", held));
        EXPECT_FALSE(held.isEmpty());
        core->cleanup();
        EXPECT_FALSE(core->isStarted());
        EXPECT_TRUE(held.isEmpty()) << "the host's clean-up lets go of held values";
        EXPECT_FALSE(core->evalString("1"));
        core->cleanup(); // harmless twice
    }
    // A held value whose host is deleted while started is emptied, not left dangling.
    ASSERT_TRUE(core->start());
    ASSERT_TRUE(core->evalString("[1]", held));
    ScriptEngineManager::getInstance()->removeScriptEngine();
    // Asked through peekInstance() because getInstance() would make a new host.
    EXPECT_EQ(ScriptingCore::peekInstance(), nullptr);
    EXPECT_TRUE(held.isEmpty());
    // With no host there is no context to hold a value for, so even undefined is refused.
    EXPECT_FALSE(held.set(JS::UndefinedHandleValue));
}

// A program that ends without shutting the library down itself (a tool, a harness, an exit() from deep
// inside) still exits normally: with the host started, and with the host gone but the library up.
TEST(ScriptingCoreLifetimeDeathTest, ProcessEndsNormallyWithoutAnExplicitShutDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: the library's threads are its own
    for (const bool hostDeleted : {false, true}) {
        SCOPED_TRACE(hostDeleted ? "host deleted" : "host started");
        // Exit code 3 stands for a failed set-up. std::_Exit() skips the exit handlers and static
        // destructors that this test is about, so such a failure ends at once under its own code,
        // while std::exit(0) runs them.
        EXPECT_EXIT(
            {
                ScriptingCore* core = ScriptingCore::getInstance();
                ScriptEngineManager::getInstance()->setScriptEngine(core);
                if (!core->start() || !core->evalString("var kept = []; for (var i = 0; i < 1e5; ++i) "
                                                        "kept.push({i: i}); kept.length"))
                    std::_Exit(3);
                if (hostDeleted) ScriptEngineManager::getInstance()->removeScriptEngine();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Does not return, so the engine's frames are still on the stack while the exit handlers run.
bool nativeExitNow(JSContext*, unsigned, JS::Value*) {
    std::exit(0);
}

// The ways a game ends the process with the host started and not at rest: exit() from a native while a
// script (or one of its promise jobs) runs, with a job still queued, and exit() from another thread.
TEST(ScriptingCoreLifetimeDeathTest, ProcessEndsNormallyOnExitWhileTheHostIsBusy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct ExitCase {
        const char* name;
        const char* source; // evaluated with the native exitNow() defined; null: exit from another thread
    };
    // In the second case the job is queued but not run, as the exit comes from the script body. In
    // the third the script body ends first and the exit comes from the job.
    const ExitCase cases[] = {
        {"in a script", "var kept = []; for (var i = 0; i < 1e5; ++i) kept.push({i: i}); exitNow();"},
        {"with a job queued", "Promise.resolve(1).then(function (v) { kept = v; }); exitNow();"},
        {"in a promise job", "Promise.resolve().then(function () { exitNow(); }); 1"},
        {"from another thread", nullptr},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Code 3 means that the set-up failed and 4 that the process outlived its exit() call;
        // only 0 passes.
        EXPECT_EXIT(
            {
                ScriptingCore* core = ScriptingCore::getInstance();
                ScriptEngineManager::getInstance()->setScriptEngine(core);
                if (!core->start()) std::_Exit(3);
                JSContext* cx = core->getGlobalContext();
                JS::RootedObject global(cx, core->getGlobalObject());
                if (!cocos2d::script::defineFunction(cx, global, "exitNow", nativeExitNow, 0)) std::_Exit(3);
                if (c.source) {
                    // evalString() also runs the queued jobs before it returns, so the promise job
                    // has to exit inside this call.
                    core->evalString(c.source);
                    std::_Exit(4); // exitNow() was not reached
                }
                std::thread([] { std::exit(0); }).join();
                std::_Exit(4);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

int s_registrations = 0;

void registerTestModule(JSContext* cx, JS::HandleObject global) {
    ++s_registrations;
    cocos2d::script::defineProperty(cx, global, "moduleVersion", 3);
}

TEST(ScriptingCoreLifetime, BindingModulesRunAtEveryStart) {
    s_registrations = 0;
    ScriptingCore* core = ScriptingCore::getInstance();
    ScriptEngineManager::getInstance()->setScriptEngine(core);
    // Added once, before the first start; each start then calls it with the global of that start,
    // so the count equals the round.
    core->addRegisterCallback(registerTestModule);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(core->start());
        ScriptValue result;
        EXPECT_TRUE(core->evalString("moduleVersion", result));
        EXPECT_EQ(result, ScriptValue::integer(3));
        EXPECT_EQ(s_registrations, round);
        core->cleanup();
    }
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

// ---- script files

class ScriptFileTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // An array, not a pointer to a literal, because mkdtemp() replaces the X letters in place.
        char pattern[] = "/tmp/rimo-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The files go first because rmdir() removes only an empty folder.
        for (const std::string& f : written)
            std::remove(f.c_str());
        rmdir(dir.c_str());
        ScriptFixture::TearDown();
    }
    // Writes a file into the test's folder and notes it for removal. Binary mode keeps the bytes
    // as given, and the temporary stream closes at the end of its statement, so the file is
    // complete when the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        written.push_back(path);
        return path;
    }
    std::string dir;
    std::vector<std::string> written;
};

TEST_F(ScriptFileTest, RunsFilesAndReportsErrorsUnderTheirPath) {
    std::string good = write("good.js", "\xEF\xBB\xBFvar fromFile = 'ok';\n");
    EXPECT_TRUE(core->runScript(good));
    EXPECT_EQ(eval("fromFile"), ScriptValue::string("ok"));

    std::string bad = write("bad.js", "var a = 1;\nvar b = 2;\nundefinedFunction();\n");
    EXPECT_FALSE(core->runScript(bad));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, bad);
    EXPECT_EQ(errors[0].line, 3u);

    errors.clear();
    // The length 12 is given because the text begins with a zero byte and would otherwise be
    // empty.
    std::string binary = write("binary.js", std::string("\x00\x01\x02\xFF garbage", 12));
    EXPECT_FALSE(core->runScript(binary));
    EXPECT_EQ(errors.size(), 1u);

    errors.clear();
    EXPECT_FALSE(core->runScript(dir + "/missing.js"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, dir + "/missing.js");

    // require() from a script runs another file; its errors are reported, not thrown.
    std::string required = write("lib.js", "var libLoaded = true;");
    errors.clear();
    EXPECT_EQ(eval(("require('" + required + "') && libLoaded").c_str()), ScriptValue::boolean(true));
    // bad.js fails inside require(), yet the calling script goes on and gets false, so eval()
    // itself succeeds.
    EXPECT_EQ(eval(("require('" + bad + "')").c_str()), ScriptValue::boolean(false));
    EXPECT_EQ(errors.size(), 1u);
}

// A missing file is reported once however often it is asked for, and a script that asks for ever new missing
// names (a name made up in a loop, every frame) is not reported without end either, nor are the names kept
// without end: past a bound of names the others go unreported.
TEST_F(ScriptFileTest, MissingFilesAreReportedOnceEachAndBoundedInAll) {
    const char* requireMany = "for (var i = 0; i < 3000; ++i) require('%s/gone' + i + '.js'); true";
    char source[256];
    std::snprintf(source, sizeof source, requireMany, dir.c_str());
    ASSERT_EQ(eval(source), ScriptValue::boolean(true));
    const size_t reported = errors.size();
    // The exact bound is left open: it must lie from 100 to 2000, below the 3000 names asked for,
    // or the limit would not show.
    EXPECT_GE(reported, 100u);
    EXPECT_LE(reported, 2000u);
    // the same names again, and new ones: nothing more
    ASSERT_EQ(eval(source), ScriptValue::boolean(true));
    // These 100 names are new but come after the bound was reached, so the number of errors stays
    // as it was.
    std::snprintf(source, sizeof source, "for (var i = 0; i < 100; ++i) require('%s/other' + i + '.js'); true", dir.c_str());
    ASSERT_EQ(eval(source), ScriptValue::boolean(true));
    EXPECT_EQ(errors.size(), reported);
}

std::string fontFileOf(const std::string& name) {
    return "fonts/" + name + ".ttf";
}

TEST(ScriptingCoreFonts, ResolverIsExchangedAndRestored) {
    EXPECT_EQ(ScriptingCore::resolveFontName("Arial"), "Arial");
    // The setter hands back the resolver it replaces, which is kept to be restored below. Before
    // the exchange names come back unchanged.
    ScriptingCore::FontNameResolver previous = ScriptingCore::setFontNameResolver(fontFileOf);
    EXPECT_EQ(ScriptingCore::resolveFontName("mplus"), "fonts/mplus.ttf");
    // The resolver is shared by the process, so leaving fontFileOf in place would change names for
    // later tests.
    EXPECT_EQ(ScriptingCore::setFontNameResolver(previous), &fontFileOf);
    EXPECT_EQ(ScriptingCore::resolveFontName("mplus"), "mplus");
}

} // namespace
