// What the animation runtime asks of its surroundings: reading files, the texture slot table, path helpers
// and its one diagnostic routine.
//
// Texture slots: every image of every loaded animation file sits in one of kTextureSlots slots; part
// states and cells refer to images by slot number, -1 meaning none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {
class Texture2D;
}

namespace ss {

constexpr int kTextureSlots = 512;

// A printf-style line (at most 1023 characters) for the action log; the newline is added.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Empties every texture slot and puts the search cursor at slot 0.
void initPlatform();

// The whole file through the engine's file utilities; false (bytes empty) when it can't be read.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

// Loads the image into the next free slot (searching from the cursor, wrapping). wrapMode 0 clamp,
// 1 repeat, 2 mirrored repeat; filterMode 0 nearest, 1 linear (other values: clamp, linear). Returns the
// slot, or -1 when the image can't be loaded or every slot is taken.
int loadTexture(const std::string& path, int wrapMode, int filterMode);
// Empties the slot, removing its texture from the engine's cache; false for an empty or invalid slot.
bool releaseTexture(int slot);
// The texture in a slot, or null (also for -1 and numbers outside the table).
cocos2d::Texture2D* getTexture(int slot);

// Splits at the last "/" (else the last "\"): the folder keeps its separator; without one the folder is
// empty and the file name is the whole path.
void splitPath(const std::string& path, std::string& directory, std::string& fileName);
// The data key of a file: its name after the last "/" or "\" (whichever comes later), without the last
// extension of that name. "anim/hero.ssbp" and "a\b.c\hero" both give "hero"; "a.b.ssbp" gives "a.b".
std::string dataKeyOfPath(const std::string& path);
// A drive-letter path ("C:...", longer than two characters).
bool isAbsolutePath(const std::string& path);

} // namespace ss
