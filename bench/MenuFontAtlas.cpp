// The menu's font atlas from one font face: taking the font (FreeType reads every glyph of the menu's ranges
// to see that it can draw them) against the FreeType build of the atlas that follows.
//   bench_MenuFontAtlas [FILE [FACE]]                 timed (CPU time): taking the font, then the build
//   bench_MenuFontAtlas --instructions take|build [FILE [FACE]]
// collects one of them (the menu's ranges: its Shift_JIS set, 16 pixels) under
// `valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no`, no timing loop. FILE defaults to the
// system CJK font the menu falls back to, face 0.
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "Callgrind.h"

#include "menu/MenuFontAtlas.h"
#include "menu/ShiftJisRanges.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool take(const std::string& font, int face) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    ImFontConfig config;
    config.PixelSnapH = true;
    std::string why;
    const bool ok = rimo::menu::addMenuFont(atlas, reinterpret_cast<const unsigned char*>(font.data()), font.size(),
                                            face, config, reinterpret_cast<const ImWchar*>(rimo::kShiftJisGlyphRanges),
                                            &why) != nullptr;
    if (!ok) std::fprintf(stderr, "the font can't be taken: %s\n", why.c_str());
    return ok;
}

bool build() {
    const bool ok = rimo::menu::buildMenuFontAtlas(ImGui::GetIO().Fonts);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    std::printf("atlas %d x %d, %d glyphs\n", atlas->TexWidth, atlas->TexHeight,
                atlas->Fonts.empty() ? 0 : atlas->Fonts[0]->Glyphs.Size);
    return ok;
}

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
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
        if (which != "take" && which != "build") {
            std::fprintf(stderr, "--instructions takes take or build\n");
            return 2;
        }
        if (which == "build" && !take(font, face)) return 1;
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
        const bool ok = which == "take" ? take(font, face) : build();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(which.c_str());
        std::printf("%s %s\n", which.c_str(), ok ? "ok" : "FAILED");
        return ok ? 0 : 1;
    }
    const auto timed = [&](const char* name, auto&& run) {
        const double start = cpuMilliseconds();
        const bool ok = run();
        std::printf("%s: %.1f ms CPU %s\n", name, cpuMilliseconds() - start, ok ? "ok" : "FAILED");
        return ok;
    };
    const bool taken = timed("take", [&] { return take(font, face); });
    if (taken) timed("build", [&] { return build(); });
    ImGui::DestroyContext();
    return taken ? 0 : 1;
}
