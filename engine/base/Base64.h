// Base64 (the standard alphabet with '=' padding).
#pragma once

#include "base/Macros.h"

NS_CC_BEGIN

// Decodes in into a malloc'd buffer (free() it) and returns its length. Whitespace is skipped and missing
// '=' padding is accepted. Invalid input gives 0 and *out = nullptr.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Encodes in into a malloc'd, NUL-terminated text (free() it) and returns its length without the NUL.
// Gives 0 and *out = nullptr when the result would not fit in an int.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

NS_CC_END
