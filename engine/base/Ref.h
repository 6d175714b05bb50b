// Reference-counted base of every engine object.
#pragma once

#include "base/Macros.h"

NS_CC_BEGIN

class Ref;

class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

class Ref {
public:
    // Adds one owner.
    void retain();
    // Drops one owner; the object is deleted when the last one goes.
    void release();
    // Hands one ownership to the current autorelease pool, which releases it when it is cleared.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }
    // Identity by default; value boxes compare their contents.
    virtual bool isEqual(const Ref* object) const { return this == object; }

    virtual ~Ref();

    // Set by the script host while a script object stands for this object; the destructor then tells it.
    bool _scriptObjectLinked = false;

protected:
    Ref();
    Ref(const Ref&) : _referenceCount(1) {}
    Ref& operator=(const Ref&) { return *this; }

    unsigned int _referenceCount;

    friend class AutoreleasePool;
};

typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_SCHEDULE)(float);

NS_CC_END
