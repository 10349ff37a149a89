#pragma once
// Which font family draws a label: the body font for reading, the display font for titles.
#include <cstdint>

namespace engine::ui {

enum class FontFace : uint8_t { Body, Display };

}  // namespace engine::ui
