#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ImageData.h"

namespace pulp {

// Decodes PNG or JPEG bytes into RGBA. The size is read from the header first and anything wider or taller
// than maxSide is refused before the decoder allocates a pixel. Returns null and sets `error` (one line)
// on failure. Needs no display: surface loading works without SDL's video system.
ImagePtr decodeImage(std::string_view bytes, int maxSide, std::string& error);

// Reads a PNG (or JPEG) file from disk and decodes it as decodeImage does.
ImagePtr loadImageFile(const std::filesystem::path& path, int maxSide, std::string& error);

}  // namespace pulp
