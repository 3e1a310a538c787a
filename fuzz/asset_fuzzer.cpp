// The asset files (assets/*.json): the first byte picks which of the shipped files the rest replaces,
// and the folder is read as start-up reads it. Any text is read or refused as a bad asset file that
// names the file and why; nothing else may escape the reader.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_folder.h"
#include "game/content/content.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFiles[] = {"palette.json", "items.json", "props.json", "character.json", "patches.json"};

// A copy of the shipped assets, made once; each input overwrites one file of it and puts it back after.
const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path d = fuzzing::scratchFolder("assets");
        for (const char* f : kFiles) fs::copy_file(content::findAssets({}) / f, d / f);
        return d;
    }();
    return dir;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) __builtin_trap();
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path file = folder() / kFiles[data[0] % std::size(kFiles)];
    static std::string shipped[std::size(kFiles)];
    std::string& original = shipped[data[0] % std::size(kFiles)];
    if (original.empty()) original = read(file);

    write(file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        content::load(folder());
    } catch (const content::AssetError& e) {
        if (e.file.empty() || e.why.empty()) __builtin_trap(); // a refusal names the file and says why
    }
    write(file, original);
    return 0;
}
