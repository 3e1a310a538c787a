#pragma once
// A scratch folder for one fuzz target's files: in memory (/dev/shm) when the
// machine has it, so that the profile's synchronous writes cost nothing.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzing {

inline std::filesystem::path scratchFolder(const char* name) {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = (base / (std::string("fortune-stride-") + name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

/// Empties a folder, keeping the folder.
inline void clearFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
}

} // namespace fuzzing
