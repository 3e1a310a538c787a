#pragma once
// ProgramCache: linked GL programs kept on disk as the driver's own binaries,
// so that a later start loads them instead of running the GLSL compiler. On
// Mesa's software GL the compiler alone costs several megabytes that stay for
// the whole run, and tens of milliseconds of start-up.
//
// A stored binary is used only when it was made by the same driver from the
// same sources; one that is stale, damaged or refused by the driver is simply
// compiled again and replaced. Files are written whole (temporary file, then
// rename), so a crash mid-write never leaves a half file. Needs a current GL
// context.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform::sdl {

class ProgramCache {
public:
    /// Keeps binaries in `dir` (made when first needed); an empty path turns the cache off.
    explicit ProgramCache(std::filesystem::path dir);

    /// A linked program for these sources, from the cache when its binary still loads; 0 with `error` set when
    /// the sources do not compile or link.
    unsigned program(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
                     std::string& error);

    /// Programs of this cache loaded from disk and compiled from source, so far.
    int loaded() const { return loaded_; }
    int compiled() const { return compiled_; }

private:
    std::filesystem::path fileOf(const std::string& name) const;
    unsigned load(const std::string& name, std::uint64_t key);
    void store(const std::string& name, std::uint64_t key, unsigned program);

    std::filesystem::path dir_;
    bool usable_ = false; // the driver can hand out and take back program binaries
    std::string driver_;  // vendor, renderer and version: a binary is only good for the driver that made it
    int loaded_ = 0;
    int compiled_ = 0;
};

} // namespace platform::sdl
