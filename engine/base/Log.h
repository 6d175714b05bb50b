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

// CCLOG is for debugging and is silent in release builds; errors and warnings are always written.
#ifndef NDEBUG
#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#else
#define CCLOG(...) ((void)0)
#endif
#define CCLOGINFO(...) ((void)0)
#define CCLOGERROR(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGWARN(format, ...) cocos2d::log(format, ##__VA_ARGS__)
