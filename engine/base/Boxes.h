// Reference-counted value boxes for engine containers: __String, __Integer, __Float, __Double, __Bool.
#pragma once

#include <string>

#include "base/Ref.h"

NS_CC_BEGIN

class __Array;

// A mutable string box. Equality compares the text, not the object, and a clone is an independent
// copy whose later changes do not reach the original.
class __String : public Ref, public Clonable {
public:
    __String() = default;
    // A null pointer becomes the empty text, because std::string must not be built from null.
    explicit __String(const char* str) : _string(str ? str : "") {}
    explicit __String(const std::string& str) : _string(str) {}

    static __String* create(const std::string& str);
    // The attribute lets the compiler check arguments against the format. This method is static,
    // so the format is parameter 1; in appendWithFormat() the implicit this comes first and shifts
    // both numbers by one.
    static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static __String* createWithData(const unsigned char* data, size_t nLen);

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // True for text starting with a non-zero digit or "true"/"yes"-like non-"0"/"false" content.
    bool boolValue() const;
    // The pointer belongs to _string and may dangle once the text is changed or the box is
    // deleted.
    const char* getCString() const { return _string.c_str(); }
    int length() const { return static_cast<int>(_string.length()); }
    // Follows std::string::compare(): negative, zero or positive. Null compares like the empty
    // text.
    int compare(const char* str) const { return _string.compare(str ? str : ""); }
    void append(const std::string& str) { _string.append(str); }
    void appendWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    __Array* componentsSeparatedByString(const char* delimiter);

    bool isEqual(const Ref* object) const override;
    __String* clone() const override { return create(_string); }

    std::string _string;
};

// Common part of the number boxes. The value is set at construction and has no setter, so a box
// can be shared without one holder changing it for another.
template <typename T> class __Box : public Ref, public Clonable {
public:
    explicit __Box(T v) : _value(v) {}
    T getValue() const { return _value; }
    bool isEqual(const Ref* object) const override {
        // The cast succeeds only for a box of the same T, so an __Integer of 1 and a __Double of
        // 1.0 are not equal. A null object fails the cast too.
        auto* o = dynamic_cast<const __Box<T>*>(object);
        return o && o->_value == _value;
    }

protected:
    T _value;
};

// Generates one concrete box class per value type. create() and clone() live here rather than in
// the template because they must construct and return the concrete class; both results are
// autoreleased.
#define RIMO_DECLARE_BOX(Name, T)                                                                            \
    class Name : public __Box<T> {                                                                           \
    public:                                                                                                  \
        explicit Name(T v) : __Box<T>(v) {}                                                                  \
        static Name* create(T v) {                                                                           \
            auto* p = new (std::nothrow) Name(v);                                                            \
            if (p) p->autorelease();                                                                         \
            return p;                                                                                        \
        }                                                                                                    \
        Name* clone() const override { return create(_value); }                                              \
    };

RIMO_DECLARE_BOX(__Integer, int)
RIMO_DECLARE_BOX(__Float, float)
RIMO_DECLARE_BOX(__Double, double)
RIMO_DECLARE_BOX(__Bool, bool)

#undef RIMO_DECLARE_BOX

NS_CC_END
