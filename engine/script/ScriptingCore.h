// The script host: one JavaScript context with its global object, in which the player's boot scripts,
// the game's scripts and its plugins run. This header needs no script-engine headers: the engine's types
// appear only as forward declarations. Code that works with script values directly (natives, bindings)
// includes "script/ScriptNatives.h" in its .cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/ScriptEngineManager.h"
#include "script/ScriptValue.h"

struct JSContext;
class JSObject;
struct JSFunctionSpec;
namespace JS {
class Value;
class HandleValueArray;
template <typename T> class Handle;
template <typename T> class MutableHandle;
} // namespace JS

NS_CC_BEGIN

class Ref;
class PersistentScriptValue;

// An uncaught script error.
struct ScriptError {
    std::string file;    // the script's file name; empty when it has none
    unsigned line = 0;   // 1-based; 0 when unknown
    unsigned column = 0; // 0-based; 0 when unknown
    std::string message; // for example "TypeError: x is not a function"
    std::string stack;   // the script frames, one a line, innermost first; empty when unknown

    // "file:line:message"
    std::string toString() const;
};

class ScriptingCore : public ScriptEngineProtocol {
public:
    using ErrorReporter = std::function<void(const ScriptError& error)>;
    using LogHandler = std::function<void(const std::string& line)>;
    // Maps the font name given to a script label to the font file to use.
    typedef std::string (*FontNameResolver)(const std::string& fontName);
    // A binding module: defines its classes and functions on the global object of a new context.
    typedef void (*RegisterCallback)(JSContext* cx, JS::Handle<JSObject*> global);

    // The host, made on first use. Install it with ScriptEngineManager::setScriptEngine, which owns it.
    static ScriptingCore* getInstance();
    // The host, or null when there is none; never makes one.
    static ScriptingCore* peekInstance();

    // Initialises the script-engine library, once per process (start() does it on first use). Fails after
    // shutdownEngine(): the library cannot be initialised twice in one process.
    static bool initEngine();
    // Releases the script-engine library at the end of the process, cleaning up the host first. Runs by
    // itself at exit when the program did not call it.
    static void shutdownEngine();

    ~ScriptingCore() override;

    // ---- lifetime
    // Binding modules run at every start(), in the order added.
    void addRegisterCallback(RegisterCallback callback);
    // Makes the context and the global object (standard classes, the host's natives "__log" and
    // "require", the binding modules) and enters the global's realm. True when ready (also when started
    // already).
    bool start();
    // Destroys the context. Held values are emptied and the script objects of engine objects unlinked
    // first. Never call it from inside a script call.
    void cleanup();
    bool isStarted() const;

    // ---- running scripts. Each returns true when the script ran to its end; an uncaught error goes to
    // the error reporter and gives false. The interrupt callbacks are asked once a script is compiled,
    // before it runs: compiling a long text reaches no check of its own.
    // The largest script file read: far more than any game's script needs (a plugin is some kilobytes), and
    // little enough that compiling it, which no time limit can interrupt, can't hold the game up for long.
    // Compiling costs up to about 0.3 s of processor time and 20 MB of memory a MB of script (straight-line
    // setup code; a plugin's functions cost a third of that, as they are compiled when first called): a file
    // of 2 MB takes at most some 0.6 s, well inside the scripts' 2 s on a machine three times slower.
    static constexpr size_t kMaxScriptFileBytes = 2u << 20;
    enum class ScriptFile {
        Read,
        Missing,  // or unreadable
        Refused,  // the file utilities refused the name, and said so themselves
        TooLarge, // larger than kMaxScriptFileBytes
    };
    // Reads a script file through the file utilities. Unless Read, *why says what is wrong in a few words
    // (empty when Refused).
    static ScriptFile readScriptFile(const std::string& path, std::string* source, std::string* why);
    // Reads the file with readScriptFile; errors name the path as given. A file that can't be run is
    // reported once for each path until cleanup(), however often it is asked for (require in a loop).
    bool runScript(const std::string& path);
    bool runScript(const std::string& path, JS::Handle<JSObject*> global, JSContext* cx = nullptr);
    // The hook is told the text of each file runScript reads (require() included) before it runs; null for none.
    void setScriptFileHook(void (*hook)(const std::string& text));
    bool evalString(const char* string);
    // Evaluates UTF-8 source text in the global object (or in `global` when given) and gives its value.
    // On failure the value is undefined. The file name (default "eval") appears in error reports.
    bool evalString(const char* string, JS::MutableHandle<JS::Value> outVal, const char* filename = nullptr,
                    JSContext* cx = nullptr, JSObject* global = nullptr);
    bool evalString(const char* string, ScriptValue& result, const char* filename = nullptr);
    bool evalString(const char* string, PersistentScriptValue& result, const char* filename = nullptr);

    // Calls a function value with `this` and arguments.
    bool callFunction(JS::Handle<JS::Value> thisValue, JS::Handle<JS::Value> function,
                      const JS::HandleValueArray& args, JS::MutableHandle<JS::Value> result);
    // Calls a held function with `this` undefined; result may be null.
    bool callFunction(const PersistentScriptValue& function, const std::vector<ScriptValue>& args,
                      ScriptValue* result = nullptr);
    // Calls the global function of that name; false (and reported) when there is none.
    bool callGlobalFunction(const char* name, const std::vector<ScriptValue>& args,
                            ScriptValue* result = nullptr);

    // Gives the interrupt callback its turn from the host's own code (after compiling a script, say), where no script
    // checks: false when it ends the script. While it runs, isHostCheck() is true.
    static bool checkForInterruptFromHost(JSContext* cx);
    static bool isHostCheck();

    // The promise jobs queued (those after the one running now, while they run) wait until runQueuedJobs.
    void holdBackQueuedJobs();
    // Runs the promise jobs queued, held back or not, in their order (outside any script).
    void runQueuedJobs();
    // Drops every job queued (none is running), and the queue runs after each outermost call again: what the scripts
    // left when they went down.
    void dropQueuedJobs();
    // Asked before each job of a run: false stops the run there, the jobs left waiting in their order for the next.
    // Null: every run goes on until the queue is empty.
    void setJobsGoOnTest(bool (*goOn)());
    // The job running now: the key of the script whose code it runs, else of the script that queued it (the key its
    // host marked it with, the script's private value, an integer; 0 for none), and the count of jobs begun since the
    // start, taken at it and at the first of the jobs of that key that ran one after another up to it (no other key's
    // between).
    struct JobRun {
        bool runs = false;
        int key = 0;
        unsigned long long begun = 0;
        unsigned long long keyFrom = 0;
    };
    JobRun runningJob() const;

    // ---- errors and output
    // Installs the reporter of uncaught errors and returns the previous one. With none installed, errors
    // are written to stderr as "file:line:message" followed by the stack.
    ErrorReporter setErrorReporter(ErrorReporter reporter);
    // Hands an error to the error reporter (one held back while another reporter was installed, say).
    void reportError(const ScriptError& error) const;
    // Takes cx's pending exception, if any, and hands it to the error reporter. A failure without a
    // pending exception (a native that gave up, or an uncatchable abort) is not reported.
    void reportPendingException(JSContext* cx);
    // Where "__log" (and so console.log of the boot script) writes; stdout when none is installed.
    LogHandler setLogHandler(LogHandler handler);
    void log(const std::string& line) const;

    // The font-name resolver of script labels; returns the previous one. Null resolves names unchanged.
    static FontNameResolver setFontNameResolver(FontNameResolver resolver);
    static std::string resolveFontName(const std::string& fontName);

    // ---- access for the player's own natives
    JSContext* getGlobalContext() const;
    JSObject* getGlobalObject() const;
    // A handle of the rooted global object (a null handle when not started).
    JS::Handle<JSObject*> getGlobalHandle() const;
    // A full, compacting collection.
    void garbageCollect();

    // ---- script objects that stand for engine objects
    // Registers the script class for engine objects whose dynamic type is T (or, untyped, whose
    // typeid(...).name() is typeName). Its prototype gets the functions (may be null) and inherits from
    // the prototype of the parent type's class when that is registered, else from Object.prototype.
    // False when the type has a class already. Call it from a binding module: registrations end with the
    // context.
    bool registerProxyClass(const std::string& typeName, const char* className,
                            const JSFunctionSpec* functions,
                            const std::string& parentTypeName = std::string());
    template <class T, class Parent = void>
    bool registerProxyClass(const char* className, const JSFunctionSpec* functions) {
        return registerProxyClass(typeid(T).name(), className, functions,
                                  std::is_void<Parent>::value ? std::string() : typeid(Parent).name());
    }
    // The class given to engine objects whose own type has no class of its own; false when that type has
    // no registered class. Until set, such objects get a plain class named "NativeObject".
    bool setFallbackProxyType(const std::string& typeName);
    template <class T> bool setFallbackProxyType() { return setFallbackProxyType(typeid(T).name()); }
    // The prototype of a registered class, or null.
    JSObject* getProxyPrototype(const std::string& typeName) const;
    // The script object standing for an engine object: made on the first request with the class of the
    // object's dynamic type, kept rooted while the object lives, and the same object on every later
    // request. When the engine object is destroyed, or the host cleaned up, the script object is
    // unlinked: it stays a valid script object but stands for nothing. Needs this host installed in
    // ScriptEngineManager (which relays the destruction); false otherwise, or when not started.
    bool getOrCreateProxy(Ref* object, JS::MutableHandle<JSObject*> result);
    // The engine object a script object stands for; null for any other object or an unlinked one.
    Ref* getProxiedObject(JS::Handle<JSObject*> proxy) const;
    bool hasProxy(const Ref* object) const;

    // ---- ScriptEngineProtocol
    ccScriptType getScriptType() override { return kScriptTypeJavascript; }
    void removeScriptObjectByObject(Ref* object) override;
    bool executeString(const char* codes) override { return evalString(codes); }
    bool executeScriptFile(const char* filename) override { return runScript(filename ? filename : ""); }

private:
    ScriptingCore();
    bool evaluate(const char* source, size_t length, const char* filename,
                  JS::MutableHandle<JS::Value> outVal, JS::Handle<JSObject*> global);
    // Closes a call opened by raising the call depth: reports a failure, then runs the deferred jobs.
    bool endCall(bool ok, JS::MutableHandle<JS::Value> result);
    // Once the outermost call has returned: the promise jobs run, in the order the engine queued them.
    void afterTopLevelCall();

    struct Impl;
    std::unique_ptr<Impl> _impl;

    friend class PersistentScriptValue;
};

// A script value kept alive across frames and garbage collections (an event handler, a plugin object).
// Emptied by reset(), by its destructor and by the host's cleanup.
class PersistentScriptValue {
public:
    PersistentScriptValue();
    ~PersistentScriptValue();
    PersistentScriptValue(const PersistentScriptValue&) = delete;
    PersistentScriptValue& operator=(const PersistentScriptValue&) = delete;

    // Holds the value; false (and empty) when the host isn't started.
    bool set(JS::Handle<JS::Value> value);
    void reset();
    bool isEmpty() const { return !_root; }
    // The held value; undefined when empty.
    JS::Handle<JS::Value> get() const;
    ScriptValue toScriptValue() const;
    bool isFunction() const;

private:
    friend class ScriptingCore;
    struct Root;
    std::unique_ptr<Root> _root;
};

NS_CC_END
