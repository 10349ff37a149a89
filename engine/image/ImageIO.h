#pragma once
// PNG/JPEG decoding and PNG writing (stb). Images here are top row first, as in files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
};

bool DecodeImage(const std::string& bytes, ImageData& out);
// Empty when the whole file was written; else one line saying why (the partial file is removed).
std::string WritePng(const std::filesystem::path& path, const ImageData& image);
void FlipRows(ImageData& image);

}  // namespace engine
