#include "script/ScriptingCore.h"

#include <jsapi.h>
#include <jsfriendapi.h>
#include <js/CompilationAndEvaluation.h>
#include <js/ContextOptions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Promise.h>
#include <js/ScriptPrivate.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/TracingAPI.h>
#include <js/Utility.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"
#include "script/NodeBindings.h"
#include "script/ScriptNatives.h"

NS_CC_BEGIN

namespace {

// Garbage-collected heap limit of the context.
constexpr uint32_t kHeapMaxBytes = 512u * 1024u * 1024u;
// Native stack the script engine may use before it raises "too much recursion" (the main thread has 8 MB).
constexpr size_t kNativeStackQuota = 1024u * 1024u;
const char* const kDefaultEvalFileName = "eval";

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                              nullptr};

ScriptingCore* s_instance = nullptr;
bool s_engineInitialized = false;
bool s_engineShutDown = false;
// The thread that initialised the library: the host's context belongs to it.
std::thread::id s_engineThread;
ScriptingCore::FontNameResolver s_fontNameResolver = nullptr;

// The script class of engine objects of one type. Every instance keeps its engine object in slot 0.
struct ProxyClass {
    std::string className;
    JSClass jsClass{};
    std::unique_ptr<JS::PersistentRootedObject> prototype;
};

constexpr uint32_t kProxySlot = 0;

void writeDefaultError(const ScriptError& error) {
    std::string text = error.toString();
    if (!error.stack.empty()) text += "\n" + error.stack;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    cocos2d::log("%s", text.c_str());
}

// File, line, message and stack of a thrown value. Describing it may run script code (a toString), whose
// own errors are dropped.
ScriptError describeException(JSContext* cx, const JS::ExceptionStack& exception) {
    ScriptError error;
    JS::ErrorReportBuilder builder(cx);
    if (builder.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects)) {
        const JSErrorReport* report = builder.report();
        if (report) {
            error.file = report->filename ? report->filename : "";
            error.line = report->lineno;
            error.column = report->column;
        }
        if (builder.toStringResult()) {
            error.message = builder.toStringResult().c_str();
        } else if (report && report->message()) {
            error.message = report->message().c_str();
        }
    } else {
        error.message = "an error was thrown that cannot be described";
    }
    JS_ClearPendingException(cx);
    if (exception.stack()) {
        JS::RootedString stack(cx);
        if (JS::BuildStackString(cx, nullptr, exception.stack(), &stack, 0))
            script::stringToUtf8(cx, stack, &error.stack);
        JS_ClearPendingException(cx);
    }
    return error;
}

// The shut-down the program did not do, at exit. An exit() on another thread leaves the context alone
// (it belongs to the main thread, which may still be in it, and destroying it from here crashes) and only
// stops the library's own threads.
void shutdownEngineAtExit() {
    if (std::this_thread::get_id() == s_engineThread) {
        ScriptingCore::shutdownEngine();
        return;
    }
    if (!s_engineInitialized) return;
    JS_ShutDown();
    s_engineInitialized = false;
    s_engineShutDown = true;
}

} // namespace

std::string ScriptError::toString() const {
    return file + ":" + std::to_string(line) + ":" + message;
}

namespace {

// The work the engine's helper threads finish (a WebAssembly compile, say), handed to the main thread, which runs it
// before the promise jobs it may queue. Closed at the context's end: work finished after that is the engine's to drop.
class HelperWork {
public:
    static bool hand(void* closure, JS::Dispatchable* work) {
        auto* self = static_cast<HelperWork*>(closure);
        std::lock_guard<std::mutex> lock(self->_mutex);
        if (self->_closed) return false;
        self->_waiting.push_back(work);
        return true;
    }
    // (the engine's library is built without type information, which the undefined-behaviour sanitizer's check of
    // a virtual call needs: that one check is left out for the engine's work items)
    __attribute__((no_sanitize("vptr"))) void run(JSContext* cx, JS::Dispatchable::MaybeShuttingDown shuttingDown) {
        std::vector<JS::Dispatchable*> work;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            work.swap(_waiting);
        }
        for (JS::Dispatchable* each : work)
            each->run(cx, shuttingDown);
    }
    // What was handed over runs (told the engine is shutting down), and nothing more is taken: then the engine's
    // helper threads are done with the context.
    void close(JSContext* cx) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _closed = true;
        }
        run(cx, JS::Dispatchable::ShuttingDown);
        JS::ShutdownAsyncTasks(cx);
    }

private:
    std::mutex _mutex;
    std::vector<JS::Dispatchable*> _waiting;
    bool _closed = false;
};

// The key its host marked a function's script with (a plugin record's key, 0 for any other; a bound function's is its
// target's), or none for a native or the engine's own code.
std::optional<int> scriptKeyOfFunction(JSContext* cx, JSObject* callable) {
    for (int bound = 0; callable && JS_ObjectIsFunction(callable) && bound < 8; ++bound) {
        JS::RootedFunction function(cx, JS_GetObjectFunction(callable));
        if (!function) break;
        if (JS_IsFunctionBound(function)) {
            callable = JS_GetBoundFunctionTarget(function);
            continue;
        }
        JSScript* script = JS_GetFunctionScript(cx, function);
        const char* file = script ? JS_GetScriptFilename(script) : nullptr;
        if (!script || (file && std::strcmp(file, "self-hosted") == 0)) break;
        const JS::Value key = JS::GetScriptPrivate(script);
        return key.isInt32() ? key.toInt32() : 0;
    }
    return std::nullopt;
}

// The key of the code a promise job runs: the handler its reaction calls, or the async function or generator it
// resumes; none when that is not known (a native handler, such as a bound native, or a job of another kind).
std::optional<int> keyOfJobsCode(JSContext* cx, JS::HandleObject job) {
    if (!JS_ObjectIsFunction(job)) return std::nullopt;
    JS::RootedFunction jobFunction(cx, JS_GetObjectFunction(job));
    if (!jobFunction || JS_GetFunctionScript(cx, jobFunction) || !js::FunctionHasNativeReserved(job))
        return std::nullopt;
    // (the engine's reaction record: its promise, its two handlers (the one not taken holds the value), the
    // capability's two functions, the incumbent global, its flags (0x2: fulfilled), and the generator it resumes)
    const JS::Value record = js::GetFunctionNativeReserved(job, 0);
    if (!record.isObject()) return std::nullopt;
    JSObject* reaction = &record.toObject();
    const JSClass* reactionClass = JS::GetClass(reaction);
    if (std::strcmp(reactionClass->name, "PromiseReactionRecord") != 0 || JSCLASS_RESERVED_SLOTS(reactionClass) < 8)
        return std::nullopt;
    const JS::Value resumes = JS::GetReservedSlot(reaction, 7);
    if (resumes.isObject()) {
        JSObject* generator = &resumes.toObject();
        const JSClass* generatorClass = JS::GetClass(generator);
        const bool async = std::strcmp(generatorClass->name, "AsyncFunctionGenerator") == 0 ||
                           std::strcmp(generatorClass->name, "AsyncGenerator") == 0;
        if (!async || JSCLASS_RESERVED_SLOTS(generatorClass) < 1) return std::nullopt;
        const JS::Value callee = JS::GetReservedSlot(generator, 0);
        return callee.isObject() ? scriptKeyOfFunction(cx, &callee.toObject()) : std::nullopt;
    }
    const JS::Value flags = JS::GetReservedSlot(reaction, 6);
    if (!flags.isInt32()) return std::nullopt;
    const JS::Value handler = JS::GetReservedSlot(reaction, (flags.toInt32() & 0x2) ? 1 : 2);
    return handler.isObject() ? scriptKeyOfFunction(cx, &handler.toObject()) : std::nullopt;
}

// The promise jobs, run as the engine's own queue runs them (first in, first out; each in its realm; an error one
// leaves is reported), each with the key of the script whose code it runs (else of the script that queued it): the
// private value its host marked it with (a plugin record's key), 0 for any other. The order and the work are the
// engine queue's: a run may only stop between two jobs (setJobsGoOnTest), the rest waiting in their order.
class HostJobQueue : public JS::JobQueue {
public:
    // (the jobs are a root of the context's, traced in every collection: the nursery's moves them)
    HostJobQueue(JSContext* cx, ScriptingCore* core) : _core(core), _root(cx, Root{this}) {
        JS::InitDispatchToEventLoop(cx, &HelperWork::hand, &_helperWork);
    }
    // (before the context goes)
    void close(JSContext* cx) { _helperWork.close(cx); }
    void setGoOn(bool (*goOn)()) { _goOn = goOn; }
    const ScriptingCore::JobRun& running() const { return _running; }

    JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }

    bool enqueuePromiseJob(JSContext* cx, JS::HandleObject /*promise*/, JS::HandleObject job,
                           JS::HandleObject /*allocationSite*/, JS::HandleObject /*incumbentGlobal*/) override {
        std::optional<int> key = keyOfJobsCode(cx, job);
        if (!key) {
            const JS::Value queuer = JS::GetScriptedCallerPrivate(cx);
            key = queuer.isInt32() ? queuer.toInt32() : 0;
        }
        _queue.push_back({job, *key});
        JS::JobQueueMayNotBeEmpty(cx);
        return true;
    }

    void runJobs(JSContext* cx) override {
        // (a run inside a job's run does nothing, as in the engine's queue)
        if (_draining || _interrupted) return;
        _draining = true;
        // (a run inside the debugger's, its queue set aside, comes and goes within the job running now: that job's
        // account is still the one running once it is done)
        const ScriptingCore::JobRun outer = _running;
        _helperWork.run(cx, JS::Dispatchable::NotShuttingDown);
        JS::RootedObject job(cx);
        JS::RootedValue ignored(cx);
        // (the queue is read again after every job: the debugger sets it aside and puts it back meanwhile)
        while (!_queue.empty() && !(_goOn && !_goOn())) {
            job = _queue.front().job;
            const int key = _queue.front().key;
            _queue.pop_front();
            ++_running.begun;
            if (!_running.runs || key != _running.key) _running.keyFrom = _running.begun;
            _running.runs = true;
            _running.key = key;
            // (the engine may then go on from an await at once, with no job, where nothing else waits)
            if (empty()) JS::JobQueueIsEmpty(cx);
            JSAutoRealm realm(cx, job);
            if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored))
                _core->reportPendingException(cx);
            if (_interrupted) break;
        }
        _running.runs = outer.runs;
        _running.key = outer.key;
        _running.keyFrom = outer.keyFrom;
        _draining = false;
        _interrupted = false;
    }

    bool empty() const override { return _queue.empty(); }

    // The run under way stops after the job running now.
    void interrupt() { _interrupted = true; }
    void dropAll() { _queue.clear(); }

private:
    struct Root {
        HostJobQueue* queue;
        void trace(JSTracer* trc) {
            traceJobs(trc, queue->_queue);
            for (Saved* saved : queue->_saved)
                traceJobs(trc, saved->_queue);
        }
    };
    struct Job {
        JSObject* job; // traced as a root (trace)
        int key;
    };
    using Jobs = std::deque<Job>;

    // The jobs queued before the debugger set them aside, put back once it is done.
    class Saved : public SavedJobQueue {
    public:
        explicit Saved(HostJobQueue* owner) : _owner(owner), _draining(owner->_draining) {
            _queue.swap(owner->_queue);
            owner->_draining = false;
            owner->_saved.push_back(this);
        }
        ~Saved() override {
            // (jobs queued meanwhile that no run took go after them: none is dropped)
            _queue.insert(_queue.end(), _owner->_queue.begin(), _owner->_queue.end());
            _owner->_queue.swap(_queue);
            _owner->_draining = _draining;
            _owner->_saved.erase(std::find(_owner->_saved.begin(), _owner->_saved.end(), this));
        }

    private:
        friend class HostJobQueue;
        HostJobQueue* _owner;
        bool _draining;
        Jobs _queue;
    };

    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override {
        js::UniquePtr<SavedJobQueue> saved(js_new<Saved>(this));
        if (!saved) JS_ReportOutOfMemory(cx);
        return saved;
    }

    static void traceJobs(JSTracer* trc, Jobs& queue) {
        for (Job& each : queue)
            JS::TraceRoot(trc, &each.job, "promise job");
    }

    ScriptingCore* _core;
    HelperWork _helperWork;
    bool (*_goOn)() = nullptr;
    ScriptingCore::JobRun _running;
    Jobs _queue;
    std::vector<Saved*> _saved;
    JS::PersistentRooted<Root> _root;
    bool _draining = false;
    bool _interrupted = false;
};

} // namespace

// Runs the script engine's own deferred work (promise jobs whose failure it reports) in our global.
struct EnvironmentPreparer : public js::ScriptEnvironmentPreparer {
    ScriptingCore* core = nullptr;
    void invoke(JS::HandleObject global, Closure& closure) override {
        JSContext* cx = core->getGlobalContext();
        JSAutoRealm realm(cx, global);
        if (!closure(cx)) core->reportPendingException(cx);
    }
};

struct ScriptingCore::Impl {
    JSContext* cx = nullptr;
    JS::Realm* outerRealm = nullptr;
    std::unique_ptr<JS::PersistentRootedObject> global;
    std::vector<RegisterCallback> registerCallbacks;
    ErrorReporter errorReporter;
    LogHandler logHandler;
    EnvironmentPreparer preparer;
    int callDepth = 0;
    std::unique_ptr<HostJobQueue> jobs;
    bool (*jobsGoOn)() = nullptr;
    void (*scriptFileHook)(const std::string& text) = nullptr;
    bool runningJobs = false; // the queue runs its jobs
    bool jobsHeld = false;    // the jobs wait for runQueuedJobs

    std::unordered_map<std::string, std::unique_ptr<ProxyClass>> proxyClasses; // by type name
    std::unordered_set<const JSClass*> proxyJSClasses;
    ProxyClass* fallbackClass = nullptr;
    std::unique_ptr<ProxyClass> genericClass; // for objects whose type has no class, without a fallback
    std::unordered_map<Ref*, std::unique_ptr<JS::PersistentRootedObject>> proxies;

    std::unordered_set<PersistentScriptValue*> heldValues;
    // Rejected promises nobody has handled yet; reported once the job queue is drained.
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> unhandledRejections;
    // The paths of script files found unfit to run, each reported once (a bounded number of them).
    std::unordered_set<std::string> unfitScripts;

    void report(const ScriptError& error) const {
        // A copy: the reporter may install another one while it runs.
        ErrorReporter reporter = errorReporter;
        if (reporter)
            reporter(error);
        else
            writeDefaultError(error);
    }
};

// ---------------------------------------------------------------------------------------- lifetime

ScriptingCore* ScriptingCore::getInstance() {
    if (!s_instance) s_instance = new ScriptingCore();
    return s_instance;
}

ScriptingCore* ScriptingCore::peekInstance() {
    return s_instance;
}

ScriptingCore::ScriptingCore() : _impl(new Impl()) {
    _impl->preparer.core = this;
}

ScriptingCore::~ScriptingCore() {
    cleanup();
    if (s_instance == this) s_instance = nullptr;
}

bool ScriptingCore::initEngine() {
    if (s_engineInitialized) return true;
    if (s_engineShutDown) {
        cocos2d::log("script engine: cannot be started again after it was shut down");
        return false;
    }
    if (!JS_Init()) {
        cocos2d::log("script engine: initialisation failed");
        return false;
    }
    s_engineInitialized = true;
    s_engineThread = std::this_thread::get_id();
    // The library's helper threads wait on its own static locks: a process that ends without the shut-down
    // (a program that never calls it, an exit() from deep inside) would destroy those locks under them and
    // crash on its way out. Registered after the library's statics were made, so it runs before they go.
    static const bool atExit = std::atexit(shutdownEngineAtExit) == 0;
    (void)atExit;
    return true;
}

void ScriptingCore::shutdownEngine() {
    if (!s_engineInitialized) return;
    if (s_instance && s_instance->isStarted()) s_instance->cleanup();
    JS_ShutDown();
    s_engineInitialized = false;
    s_engineShutDown = true;
}

void ScriptingCore::addRegisterCallback(RegisterCallback callback) {
    if (callback) _impl->registerCallbacks.push_back(callback);
}

bool ScriptingCore::isStarted() const {
    return _impl->cx != nullptr;
}

namespace {

bool nativeLog(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string line;
    if (args.length() > 0 && !script::valueToText(cx, args[0], &line)) return false;
    if (ScriptingCore* core = ScriptingCore::peekInstance()) core->log(line);
    args.rval().setUndefined();
    return true;
}

// require(path): runs another script file; true when it ran without an uncaught error (which is reported).
bool nativeRequire(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path;
    if (args.length() < 1 || !script::valueToUtf8(cx, args[0], &path))
        return script::throwError(cx, "require: the path must be a string");
    ScriptingCore* core = ScriptingCore::peekInstance();
    const bool ran = core && core->runScript(path);
    // A script that a limit ended (an interrupt callback refused to go on) ends the one that required it too.
    if (!ran && !ScriptingCore::checkForInterruptFromHost(cx)) return false;
    args.rval().setBoolean(ran);
    return true;
}

void trackPromiseRejection(JSContext* cx, bool mutedErrors, JS::HandleObject promise,
                           JS::PromiseRejectionHandlingState state, void* data) {
    (void)mutedErrors;
    auto* pending = static_cast<std::vector<std::unique_ptr<JS::PersistentRootedObject>>*>(data);
    if (state == JS::PromiseRejectionHandlingState::Unhandled) {
        pending->push_back(std::make_unique<JS::PersistentRootedObject>(cx, promise));
        return;
    }
    for (auto it = pending->begin(); it != pending->end(); ++it) {
        if ((*it)->get() == promise) {
            pending->erase(it);
            return;
        }
    }
}

} // namespace

bool ScriptingCore::start() {
    if (_impl->cx) return true;
    if (!initEngine()) return false;

    JSContext* cx = JS_NewContext(kHeapMaxBytes);
    if (!cx) {
        cocos2d::log("script engine: cannot create a context");
        return false;
    }
    // Without a quota, deep recursion would overrun the native stack instead of raising an error.
    JS_SetNativeStackQuota(cx, kNativeStackQuota);
    // No stacks of the promises' and async functions' callers are kept: an error's stack is where it was thrown, as
    // ever. Keeping them costs every promise a stack capture (several times the promise itself), and a global under
    // the debugger (script/ScriptKeepOut.h) a further promise and capture for each then() whose result is unused.
    JS::ContextOptionsRef(cx).setAsyncStack(false);
    auto fail = [this, cx](const char* what) {
        cocos2d::log("script engine: cannot %s", what);
        if (_impl->jobs) _impl->jobs->close(cx);
        JS::SetJobQueue(cx, nullptr);
        _impl->jobs.reset();
        JS_DestroyContext(cx);
        return false;
    };
    if (!JS::InitSelfHostedCode(cx)) return fail("initialise the built-in library");
    // The host's own job queue, which runs the promise jobs in the order the engine queues them, and the work of the
    // engine's helper threads before them.
    _impl->jobs = std::make_unique<HostJobQueue>(cx, this);
    _impl->jobs->setGoOn(_impl->jobsGoOn);
    JS::SetJobQueue(cx, _impl->jobs.get());
    js::SetScriptEnvironmentPreparer(cx, &_impl->preparer);
    JS::SetPromiseRejectionTrackerCallback(cx, trackPromiseRejection, &_impl->unhandledRejections);

    JS::RealmOptions options;
    JS::RootedObject global(cx,
                            JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) return fail("create the global object");
    _impl->cx = cx;
    _impl->global = std::make_unique<JS::PersistentRootedObject>(cx, global);
    _impl->outerRealm = JS::EnterRealm(cx, global);

    if (!JS::InitRealmStandardClasses(cx) || !script::defineFunction(cx, global, "__log", nativeLog, 1) ||
        !script::defineFunction(cx, global, "require", nativeRequire, 1)) {
        reportPendingException(cx);
        cleanup();
        return false;
    }
    // The engine's own classes first: binding modules may build on them.
    registerNodeBindings(cx, global);
    for (RegisterCallback callback : _impl->registerCallbacks) {
        callback(cx, global);
        reportPendingException(cx);
    }
    return true;
}

void ScriptingCore::cleanup() {
    JSContext* cx = _impl->cx;
    if (!cx) return;
    if (_impl->callDepth > 0) {
        cocos2d::log("script engine: cannot clean up while a script is running");
        return;
    }
    JS_ClearPendingException(cx);
    // Roots must all go before the context does.
    for (auto& entry : _impl->proxies) {
        JS::SetReservedSlot(entry.second->get(), kProxySlot, JS::UndefinedValue());
        entry.first->_scriptObjectLinked = false;
    }
    _impl->proxies.clear();
    for (auto& entry : _impl->proxyClasses)
        entry.second->prototype.reset();
    if (_impl->genericClass) _impl->genericClass->prototype.reset();
    for (PersistentScriptValue* held : _impl->heldValues)
        held->_root.reset();
    _impl->heldValues.clear();
    _impl->unhandledRejections.clear();
    _impl->unfitScripts.clear();
    _impl->global.reset();
    JS::LeaveRealm(cx, _impl->outerRealm);
    _impl->outerRealm = nullptr;
    _impl->cx = nullptr;
    // (the jobs still queued go with the context, as the engine's own queue's did)
    if (_impl->jobs) _impl->jobs->close(cx);
    JS::SetJobQueue(cx, nullptr);
    _impl->jobs.reset();
    JS_DestroyContext(cx);
    // The classes go last: the final collection of the context still reads them.
    _impl->proxyClasses.clear();
    _impl->proxyJSClasses.clear();
    _impl->fallbackClass = nullptr;
    _impl->genericClass.reset();
}

// ------------------------------------------------------------------------------------ running scripts

bool ScriptingCore::evaluate(const char* source, size_t length, const char* filename,
                             JS::MutableHandleValue outVal, JS::HandleObject global) {
    JSContext* cx = _impl->cx;
    outVal.setUndefined();
    JSAutoRealm realm(cx, global);
    JS::CompileOptions options(cx);
    options.setFileAndLine(filename, 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    ++_impl->callDepth;
    JS::RootedScript script(cx);
    if (text.init(cx, source, length, JS::SourceOwnership::Borrowed)) script = JS::Compile(cx, options, text);
    // A limit that passed while the text was compiled ends the script here.
    const bool ok = script && checkForInterruptFromHost(cx) && JS_ExecuteScript(cx, script, outVal);
    return endCall(ok, outVal);
}

bool ScriptingCore::endCall(bool ok, JS::MutableHandleValue result) {
    --_impl->callDepth;
    if (!ok) {
        result.setUndefined();
        reportPendingException(_impl->cx);
    }
    afterTopLevelCall();
    return ok;
}

namespace {
int s_hostChecks = 0; // (main thread)
} // namespace

bool ScriptingCore::checkForInterruptFromHost(JSContext* cx) {
    ++s_hostChecks;
    const bool goOn = JS_CheckForInterrupt(cx);
    --s_hostChecks;
    return goOn;
}

bool ScriptingCore::isHostCheck() {
    return s_hostChecks > 0;
}

void ScriptingCore::holdBackQueuedJobs() {
    _impl->jobsHeld = true;
    // (the queue, told to stop outside its run, would stay stopped)
    if (_impl->runningJobs && _impl->jobs) _impl->jobs->interrupt();
}

void ScriptingCore::runQueuedJobs() {
    _impl->jobsHeld = false;
    afterTopLevelCall();
}

void ScriptingCore::dropQueuedJobs() {
    if (!_impl->jobs || _impl->runningJobs) return;
    _impl->jobs->dropAll();
    _impl->jobsHeld = false;
}

void ScriptingCore::setJobsGoOnTest(bool (*goOn)()) {
    _impl->jobsGoOn = goOn;
    if (_impl->jobs) _impl->jobs->setGoOn(goOn);
}

ScriptingCore::JobRun ScriptingCore::runningJob() const {
    return _impl->jobs ? _impl->jobs->running() : JobRun();
}

void ScriptingCore::afterTopLevelCall() {
    if (_impl->callDepth > 0 || !_impl->cx || _impl->jobsHeld) return;
    JSContext* cx = _impl->cx;
    ++_impl->callDepth;
    _impl->runningJobs = true;
    js::RunJobs(cx);
    _impl->runningJobs = false;
    --_impl->callDepth;
    // Report the rejections that no handler took up, as uncaught errors.
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> rejected;
    rejected.swap(_impl->unhandledRejections);
    for (auto& promise : rejected) {
        JS::RootedObject p(cx, promise->get());
        JSAutoRealm realm(cx, p);
        JS::RootedValue reason(cx, JS::GetPromiseResult(p));
        JS::RootedObject site(cx, JS::GetPromiseResolutionSite(p));
        JS::ExceptionStack exception(cx, reason, site);
        ScriptError error = describeException(cx, exception);
        error.message = "unhandled promise rejection: " + error.message;
        _impl->report(error);
    }
}

bool ScriptingCore::runScript(const std::string& path) {
    if (!_impl->cx) return false;
    return runScript(path, getGlobalHandle(), _impl->cx);
}

ScriptingCore::ScriptFile ScriptingCore::readScriptFile(const std::string& path, std::string* source,
                                                         std::string* why) {
    FileUtils* files = FileUtils::getInstance();
    source->clear();
    why->clear();
    auto missing = [&] {
        *why = "cannot read the script file";
        return ScriptFile::Missing;
    };
    const std::string fullPath = path.empty() ? std::string() : files->fullPathForFilename(path);
    if (fullPath.empty()) return !path.empty() && files->wasRefused(path) ? ScriptFile::Refused : missing();
    auto tooLarge = [&](long long size) {
        source->clear();
        *why = "the script file is not run: it holds " + StringUtils::megabytesHeld(size) + ", more than the " +
               std::to_string(kMaxScriptFileBytes >> 20) + " MB a script may have";
        return ScriptFile::TooLarge;
    };
    const long size = files->getFileSize(fullPath);
    if (size > static_cast<long>(kMaxScriptFileBytes)) return tooLarge(size);
    ResizableBufferAdapter<std::string> buffer(source);
    if (files->getContents(fullPath, &buffer) != FileUtils::Status::OK) {
        source->clear();
        return missing();
    }
    // It may have grown since.
    if (source->size() > kMaxScriptFileBytes) return tooLarge(static_cast<long long>(source->size()));
    return ScriptFile::Read;
}

bool ScriptingCore::runScript(const std::string& path, JS::HandleObject global, JSContext* cx) {
    if (!_impl->cx || (cx && cx != _impl->cx) || !global) return false;
    std::string source;
    std::string why;
    const ScriptFile read = readScriptFile(path, &source, &why);
    if (read != ScriptFile::Read) {
        constexpr size_t kMaxUnfitScripts = 1024;
        if (read != ScriptFile::Refused && _impl->unfitScripts.size() < kMaxUnfitScripts &&
            _impl->unfitScripts.insert(path).second) {
            ScriptError error;
            error.file = path;
            error.message = why;
            _impl->report(error);
        }
        return false;
    }
    if (_impl->scriptFileHook) _impl->scriptFileHook(source);
    JS::RootedValue ignored(_impl->cx);
    return evaluate(source.data(), source.size(), path.c_str(), &ignored, global);
}

void ScriptingCore::setScriptFileHook(void (*hook)(const std::string& text)) {
    _impl->scriptFileHook = hook;
}

bool ScriptingCore::evalString(const char* string) {
    if (!_impl->cx) return false;
    JS::RootedValue ignored(_impl->cx);
    return evalString(string, &ignored);
}

bool ScriptingCore::evalString(const char* string, JS::MutableHandleValue outVal, const char* filename,
                               JSContext* cx, JSObject* global) {
    if (!_impl->cx || !string || (cx && cx != _impl->cx)) return false;
    JS::RootedObject target(_impl->cx, global ? global : _impl->global->get());
    return evaluate(string, std::strlen(string), filename ? filename : kDefaultEvalFileName, outVal, target);
}

bool ScriptingCore::evalString(const char* string, ScriptValue& result, const char* filename) {
    result = ScriptValue();
    if (!_impl->cx) return false;
    JS::RootedValue value(_impl->cx);
    bool ok = evalString(string, &value, filename);
    result = script::toScriptValue(_impl->cx, value);
    return ok;
}

bool ScriptingCore::evalString(const char* string, PersistentScriptValue& result, const char* filename) {
    result.reset();
    if (!_impl->cx) return false;
    JS::RootedValue value(_impl->cx);
    if (!evalString(string, &value, filename)) return false;
    return result.set(value);
}

bool ScriptingCore::callFunction(JS::HandleValue thisValue, JS::HandleValue function,
                                 const JS::HandleValueArray& args, JS::MutableHandleValue result) {
    JSContext* cx = _impl->cx;
    if (!cx) return false;
    result.setUndefined();
    if (!function.isObject() || !JS::IsCallable(&function.toObject())) {
        JS_ReportErrorUTF8(cx, "the value called is not a function");
        reportPendingException(cx);
        return false;
    }
    JS::RootedObject fnObject(cx, &function.toObject());
    JSAutoRealm realm(cx, fnObject);
    ++_impl->callDepth;
    return endCall(JS::Call(cx, thisValue, function, args, result), result);
}

namespace {

bool toArgs(JSContext* cx, const std::vector<ScriptValue>& args, JS::RootedValueVector& out) {
    for (const ScriptValue& arg : args) {
        JS::RootedValue v(cx);
        if (!script::fromScriptValue(cx, arg, &v) || !out.append(v)) return false;
    }
    return true;
}

} // namespace

bool ScriptingCore::callFunction(const PersistentScriptValue& function, const std::vector<ScriptValue>& args,
                                 ScriptValue* result) {
    JSContext* cx = _impl->cx;
    if (result) *result = ScriptValue();
    if (!cx || function.isEmpty()) return false;
    JS::RootedValueVector argv(cx);
    if (!toArgs(cx, args, argv)) return false;
    JS::RootedValue fn(cx, function.get());
    JS::RootedValue rval(cx);
    bool ok = callFunction(JS::UndefinedHandleValue, fn, argv, &rval);
    if (result) *result = script::toScriptValue(cx, rval);
    return ok;
}

bool ScriptingCore::callGlobalFunction(const char* name, const std::vector<ScriptValue>& args,
                                       ScriptValue* result) {
    JSContext* cx = _impl->cx;
    if (result) *result = ScriptValue();
    if (!cx || !name) return false;
    JS::RootedObject global(cx, _impl->global->get());
    JS::RootedValue fn(cx);
    if (!script::getProperty(cx, global, name, &fn)) {
        reportPendingException(cx);
        return false;
    }
    JS::RootedValueVector argv(cx);
    if (!toArgs(cx, args, argv)) return false;
    JS::RootedValue thisValue(cx, JS::ObjectValue(*global));
    JS::RootedValue rval(cx);
    bool ok = callFunction(thisValue, fn, argv, &rval);
    if (result) *result = script::toScriptValue(cx, rval);
    return ok;
}

// ----------------------------------------------------------------------------------- errors, output

ScriptingCore::ErrorReporter ScriptingCore::setErrorReporter(ErrorReporter reporter) {
    ErrorReporter previous = std::move(_impl->errorReporter);
    _impl->errorReporter = std::move(reporter);
    return previous;
}

void ScriptingCore::reportError(const ScriptError& error) const {
    _impl->report(error);
}

void ScriptingCore::reportPendingException(JSContext* cx) {
    if (!cx || !JS_IsExceptionPending(cx)) return;
    JS::ExceptionStack exception(cx);
    if (!JS::StealPendingExceptionStack(cx, &exception)) {
        JS_ClearPendingException(cx);
        return;
    }
    _impl->report(describeException(cx, exception));
}

ScriptingCore::LogHandler ScriptingCore::setLogHandler(LogHandler handler) {
    LogHandler previous = std::move(_impl->logHandler);
    _impl->logHandler = std::move(handler);
    return previous;
}

void ScriptingCore::log(const std::string& line) const {
    LogHandler handler = _impl->logHandler;
    if (handler) {
        handler(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

ScriptingCore::FontNameResolver ScriptingCore::setFontNameResolver(FontNameResolver resolver) {
    FontNameResolver previous = s_fontNameResolver;
    s_fontNameResolver = resolver;
    return previous;
}

std::string ScriptingCore::resolveFontName(const std::string& fontName) {
    return s_fontNameResolver ? s_fontNameResolver(fontName) : fontName;
}

// ------------------------------------------------------------------------------------------- access

JSContext* ScriptingCore::getGlobalContext() const {
    return _impl->cx;
}

JSObject* ScriptingCore::getGlobalObject() const {
    return _impl->global ? _impl->global->get() : nullptr;
}

JS::HandleObject ScriptingCore::getGlobalHandle() const {
    if (!_impl->global) return nullptr;
    return *_impl->global;
}

void ScriptingCore::garbageCollect() {
    if (!_impl->cx) return;
    JS::PrepareForFullGC(_impl->cx);
    JS::NonIncrementalGC(_impl->cx, JS::GCOptions::Shrink, JS::GCReason::API);
}

// ------------------------------------------------------------------------------------------ proxies

namespace {

std::unique_ptr<ProxyClass> makeProxyClass(JSContext* cx, const char* className,
                                           const JSFunctionSpec* functions, JS::HandleObject parent) {
    auto record = std::make_unique<ProxyClass>();
    record->className = className;
    record->jsClass.name = record->className.c_str();
    record->jsClass.flags = JSCLASS_HAS_RESERVED_SLOTS(1);
    JS::RootedObject prototype(cx, JS_NewObjectWithGivenProto(cx, &record->jsClass, parent));
    if (!prototype || (functions && !JS_DefineFunctions(cx, prototype, functions))) return nullptr;
    record->prototype = std::make_unique<JS::PersistentRootedObject>(cx, prototype);
    return record;
}

} // namespace

bool ScriptingCore::registerProxyClass(const std::string& typeName, const char* className,
                                       const JSFunctionSpec* functions, const std::string& parentTypeName) {
    JSContext* cx = _impl->cx;
    if (!cx || typeName.empty() || !className || _impl->proxyClasses.count(typeName)) return false;
    JS::RootedObject parent(cx);
    auto parentIt =
        parentTypeName.empty() ? _impl->proxyClasses.end() : _impl->proxyClasses.find(parentTypeName);
    if (parentIt != _impl->proxyClasses.end()) {
        parent = parentIt->second->prototype->get();
    } else {
        parent = JS::GetRealmObjectPrototype(cx);
    }
    std::unique_ptr<ProxyClass> record = makeProxyClass(cx, className, functions, parent);
    if (!record) {
        reportPendingException(cx);
        return false;
    }
    _impl->proxyJSClasses.insert(&record->jsClass);
    _impl->proxyClasses[typeName] = std::move(record);
    return true;
}

bool ScriptingCore::setFallbackProxyType(const std::string& typeName) {
    auto it = _impl->proxyClasses.find(typeName);
    if (it == _impl->proxyClasses.end()) return false;
    _impl->fallbackClass = it->second.get();
    return true;
}

JSObject* ScriptingCore::getProxyPrototype(const std::string& typeName) const {
    auto it = _impl->proxyClasses.find(typeName);
    return it == _impl->proxyClasses.end() ? nullptr : it->second->prototype->get();
}

bool ScriptingCore::getOrCreateProxy(Ref* object, JS::MutableHandleObject result) {
    JSContext* cx = _impl->cx;
    result.set(nullptr);
    if (!cx || !object) return false;
    auto found = _impl->proxies.find(object);
    if (found != _impl->proxies.end()) {
        result.set(found->second->get());
        return true;
    }
    // Without the manager relaying destructions, a dead object's address could be handed the old proxy.
    if (ScriptEngineManager::getInstance()->getScriptEngine() != this) {
        cocos2d::log("script engine: script objects need the host installed as the script engine");
        return false;
    }
    ProxyClass* record = nullptr;
    auto it = _impl->proxyClasses.find(typeid(*object).name());
    if (it != _impl->proxyClasses.end()) {
        record = it->second.get();
    } else if (_impl->fallbackClass) {
        record = _impl->fallbackClass;
    } else {
        if (!_impl->genericClass) {
            JS::RootedObject parent(cx, JS::GetRealmObjectPrototype(cx));
            _impl->genericClass = makeProxyClass(cx, "NativeObject", nullptr, parent);
            if (!_impl->genericClass) {
                reportPendingException(cx);
                return false;
            }
            _impl->proxyJSClasses.insert(&_impl->genericClass->jsClass);
        }
        record = _impl->genericClass.get();
    }
    JS::RootedObject prototype(cx, record->prototype->get());
    JS::RootedObject proxy(cx, JS_NewObjectWithGivenProto(cx, &record->jsClass, prototype));
    if (!proxy) {
        reportPendingException(cx);
        return false;
    }
    JS::SetReservedSlot(proxy, kProxySlot, JS::PrivateValue(object));
    _impl->proxies[object] = std::make_unique<JS::PersistentRootedObject>(cx, proxy);
    object->_scriptObjectLinked = true;
    result.set(proxy);
    return true;
}

Ref* ScriptingCore::getProxiedObject(JS::HandleObject proxy) const {
    if (!proxy || !_impl->proxyJSClasses.count(JS::GetClass(proxy))) return nullptr;
    return JS::GetMaybePtrFromReservedSlot<Ref>(proxy, kProxySlot);
}

bool ScriptingCore::hasProxy(const Ref* object) const {
    return _impl->proxies.count(const_cast<Ref*>(object)) > 0;
}

void ScriptingCore::removeScriptObjectByObject(Ref* object) {
    auto it = _impl->proxies.find(object);
    if (it == _impl->proxies.end()) return;
    JS::SetReservedSlot(it->second->get(), kProxySlot, JS::UndefinedValue());
    object->_scriptObjectLinked = false;
    _impl->proxies.erase(it);
}

// ------------------------------------------------------------------------------------- held values

struct PersistentScriptValue::Root {
    JS::PersistentRootedValue value;
    Root(JSContext* cx, JS::HandleValue v) : value(cx, v) {}
};

PersistentScriptValue::PersistentScriptValue() = default;

PersistentScriptValue::~PersistentScriptValue() {
    reset();
}

bool PersistentScriptValue::set(JS::HandleValue value) {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) {
        reset();
        return false;
    }
    if (_root) {
        _root->value = value;
        return true;
    }
    _root = std::make_unique<Root>(core->getGlobalContext(), value);
    core->_impl->heldValues.insert(this);
    return true;
}

void PersistentScriptValue::reset() {
    if (!_root) return;
    // A root exists only while the host that made it is started.
    if (ScriptingCore* core = ScriptingCore::peekInstance()) core->_impl->heldValues.erase(this);
    _root.reset();
}

JS::HandleValue PersistentScriptValue::get() const {
    if (!_root) return JS::UndefinedHandleValue;
    return _root->value;
}

ScriptValue PersistentScriptValue::toScriptValue() const {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!_root || !core) return ScriptValue();
    return script::toScriptValue(core->getGlobalContext(), get());
}

bool PersistentScriptValue::isFunction() const {
    return _root && _root->value.get().isObject() && JS::IsCallable(&_root->value.get().toObject());
}

NS_CC_END
