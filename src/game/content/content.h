#pragma once
// The asset files under assets/: where they are found, and reading them into
// Content. Start-up reads them once; a bad file is an AssetError naming the
// file, the member and why, and the game does not start.
//
// Where the assets are, first found wins: the folder given (--assets), the
// FS_ASSETS_DIR environment variable, share/fortune-stride/assets next to the
// installed program, then the source tree's assets/ the build was made from.
#include <filesystem>
#include <optional>
#include <string>

#include "game/content/art.h"
#include "game/content/asset_reader.h"

namespace content {

/// The asset folder to read, by the search order above; `given` is the command line's choice.
std::filesystem::path findAssets(const std::optional<std::string>& given);

/// Reads and checks every asset file in `dir`; throws AssetError for the first bad one.
Content load(const std::filesystem::path& dir);

/// Reads the assets in `dir` as the ones the game runs with; throws AssetError. For start-up, before
/// anything has read shipped().
void useAssets(const std::filesystem::path& dir);
/// The assets the game runs with: those of useAssets, else (tests, tools) read from findAssets({}) on first
/// use.
const Content& shipped();

} // namespace content
