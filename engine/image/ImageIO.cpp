#include "engine/image/ImageIO.h"

#include <algorithm>

#include "engine/core/FileWrite.h"

// The one place the stb implementations are compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool DecodeImage(const std::string& bytes, ImageData& out) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the source holds, so the size copied below does not
    // depend on n. On failure `out` keeps its old contents.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w, out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

std::string WritePng(const std::filesystem::path& path, const ImageData& image) {
    if (image.width <= 0 || image.height <= 0) return path.string() + ": an empty picture";
    // Encoded in memory, then written through a checked write: stb's own file output ignores a
    // failed write or close and would leave a short file behind as if written.
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &size);
    if (!png) return path.string() + ": the picture could not be encoded";
    std::string error = WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png), static_cast<size_t>(size)));
    STBIW_FREE(png);
    return error;
}

void FlipRows(ImageData& image) {
    size_t row = static_cast<size_t>(image.width) * 4;
    // Stops at the middle: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + static_cast<long>(y * row), image.rgba.begin() + static_cast<long>((y + 1) * row),
                         image.rgba.begin() + static_cast<long>((image.height - 1 - y) * row));
}

}  // namespace engine
