// Size and colour tags of GUI text: any text is laid out line by line, as a message window lays out its
// block, in the sample game's TrueType font and in its image font, with the size and colour
// carried from line to line. Every size stays within the bounds of a line, and no line shows more labels
// than it has characters. The lines are laid out again into the same nodes each time (their labels are
// reused), and the fonts' atlases stay between inputs, as they do in a running game. The atlases get
// 64-pixel pages: each new size is a new atlas, and clearing a 512-pixel page (a megabyte) for it took
// most of an input's time; on small pages the larger sizes turn pages and cut glyphs to the page, and an
// atlas fills all the pages the font manager allows it after some hundred glyphs instead of thousands.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/Label.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "data/project/FontData.h"
#include "gui/FontManager.h"
#include "gui/TextLineNode.h"
#include "platform/FileUtils.h"

using namespace rimo;

namespace {

constexpr int kDefaultSize = 16;
constexpr size_t kLines = 4;
const cocos2d::Color3B kDefaultColor(0, 200, 0);
data::ProjectData* s_project = nullptr;
std::vector<TextLineNode*> s_lines;

const char* const kSeeds[] = {
    "a\\S[12]b\\S[]c",
    "\\S[+4]x\\S[-2]y\n\\S[+1]z",
    "\\S[512]\xe6\xbc\xa2\xe5\xad\x97\\S[0]q\\S[-9999]r\\S[+2147483647]s",
    "\\C[#f00]r\\C[#FF8000]o\\C[]d",
    "\\C[300,-1,x]g\\C[10,20,30,40]k\\C[1,2]m\n\\C[#12]a",
    "\\\\S[2]\\S[+4\\C[#fff",
    "0123\\S[8]456789\nABC\\S[32]DEFGHIJ",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    cocos2d::Director::getInstance()->setWinSize(cocos2d::Size(480.0f, 320.0f));
    cocos2d::FontAtlas::setPageSize(64);
    cocos2d::FileUtils::getInstance()->setSearchPaths(
        {std::string(RIMO_SOURCE_DIR) + "/resources/", fuzz::sampleFolder()});
    s_project = fuzz::newSampleProject();
    data::ProjectData::setCurrent(s_project);
    for (size_t i = 0; i < kLines; ++i) {
        TextLineNode* line =
            TextLineNode::create("", nullptr, 0, kDefaultSize, kDefaultColor, nullptr, nullptr);
        line->retain();
        s_lines.push_back(line);
    }
    if (fuzz::wantSeeds()) {
        int n = 0;
        for (const char* seed : kSeeds)
            fuzz::writeSeed("markup-" + std::to_string(n++), seed);
    }
    fuzz::drainPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The sample's TrueType font (1) or its image font (2).
    data::FontData* font = s_project->getFontData(1 + static_cast<int>(size % 2));
    const std::vector<std::string> lines = data::ProjectData::stringSplit(fuzz::textOf(bytes, size), '\n');
    int current = kDefaultSize;
    cocos2d::Color3B color = kDefaultColor;
    for (size_t i = 0; i < lines.size() && i < s_lines.size(); ++i) {
        TextLineNode* line = s_lines[i];
        line->init(lines[i], font, static_cast<int>(i) - 1, kDefaultSize, kDefaultColor, &current, &color);
        if (current < 0 || current > TextLineNode::kMaxTextSize) {
            std::fprintf(stderr, "a line left the size at %d\n", current);
            std::abort();
        }
        std::u32string chars;
        cocos2d::StringUtils::UTF8ToUTF32(lines[i], chars);
        if (static_cast<size_t>(line->getChildrenCount()) > chars.size()) {
            std::fprintf(stderr, "%zd labels for %zu characters\n", line->getChildrenCount(), chars.size());
            std::abort();
        }
        for (cocos2d::Node* child : line->getChildren()) {
            const auto* label = static_cast<cocos2d::Label*>(child);
            if (label->getTTFConfig().fontSize > TextLineNode::kMaxTextSize) {
                std::fprintf(stderr, "a label at %g px\n", static_cast<double>(label->getTTFConfig().fontSize));
                std::abort();
            }
        }
    }
    fuzz::drainPool();
    return 0;
}
