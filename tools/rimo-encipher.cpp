// rimo-encipher: writes an enciphered copy of a game project.
//
// Every file of the project is copied enciphered under the resource key, except the files the player
// opens by path instead of reading them (movies, native plugins), which are copied as they are; an
// "info.json" holding the key is written beside "data/project.json".
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "resource/ResourceCipher.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage =
    "usage: rimo-encipher [--key TEXT] PROJECT_FOLDER OUTPUT_FOLDER\n"
    "Copies the project to OUTPUT_FOLDER with its files enciphered and writes the \"info.json\" that holds\n"
    "the resource key beside \"data/project.json\". Without --key a random 32-character key is made.\n"
    "Movies and native plugins are copied as they are.\n";

// Files the player hands to other libraries by path: they must stay readable as stored.
const std::set<std::string> PlainExtensions = {".so",  ".dll", ".mp4",  ".m4v", ".mov", ".avi",
                                               ".wmv", ".mkv", ".webm", ".ogv", ".mpg", ".mpeg"};

// "Intro.MP4" gives ".mp4", so letter case doesn't matter in the lookup; a name without an
// extension gives "", which is not in the set, and the file is enciphered. The lambda takes
// unsigned char because std::tolower is undefined for most negative values.
std::string lowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool readFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A failed create_directories isn't reported by itself: opening the file then fails. The flush
// before returning brings out errors in writing buffered bytes, such as a full disk, while they
// can still be reported.
bool writeFile(const fs::path& path, const void* bytes, size_t size) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return bool(out.flush());
}

std::string randomKey() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // sizeof counts the closing NUL, so it is 63 for the 62 characters; the range includes both
    // ends, hence 0 to 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) - 2);
    std::string key;
    for (size_t i = 0; i < rimo::ResourceCipher::MaxKeyLength; ++i)
        key += alphabet[pick(device)];
    return key;
}

// True when inner is outer or lies inside it.
bool isWithin(const fs::path& inner, const fs::path& outer) {
    // Compares folder names one by one, not as text: /a/game2 isn't inside /a/game, though its
    // text starts the same. Both paths must be absolute and resolved, as main makes them, since
    // ".." is compared like any other name.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue; // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "rimo-encipher: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string key;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A --key with nothing after it falls through to the '-' branch and gets the usage.
        if (arg == "--key" && i + 1 < argc) {
            key = argv[++i];
            // An empty key must be refused here: further down, an empty key means that none was
            // given and is replaced by a random one.
            if (key.empty() || key.size() > rimo::ResourceCipher::MaxKeyLength)
                return fail("the key must have 1 to 32 characters");
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fputs(Usage, stderr);
            return 2;
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }

    std::error_code ec;
    const fs::path input = fs::weakly_canonical(fs::absolute(folders[0]), ec);
    if (ec || !fs::is_directory(input)) return fail("no project folder " + folders[0]);
    // weakly_canonical also takes a path whose last folders don't exist yet, so the output folder
    // need not be made beforehand.
    const fs::path output = fs::weakly_canonical(fs::absolute(folders[1]), ec);
    if (ec) return fail("bad output folder " + folders[1]);
    // With the output inside the project, the walk below could meet files it has just written.
    // With the project inside the output, a copy could land on a source: from /g/p to /g, the
    // project's file p/x goes to /g/p/x.
    if (isWithin(output, input) || isWithin(input, output))
        return fail("the output folder must lie outside the project folder");

    fs::path infoRelative;
    if (fs::is_regular_file(input / "data" / "project.json"))
        infoRelative = fs::path("data") / "info.json";
    else if (fs::is_regular_file(input / "project.json"))
        infoRelative = "info.json";
    else
        return fail("no data/project.json in " + input.string());

    if (key.empty()) key = randomKey();
    // The key and the info text are settled before the first write, so a key that can't be used
    // leaves no half-made copy.
    const std::string info = rimo::ResourceCipher::makeInfoJson(key);
    if (info.empty()) return fail("the key can't be enciphered");

    int enciphered = 0, copied = 0;
    for (fs::recursive_directory_iterator it(input, ec), end; it != end; it.increment(ec)) {
        if (ec) return fail("can't list " + input.string() + ": " + ec.message());
        // Folders are not copied as such: writeFile makes those a file needs, so an empty folder
        // is absent from the copy.
        if (!it->is_regular_file()) continue;
        const fs::path relative = fs::relative(it->path(), input);
        if (relative == infoRelative) continue; // replaced below
        std::vector<uint8_t> bytes;
        if (!readFile(it->path(), bytes)) return fail("can't read " + it->path().string());
        const bool keepPlain = PlainExtensions.count(lowerExtension(relative)) != 0;
        std::vector<uint8_t> stored;
        // keepPlain is tested first, so plain files never reach the cipher and stored stays empty
        // for them.
        if (!keepPlain && !rimo::ResourceCipher::encipherFile(key, bytes.data(), bytes.size(), stored))
            return fail("can't encipher " + it->path().string());
        const std::vector<uint8_t>& data = keepPlain ? bytes : stored;
        if (!writeFile(output / relative, data.data(), data.size()))
            return fail("can't write " + (output / relative).string());
        ++(keepPlain ? copied : enciphered);
    }
    // Written after the copy loop, so a run that fails on a file writes no info.json.
    if (!writeFile(output / infoRelative, info.data(), info.size()))
        return fail("can't write " + (output / infoRelative).string());
    std::printf("%d files enciphered, %d copied as they are, key in %s\n", enciphered, copied,
                (output / infoRelative).string().c_str());
    return 0;
}
