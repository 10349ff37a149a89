#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextRasterizer.h"

using engine::ImageData;
using engine::TextRasterizer;

namespace {

int Coverage(const ImageData& img) {
    int covered = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) covered += img.rgba[i] > 64;
    return covered;
}

ImageData Raster(const std::string& text, int px = 32) {
    ImageData img;
    EXPECT_TRUE(TextRasterizer::Shared().Rasterize(text, px, false, false, img)) << text;
    return img;
}

// A font without a script draws the same missing-glyph box for every character, so each name is
// drawn twice, once per character order: real glyphs make the two images differ.
TEST(TextRasterizer, NamesInEastAsianScriptsRasteriseToRealGlyphs) {
    ASSERT_TRUE(TextRasterizer::Shared().Available());
    struct Case {
        std::string text, swapped;
    };
    const std::vector<Case> cases = {
        {"さくら", "らくさ"},   // Japanese kana
        {"ハルト", "トルハ"},   // katakana
        {"李明", "明李"},       // Chinese
        {"민준", "준민"},       // Korean
    };
    for (const Case& c : cases) {
        ImageData a = Raster(c.text), b = Raster(c.swapped);
        EXPECT_GT(Coverage(a), 60) << c.text;
        EXPECT_NE(a.rgba, b.rgba) << c.text << " looks like missing-glyph boxes";
    }
}

TEST(TextRasterizer, MixedScriptsShareOneLineAndMeasureWhatIsDrawn) {
    ImageData latin = Raster("Yuki ");
    ImageData kana = Raster("ゆき");
    ImageData mixed = Raster("Yuki ゆき");
    EXPECT_EQ(mixed.width, latin.width + kana.width);
    EXPECT_GE(mixed.height, latin.height);
    EXPECT_EQ(TextRasterizer::Shared().Measure("Yuki ゆき", 32, false).x, mixed.width);
    EXPECT_NEAR(Coverage(mixed), Coverage(latin) + Coverage(kana), Coverage(mixed) / 10);
}

TEST(TextRasterizer, MalformedUtf8StillRasterises) {
    ImageData img = Raster(std::string("ab\xE3\x81", 4));
    EXPECT_GT(img.width, 0);
}

}  // namespace

// Titles come out in the display face: other glyph shapes and widths than the body font, and a
// face of their own in the measurer, so best fit sizes a title by the font that draws it.
TEST(TextRasterizer, TheDisplayFaceIsItsOwnFont) {
    using Face = engine::ui::FontFace;
    TextRasterizer& fonts = TextRasterizer::Shared();
    ASSERT_TRUE(fonts.Available());
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        ImageData body, display;
        ASSERT_TRUE(fonts.Rasterize("LEVEL COMPLETE", 48, bold, false, body, Face::Body));
        ASSERT_TRUE(fonts.Rasterize("LEVEL COMPLETE", 48, bold, false, display, Face::Display));
        EXPECT_GT(Coverage(display), 200);
        EXPECT_NE(body.width, display.width);
        EXPECT_EQ(fonts.Measure("LEVEL COMPLETE", 48, bold, false, Face::Display).x, display.width);
    }
    ImageData regular, heavy;
    ASSERT_TRUE(fonts.Rasterize("EMBER", 64, false, false, regular, Face::Display));
    ASSERT_TRUE(fonts.Rasterize("EMBER", 64, true, false, heavy, Face::Display));
    EXPECT_GT(Coverage(heavy), Coverage(regular)) << "bold titles take the heavier cut";
}
