// Common engine macros: namespace helpers, reference-count helpers, create functions and property pairs.
#pragma once

// Opens a brace that NS_CC_END must close, so the two go in pairs at file scope. Keep includes
// above it, or their declarations would land inside cocos2d.
#define NS_CC_BEGIN namespace cocos2d {
// Closes the brace opened by NS_CC_BEGIN and needs no semicolon after it.
#define NS_CC_END }
// The user of the macro adds the semicolon. In a header it would bring the cocos2d names into
// every file that includes that header.
#define USING_NS_CC using namespace cocos2d

// Needs no null test, because deleting a null pointer does nothing. The argument is expanded
// twice, so it must be assignable and free of side effects: items[i++] would delete one element
// and null the next. The do/while (0) makes the body a single statement that takes its own
// semicolon, even before an else.
#define CC_SAFE_DELETE(p)                                                                                    \
    do {                                                                                                     \
        delete (p);                                                                                          \
        (p) = nullptr;                                                                                       \
    } while (0)
// For memory from new[] only; mixing this with single objects from new is undefined behaviour.
// Nulling the pointer makes a second use do nothing.
#define CC_SAFE_DELETE_ARRAY(p)                                                                              \
    do {                                                                                                     \
        delete[] (p);                                                                                        \
        (p) = nullptr;                                                                                       \
    } while (0)
// For memory from malloc and its relatives; no destructors run. The name free is looked up where
// the macro is expanded, so the using file must have it declared.
#define CC_SAFE_FREE(p)                                                                                      \
    do {                                                                                                     \
        if (p) {                                                                                             \
            free(p);                                                                                         \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
// Leaves p pointing at an object that may be gone after the release. That suits a pointer about to
// vanish, as in the RefPtr destructor; where the variable lives on, use CC_SAFE_RELEASE_NULL.
#define CC_SAFE_RELEASE(p)                                                                                   \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
        }                                                                                                    \
    } while (0)
// The release comes before the nulling, so a destructor it sets off still sees the old pointer if
// it reads the same variable.
#define CC_SAFE_RELEASE_NULL(p)                                                                              \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
// Adds one owner when p is not null, and each use has to be balanced by one release. When
// replacing a held pointer, retain the new value before releasing the old one, as
// CC_SYNTHESIZE_RETAIN does.
#define CC_SAFE_RETAIN(p)                                                                                    \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->retain();                                                                                   \
        }                                                                                                    \
    } while (0)
// Has no do/while wrapper, because the break would then leave the wrapper instead of the caller's
// loop or switch. As a bare if, it would capture an else that follows it, so put it in braces
// inside an if/else.
#define CC_BREAK_IF(cond)                                                                                    \
    if (cond)                                                                                                \
    break

// Uses x as an expression and drops the result, which quiets warnings about an unused parameter.
#define CC_UNUSED_PARAM(x) (void)(x)
#define CC_DLL
#define CC_DEPRECATED_ATTRIBUTE

// The preprocessor drops the condition in every build, so it must not hold work the program relies
// on: CC_ASSERT(init()) would not call init.
#define CC_ASSERT(cond) ((void)0)
// Neither argument is evaluated and execution simply goes on. Code that must not continue on a bad
// value needs its own test and return.
#define CCASSERT(cond, msg) ((void)0)

// Binds a member function to target, with all its arguments fixed at this point. Write sel as
// Class::method, since the macro adds the ampersand. std::bind copies a target pointer without
// retaining the object, so the object must outlive the callback.
#define CC_CALLBACK_0(sel, target, ...) std::bind(&sel, target, ##__VA_ARGS__)
// The caller's argument comes first and the bound extras follow: CC_CALLBACK_1(A::f, this, 5)
// called with x runs this->f(x, 5).
#define CC_CALLBACK_1(sel, target, ...) std::bind(&sel, target, std::placeholders::_1, ##__VA_ARGS__)
// The caller's two arguments come first, then the extras. std::bind ignores surplus arguments, so
// the result also fits a std::function that passes more than two.
#define CC_CALLBACK_2(sel, target, ...)                                                                      \
    std::bind(&sel, target, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
// The call must supply at least three arguments, since each placeholder needs one; a std::function
// type that passes fewer does not compile.
#define CC_CALLBACK_3(sel, target, ...)                                                                      \
    std::bind(&sel, target, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, ##__VA_ARGS__)

// static create() for classes with a no-argument init().
#define CREATE_FUNC(__TYPE__)                                                                                \
    static __TYPE__* create() {                                                                              \
        __TYPE__* pRet = new (std::nothrow) __TYPE__();                                                      \
        if (pRet && pRet->init()) {                                                                          \
            pRet->autorelease();                                                                             \
            return pRet;                                                                                     \
        }                                                                                                    \
        delete pRet;                                                                                         \
        return nullptr;                                                                                      \
    }

// Virtual getter/setter pairs over a protected member.
#define CC_SYNTHESIZE(varType, varName, funName)                                                             \
protected:                                                                                                   \
    varType varName;                                                                                         \
                                                                                                             \
public:                                                                                                      \
    virtual varType get##funName(void) const { return varName; }                                             \
    virtual void set##funName(varType var) { varName = var; }

// The getter hands out a reference to the member itself, so it shows later changes and must not be
// kept beyond the object's life. The macro ends in public access, so members declared after it
// need their own access label.
#define CC_SYNTHESIZE_PASS_BY_REF(varType, varName, funName)                                                 \
protected:                                                                                                   \
    varType varName;                                                                                         \
                                                                                                             \
public:                                                                                                      \
    virtual const varType& get##funName(void) const { return varName; }                                      \
    virtual void set##funName(const varType& var) { varName = var; }

// Generates no setter, but the member is protected, so the class and its subclasses can still
// write it directly. The getter returns a copy.
#define CC_SYNTHESIZE_READONLY(varType, varName, funName)                                                    \
protected:                                                                                                   \
    varType varName;                                                                                         \
                                                                                                             \
public:                                                                                                      \
    virtual varType get##funName(void) const { return varName; }

// Retaining pair for reference-counted members: the setter retains the new value and releases the old.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName)                                                      \
private:                                                                                                     \
    varType varName;                                                                                         \
                                                                                                             \
public:                                                                                                      \
    virtual varType get##funName(void) const { return varName; }                                             \
    virtual void set##funName(varType var) {                                                                 \
        if (varName != var) {                                                                                \
            CC_SAFE_RETAIN(var);                                                                             \
            CC_SAFE_RELEASE(varName);                                                                        \
            varName = var;                                                                                   \
        }                                                                                                    \
    }

#include <functional>
#include <new>
