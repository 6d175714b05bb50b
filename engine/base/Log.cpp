#include "base/Log.h"

#include <cstdarg>
#include <cstdio>

#include "base/StringUtils.h"

NS_CC_BEGIN

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = StringUtils::vformat(format, args);
    va_end(args);
    line += '\n';
    // the whole line in one write, so lines from several threads do not interleave
    fwrite(line.data(), 1, line.size(), stderr);
}

NS_CC_END
