// The one picture type: dirty rectangles and versions that uploads and paint readers rely on, whole-image
// swaps, and sprites' texel regions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"

using namespace engine;

TEST(Texture, DirtyRectangleGrowsToCoverEveryChangeAndIsClippedToTheImage) {
    Texture t(16, 8);
    // A new texture starts out wholly dirty, so without this clear the rectangle would stay at the
    // full 16x8 and the growth below could not be seen.
    t.ClearDirty();
    EXPECT_TRUE(t.DirtyRect().Empty());
    t.SetPixel(2, 3, {255, 0, 0, 255});
    t.SetPixel(10, 1, {0, 255, 0, 255});
    // The fields are x, y, width and height, not corners: texels (2,3) and (10,1) span x 2 to 10
    // and y 1 to 3, hence 9 by 3.
    EXPECT_EQ(t.DirtyRect(), (PixelRect{2, 1, 9, 3}));
    t.SetPixel(-1, 0, {1, 1, 1, 1});  // outside: no change, no growth
    t.SetPixel(16, 0, {1, 1, 1, 1});
    EXPECT_EQ(t.DirtyRect(), (PixelRect{2, 1, 9, 3}));

    // A block that hangs over the right edge is copied in part, with the source rows strided by its width.
    t.ClearDirty();
    // Four texels wide, two rows, four bytes each. The red byte of source texel n is set to n + 1,
    // so a value read back tells which source texel landed there.
    std::vector<uint8_t> block(4 * 2 * 4);
    for (size_t i = 0; i < block.size(); i += 4) block[i] = static_cast<uint8_t>(i / 4 + 1);
    t.SetPixels({14, 6, 4, 2}, block.data());
    // Columns 14 to 17 are cut at width 16, leaving two; rows 6 and 7 just fit in the height of 8.
    EXPECT_EQ(t.DirtyRect(), (PixelRect{14, 6, 2, 2}));
    EXPECT_EQ(t.GetPixel(14, 6).r, 1);
    EXPECT_EQ(t.GetPixel(15, 6).r, 2);
    EXPECT_EQ(t.GetPixel(14, 7).r, 5);  // second source row starts at texel 4
    EXPECT_EQ(t.GetPixel(15, 7).r, 6);
}

TEST(Texture, ResizeStartsANewGenerationAndSizesBelowOnePixelAreRefused) {
    Texture t(4, 4);
    uint64_t g = t.Generation();
    t.Resize(8, 2, {9, 9, 9, 9});
    EXPECT_GT(t.Generation(), g);
    EXPECT_EQ(t.Data().size(), 8u * 2u * 4u);
    EXPECT_EQ(t.GetPixel(7, 1).g, 9);
    // Each dimension is tested at zero by itself, once through the constructor and once through
    // Resize.
    EXPECT_THROW(Texture(0, 4), std::invalid_argument);
    EXPECT_THROW(t.Resize(3, 0), std::invalid_argument);
}

TEST(Texture, DecodeRejectsBytesThatAreNotAnImage) {
    // Must exist before the decode so that the error is captured. The caller gets only a null
    // pointer; the label passed as second argument identifies the failed image in the log.
    LogCapture log;
    EXPECT_EQ(Texture::Decode("not a png", "junk"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "junk"));
}

TEST(Texture, VersionMovesOnEveryChangeAndOnlyThen) {
    Texture t(4, 4);
    uint64_t v = t.Version();
    t.SetPixel(9, 9, {1, 2, 3, 4});  // outside
    t.MarkDirty({5, 5, 2, 2});       // outside
    t.MarkDirty({1, 1, 0, 3});       // empty
    EXPECT_EQ(t.Version(), v);
    t.SetPixel(1, 1, {1, 2, 3, 4});
    EXPECT_GT(t.Version(), v);
    // Read again so that the next comparison tests SetPixels alone and not the SetPixel before it.
    v = t.Version();
    const uint8_t texel[4] = {9, 9, 9, 9};
    t.SetPixels({3, 3, 1, 1}, texel);
    EXPECT_GT(t.Version(), v);
    // The renderer's upload clears the rectangle but not the version a paint reader compares.
    v = t.Version();
    // The two writes alone would give {1, 1, 3, 3}. The whole image comes back because the
    // rectangle from construction was never cleared here.
    EXPECT_EQ(t.TakeDirty(), (PixelRect{0, 0, 4, 4}));
    EXPECT_TRUE(t.DirtyRect().Empty());
    EXPECT_EQ(t.Version(), v);
}

TEST(Texture, SwapPixelsTradesWholeImagesAndRefusesAnotherSize) {
    Texture t(2, 1, {10, 10, 10, 10});
    t.ClearDirty();
    std::vector<uint8_t> old = t.SwapPixels(std::vector<uint8_t>(8, 200));
    EXPECT_EQ(old, std::vector<uint8_t>(8, 10));
    EXPECT_EQ(t.GetPixel(1, 0).r, 200);
    EXPECT_EQ(t.DirtyRect(), (PixelRect{0, 0, 2, 1}));
    EXPECT_THROW(t.SwapPixels(std::vector<uint8_t>(4, 0)), std::invalid_argument);
    // The refused swap has to leave the image as it was: 200 is still the value from the
    // successful swap.
    EXPECT_EQ(t.GetPixel(0, 0).r, 200);
}

TEST(PixelRect, UnionCoversBothAndIgnoresEmpty) {
    struct Case {
        PixelRect a, b, expected;
    } cases[] = {
        {{}, {2, 3, 1, 1}, {2, 3, 1, 1}},
        {{2, 3, 1, 1}, {}, {2, 3, 1, 1}},
        {{2, 3, 1, 1}, {0, 5, 1, 0}, {2, 3, 1, 1}},  // zero height adds nothing
        {{0, 0, 2, 2}, {5, 1, 1, 4}, {0, 0, 6, 5}},
        {{1, 1, 8, 8}, {2, 2, 1, 1}, {1, 1, 8, 8}},
    };
    for (const Case& c : cases) {
        PixelRect r = c.a;
        // Union changes its left side in place, hence the copy. In the fourth case the right edge
        // is max(2, 5 + 1) = 6 and the bottom max(2, 1 + 4) = 5. If the zero-height rectangle
        // counted, it would pull x from 2 down to 0.
        r.Union(c.b);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Texture, ShapesAreCoveredInsideAndClearOutside) {
    auto circle = Texture::Circle(16, {255, 255, 255, 255}, "dot");
    EXPECT_EQ(circle->m_name, "dot");
    EXPECT_EQ(circle->GetPixel(8, 8).a, 255);
    EXPECT_EQ(circle->GetPixel(0, 0).a, 0);
    EXPECT_EQ(circle->GetPixel(0, 0).r, 255);  // colour stays full where alpha fades
    auto rounded = Texture::RoundedRect(20, 10, 4.f);
    EXPECT_EQ(rounded->GetPixel(0, 0).a, 0);
    // Halfway down the left edge, row 5 lies below the top corner's four rounded rows, so it is
    // fully covered although column 0 is the outermost.
    EXPECT_EQ(rounded->GetPixel(0, 5).a, 255);
    // Unlike the constructor, which throws, Solid raises sizes below one to a single pixel.
    EXPECT_EQ(Texture::Solid(0, -3, {1, 2, 3, 4})->TexelCount(), 1u);
}

TEST(Sprite, RegionSizeAndTextureCoordinates) {
    auto tex = std::make_shared<Texture>(200, 100);
    struct Case {
        const char* name;
        std::shared_ptr<const Texture> texture;
        PixelRect rect;
        glm::vec2 size;
        glm::vec4 uv;
    } cases[] = {
        {"whole texture", tex, {}, {200, 100}, {0, 0, 1, 1}},
        {"a region", tex, {50, 25, 100, 50}, {100, 50}, {0.25f, 0.25f, 0.75f, 0.75f}},
        {"no texture", nullptr, {}, {0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Sprite::Create(c.texture);
        // Size and UV follow the rectangle set after creation, and an empty one means the whole
        // texture. For the region, 50/200 and 25/100 give the 0.25 corner, 150/200 and 75/100 the
        // 0.75 one.
        s->rect = c.rect;
        EXPECT_EQ(s->Size(), c.size);
        EXPECT_EQ(s->UV(), c.uv);
        glm::vec2 mid = s->Uv({0.5f, 0.5f});
        EXPECT_FLOAT_EQ(mid.x, (c.uv.x + c.uv.z) * 0.5f);
        EXPECT_FLOAT_EQ(mid.y, (c.uv.y + c.uv.w) * 0.5f);
    }
}
