// Engine log: printf-style lines on stderr.
#pragma once

#include "base/Macros.h"

NS_CC_BEGIN

// Writes one formatted line to stderr (the newline is added).
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

NS_CC_END

// CCLOG is for debugging and is silent in release builds (its arguments are still checked, so nothing
// goes unused); CCLOGINFO is always silent; errors and warnings are always written.
#define CC_LOG_NEVER(format, ...)                                                                            \
    do {                                                                                                     \
        if (false) cocos2d::log(format, ##__VA_ARGS__);                                                      \
    } while (0)
#ifndef NDEBUG
#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#else
#define CCLOG(format, ...) CC_LOG_NEVER(format, ##__VA_ARGS__)
#endif
#define CCLOGINFO(format, ...) CC_LOG_NEVER(format, ##__VA_ARGS__)
#define CCLOGERROR(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGWARN(format, ...) cocos2d::log(format, ##__VA_ARGS__)
