// The procedural surface pictures repeat over the track and the blocks: they must tile without a
// visible seam, and carry detail (not one flat grey).
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "content/look/Textures.h"

namespace {

TEST(Textures, TileWithoutASeamAndCarryDetail) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Texture> (*make)();
        bool repeats = true;  // false: a whole page on one face, never repeated
    } cases[] = {{"planks", content::textures::Planks},       {"wood", content::textures::WoodGrain},
                 {"paper", content::textures::Paper},         {"lined", content::textures::LinedPaper},
                 {"kraft", content::textures::Kraft},         {"newsprint", content::textures::Newsprint, false},
                 {"cardboard", content::textures::Cardboard}, {"foam", content::textures::Foam},
                 {"concrete", content::textures::Concrete},   {"tiles", content::textures::Tiles},
                 {"forest floor", content::textures::ForestFloor}};
    for (const Case& c : cases) {
        auto tex = c.make();
        ASSERT_NE(tex, nullptr) << c.name;
        EXPECT_EQ(tex, c.make()) << c.name << " is made once";
        EXPECT_EQ(tex->m_wrap, engine::WrapMode::Repeat) << c.name;
        const int w = tex->Width(), h = tex->Height();
        auto grey = [&](int x, int y) { return static_cast<int>(tex->GetPixel(x, y).r); };
        // Across the wrap, neighbours differ no more than neighbours inside the picture do.
        double inside = 0, wrapX = 0, wrapY = 0;
        int lo = 255, hi = 0;
        double sum = 0;
        int count = 0;
        for (int i = 0; i < h; ++i) {
            inside += std::abs(grey(w / 4 - 1, i) - grey(w / 4, i));  // a board edge in the planks, like the wrap
            wrapX += std::abs(grey(w - 1, i) - grey(0, i));
        }
        for (int i = 0; i < w; ++i) wrapY += std::abs(grey(i, h - 1) - grey(i, 0));
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7) {
                lo = std::min(lo, grey(x, y));
                hi = std::max(hi, grey(x, y));
                sum += grey(x, y);
                ++count;
            }
        if (c.repeats) {
            EXPECT_LE(wrapX, inside * 3 + h) << c.name;
            EXPECT_LE(wrapY, inside * 3 + w) << c.name;
        }
        EXPECT_GT(hi - lo, 12) << c.name;
        EXPECT_GT(sum / count, 170) << c.name << " stays light: the material's colour tints it";
    }
}

}  // namespace
