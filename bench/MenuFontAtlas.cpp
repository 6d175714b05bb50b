// The menu's font check against the menu's atlas build that follows it: the check runs every time the menu
// builds its atlas, so it should cost little beside the build.
//   bench_MenuFontCheck [FILE [FACE]]            timed: the check, then the atlas build of that face
//   bench_MenuFontCheck --instructions check|atlas [FILE [FACE]]
// collects one check or one atlas build (the menu's ranges: its Shift_JIS set, 16 pixels, no oversampling)
// under `valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no`, no timing loop. FILE defaults
// to the system CJK font the menu falls back to, face 0.
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Callgrind.h"

#include "menu/ShiftJisRanges.h"
#include "platform/FontFileCheck.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool check(const std::string& font, int face) {
    std::string why;
    const bool ok = cocos2d::checkFontFileData(reinterpret_cast<const unsigned char*>(font.data()), font.size(),
                                               face, &why);
    if (!ok) std::fprintf(stderr, "check: %s\n", why.c_str());
    return ok;
}

// The atlas as the menu builds it from one face.
bool buildAtlas(const std::string& font, int face) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    void* copy = IM_ALLOC(font.size());
    std::memcpy(copy, font.data(), font.size());
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    config.FontNo = face;
    config.FontDataOwnedByAtlas = true;
    atlas->AddFontFromMemoryTTF(copy, static_cast<int>(font.size()), 16.0f, &config,
                                reinterpret_cast<const ImWchar*>(rimo::kShiftJisGlyphRanges));
    const bool ok = atlas->Build();
    atlas->Clear();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    std::string which;
    if (argc >= 3 && std::strcmp(argv[1], "--instructions") == 0) {
        which = argv[2];
        arg = 3;
    }
    const std::string file =
        argc > arg ? argv[arg] : std::string("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    const int face = argc > arg + 1 ? std::atoi(argv[arg + 1]) : 0;
    const std::string font = readFile(file);
    if (font.empty()) {
        std::fprintf(stderr, "can't read %s\n", file.c_str());
        return 2;
    }
    ImGui::CreateContext();
    if (!which.empty()) {
        if (which != "check" && which != "atlas") {
            std::fprintf(stderr, "--instructions takes check or atlas\n");
            return 2;
        }
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
        const bool ok = which == "check" ? check(font, face) : buildAtlas(font, face);
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(which.c_str());
        std::printf("%s %s\n", which.c_str(), ok ? "ok" : "FAILED");
        return ok ? 0 : 1;
    }
    const auto timed = [&](const char* name, auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = run();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %.1f ms %s\n", name, ms, ok ? "ok" : "FAILED");
        return ok;
    };
    const bool checked = timed("check", [&] { return check(font, face); });
    timed("atlas", [&] { return buildAtlas(font, face); });
    ImGui::DestroyContext();
    return checked ? 0 : 1;
}
