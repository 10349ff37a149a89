/*
 * Paints on small textured squares and checks the texels, the per-channel counts and the undo
 * states that result. A PaintableTexture turns a world-space sphere into changed texels, a
 * ChannelCounter on the same object keeps its counts in step with them, and a HitBetweenPainter
 * drives a SphereBrush along a segment once frames run. The expected values come from a second,
 * slower route: the distance of each texel centre worked out here, or a full CountChannels over
 * the texture. Direct PaintSphere calls act at once, while the painter needs a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/paint/Painter.h"
#include "engine/render/MeshFilter.h"

using namespace engine;

namespace {

// With a square 4 units wide, a texel is 4 / 64 = 0.0625 units across, so an unscaled dab of
// radius 1 on the surface covers about 804 texels.
constexpr int SIZE = 64;

// A 4 × 4 square in the x/y plane whose UV square maps straight onto it: texel (x, y) sits at
// local (-2 + 4 (x + 0.5) / SIZE, -2 + 4 (y + 0.5) / SIZE, 0).
std::shared_ptr<Mesh> Square() {
    auto m = std::make_shared<Mesh>();
    m->m_positions = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    m->m_uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles are wound so that the cross product of their edges points towards -z, the
    // side on which the painter tests place the start of their segment.
    m->m_triangles = {0, 2, 1, 0, 3, 2};
    m->RecalculateBounds();
    return m;
}

// The half texel leads to the centre, not the corner: texel 0 lies at -2 + 4 * 0.5 / 64 =
// -1.96875.
glm::vec3 TexelLocal(int x, int y) { return {-2.f + 4.f * (x + 0.5f) / SIZE, -2.f + 4.f * (y + 0.5f) / SIZE, 0.f}; }

struct PaintScene : ::testing::Test {
    Runtime rt;
    // Makes one paintable object with its own fresh mesh and a counter at threshold 0.5. The
    // texture size is set before anything is painted or counted.
    SceneObject* Sheet(const std::string& name, glm::vec3 pos = {}) {
        SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Square());
        auto* tex = o->AddComponent<PaintableTexture>();
        tex->m_width = tex->m_height = SIZE;
        o->AddComponent<ChannelCounter>()->SetThreshold(0.5f);
        return o;
    }
    // Points at the texel's bytes in the order red, green, blue, alpha; the tests index them as 0
    // to 3.
    static const uint8_t* At(const PaintableTexture& t, int x, int y) { return t.Texture().Texel(x, y); }
};

TEST_F(PaintScene, DabPaintsExactlyTheTexelsWithinTheRadiusUnderAnyTransform) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
        glm::vec3 localCenter;
        float radius;
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1.f},
        {"moved, turned, scaled", {5, 1, -3}, {30, 60, 10}, {2, 2, 2}, {0.5f, -0.25f, 0}, 2.f},
        {"stretched", {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, {-1, 0.5f, 0}, 1.f},
        {"centre off the surface", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1.5f, 1.5f, 0.6f}, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Sheet("Sheet");
        Transform& t = o->GetTransform();
        t.SetPosition(c.position);
        t.SetEulerAngles(c.euler);
        t.SetLocalScale(c.scale);
        auto* tex = o->GetComponent<PaintableTexture>();
        auto* counter = o->GetComponent<ChannelCounter>();
        // The centre is given in local space but the radius is in world units. In the second case
        // a scale of 2 makes a radius of 2 cover a local radius of 1; in the stretched case the
        // dab reaches 0.5 local units along x and 1 along y.
        glm::vec3 center = t.TransformPoint(c.localCenter);
        // Takes away the dirty area left from creating the texture, so that the next TakeDirty
        // holds this dab alone.
        tex->MutableTexture().TakeDirty();

        size_t changed = tex->PaintSphere(center, c.radius, {1, 0, 0, 1});
        size_t expected = 0;
        PixelRect dirty = tex->MutableTexture().TakeDirty();
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                float d = glm::length(t.TransformPoint(TexelLocal(x, y)) - center);
                if (std::abs(d - c.radius) < 1e-3f) continue;  // too close to the rim to call
                bool inside = d < c.radius;
                expected += inside;
                const uint8_t* p = At(*tex, x, y);
                // Tests both directions at once: a texel inside must be full red and opaque, and
                // one outside must not be.
                ASSERT_EQ(p[0] == 255 && p[3] == 255, inside) << x << "," << y;
                if (inside) {
                    // A painted texel outside the dirty rectangle would be missed by an upload
                    // limited to that rectangle. The rectangle itself may be larger than the dab.
                    ASSERT_TRUE(x >= dirty.x && x < dirty.x + dirty.width && y >= dirty.y && y < dirty.y + dirty.height);
                }
            }
        EXPECT_GT(expected, 0u);
        // Texels skipped as too close to the rim may still have been painted, so the two numbers
        // can differ by a few.
        EXPECT_NEAR(static_cast<double>(changed), static_cast<double>(expected), 4.0);
        // The sheet starts empty and the colour is full red and opaque, so each changed texel
        // crosses the 0.5 threshold in red and alpha and in neither of the others.
        EXPECT_EQ(counter->RedCount(), static_cast<int64_t>(changed));
        EXPECT_EQ(counter->AlphaCount(), static_cast<int64_t>(changed));
        EXPECT_EQ(counter->GreenCount(), 0);
        EXPECT_EQ(counter->Total(), SIZE * SIZE);
        rt.DestroyImmediate(o);
    }
}

TEST_F(PaintScene, RepeatedDabOfTheSameOpaqueColourChangesNothing) {
    auto* tex = Sheet("Sheet")->GetComponent<PaintableTexture>();
    ASSERT_GT(tex->PaintSphere({0, 0, 0}, 0.5f, {0, 0, 1, 1}), 0u);
    // The version has to stay put when no byte changes, even though the second dab covers the same
    // texels.
    uint64_t version = tex->Texture().Version();
    EXPECT_EQ(tex->PaintSphere({0, 0, 0}, 0.5f, {0, 0, 1, 1}), 0u);
    EXPECT_EQ(tex->Texture().Version(), version);  // nothing to upload
}

TEST_F(PaintScene, CountsAfterClearResetAndInitialColour) {
    SceneObject* o = Sheet("Sheet");
    auto* tex = o->GetComponent<PaintableTexture>();
    auto* counter = o->GetComponent<ChannelCounter>();
    tex->PaintSphere({0, 0, 0}, 1.f, {1, 0.2f, 0, 1});
    ASSERT_GT(counter->RedCount(), 0);

    tex->Clear();
    EXPECT_EQ(counter->RedCount(), 0);
    EXPECT_EQ(counter->AlphaCount(), 0);
    EXPECT_EQ(counter->AlphaRatio(), 0.f);

    // Reset zeroes the counts even over paint; a later clear recounts from the texture.
    tex->PaintSphere({0, 0, 0}, 1.f, {1, 0, 0, 1});
    counter->Reset();
    EXPECT_EQ(counter->RedCount(), 0);
    // Clear fills with m_initialColor, so after it all 4096 texels count as green and the red
    // paint underneath is gone.
    tex->m_initialColor = {0, 1, 0, 1};
    tex->Clear();
    EXPECT_EQ(counter->GreenCount(), SIZE * SIZE);
    EXPECT_FLOAT_EQ(counter->AlphaRatio(), 1.f);
    EXPECT_EQ(counter->RedCount(), 0);

    // With an initial texture the colour is laid over it by its alpha.
    auto initial = std::make_shared<Texture>(8, 8, Texture::Color32(200, 0, 0, 255));
    tex->m_initialTexture = initial;
    // Half-transparent blue over red 200 gives red 200 * 0.5 = 100 and blue 255 * 0.5 = 127.5,
    // about 128. Blue at 128 / 255 = 0.502 just passes the 0.5 threshold, while red at 0.39 does
    // not. Clear also takes over the 8 × 8 size, hence the total of 64.
    tex->m_initialColor = {0, 0, 1, 0.5f};
    tex->Clear();
    EXPECT_EQ(tex->Texture().Width(), 8);
    const uint8_t* p = At(*tex, 3, 3);
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(counter->Total(), 64);
    EXPECT_EQ(counter->BlueCount(), 64);
}

// Reset reads 0 over paint that stays; once painting goes on the counts follow the texture again
// instead of adding this dab's changes to the 0 (painting a red texel green would make red negative).
TEST_F(PaintScene, CountsFollowTheTextureAgainAfterAResetWithoutAClear) {
    SceneObject* o = Sheet("Sheet");
    auto* tex = o->GetComponent<PaintableTexture>();
    auto* counter = o->GetComponent<ChannelCounter>();
    tex->PaintSphere({0, 0, 0}, 1.f, {1, 0, 0, 1});
    counter->Reset();
    EXPECT_EQ(counter->Counts(), ChannelCounts{});
    // The green dab spans x from -0.1 to 1.1 and so replaces only part of the red disc. Both
    // channels then have texels to count, and the full recount below must agree.
    tex->PaintSphere({0.5f, 0, 0}, 0.6f, {0, 1, 0, 1});  // over part of the red
    EXPECT_GT(counter->RedCount(), 0);
    EXPECT_EQ(counter->Counts(), CountChannels(tex->Texture(), counter->Threshold()));
}

TEST_F(PaintScene, IncrementalCountsMatchAFullRecount) {
    SceneObject* o = Sheet("Sheet");
    auto* tex = o->GetComponent<PaintableTexture>();
    auto* low = o->GetComponent<ChannelCounter>();
    low->SetThreshold(0.3f);
    // Two counters watch one texture with different thresholds, so a blended texel may count for
    // one and not for the other.
    auto* high = o->AddComponent<ChannelCounter>();
    high->SetThreshold(0.8f);
    // A fixed seed repeats the same dabs on each run, so a failing dab number can be found again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (int i = 0; i < 200; ++i) {
        // Centres range to 2.5 on a square that ends at 2, so some dabs hang over the edge. Two of
        // three colours are see-through, which moves texels across the thresholds in both
        // directions.
        glm::vec3 center(unit(rng) * 5 - 2.5f, unit(rng) * 5 - 2.5f, unit(rng) * 0.4f - 0.2f);
        glm::vec4 color(unit(rng), unit(rng), unit(rng), i % 3 == 0 ? 1.f : unit(rng));
        // Every other dab soft-edged: its rim texels each take their own alpha.
        tex->PaintSphere(center, 0.2f + unit(rng), color, i % 2 ? unit(rng) : 0.f);
        if (i == 100) tex->Clear();
        for (ChannelCounter* c : {low, high}) {
            ChannelCounts full = CountChannels(tex->Texture(), c->Threshold());
            // Stops at the first difference, because counts kept by adding changes would carry an
            // error on into each later dab.
            ASSERT_EQ(c->Counts(), full) << "dab " << i << " threshold " << c->Threshold();
        }
    }
}

TEST_F(PaintScene, StrokesSaveUndoStatesThatCanBeDropped) {
    SceneObject* o = Sheet("Sheet");
    auto* tex = o->GetComponent<PaintableTexture>();
    auto* counter = o->GetComponent<ChannelCounter>();
    tex->m_undoLimit = 2;
    // BeginStroke keeps the texture as it was before the stroke. With a limit of 2, stroke 1 saves
    // the empty texture, stroke 2 the result of 1, and stroke 3 the result of 2 while dropping the
    // empty one. Two undos therefore end at the result of stroke 1.
    auto stroke = [&](uint64_t id, glm::vec3 at) {
        tex->BeginStroke(id);
        tex->PaintSphere(at, 0.5f, {1, 0, 0, 1});
    };
    stroke(1, {-1, 0, 0});
    int64_t afterFirst = counter->RedCount();
    stroke(2, {1, 0, 0});
    stroke(2, {1, 1, 0});  // same stroke: no new state
    stroke(3, {0, -1, 0});
    int64_t afterThird = counter->RedCount();

    ASSERT_TRUE(tex->Undo());
    ASSERT_TRUE(tex->Undo());
    EXPECT_EQ(counter->RedCount(), afterFirst);
    EXPECT_FALSE(tex->Undo());  // the limit dropped the oldest state (the empty texture)
    ASSERT_TRUE(tex->Redo());
    ASSERT_TRUE(tex->Redo());
    EXPECT_EQ(counter->RedCount(), afterThird);

    tex->Clear();
    // Dropping the states removes both directions of history but leaves the texture as Clear made
    // it.
    tex->ClearStates();
    EXPECT_FALSE(tex->CanUndo());
    EXPECT_FALSE(tex->CanRedo());
    EXPECT_EQ(counter->RedCount(), 0);
}

TEST_F(PaintScene, HitBetweenPainterPaintsTheNearestHitWhileEnabled) {
    // The near sheet ends at x = 2 and the one beside it starts at 4.2 - 2 = 2.2. A dab of radius
    // 0.5 at x = 0 stays clear of that gap; at x = 1.9 it reaches 2.4 and crosses it.
    SceneObject* near = Sheet("Near", {0, 0, 0});
    SceneObject* far = Sheet("Far", {0, 0, 3});
    SceneObject* beside = Sheet("Beside", {4.2f, 0, 0});  // within reach of a dab at the near sheet's edge
    SceneObject* torch = rt.CreateObject("Torch");
    SceneObject* a = rt.CreateObject("A", &torch->GetTransform());
    SceneObject* b = rt.CreateObject("B", &torch->GetTransform());
    // The segment runs from z = -1 to z = 5 and so crosses the near sheet at 0 and the far one at
    // 3. Its ends are children of the torch, so moving the torch moves the whole segment.
    a->GetTransform().SetLocalPosition({0, 0, -1});
    b->GetTransform().SetLocalPosition({0, 0, 5});
    auto* brush = torch->AddComponent<SphereBrush>();
    brush->SetRadius(0.5f);
    brush->SetColor({1, 0.5f, 0, 1});
    auto* painter = torch->AddComponent<HitBetweenPainter>();
    painter->m_start = &a->GetTransform();
    painter->m_end = &b->GetTransform();
    painter->m_brush = brush;
    painter->SetEnabled(false);
    auto red = [](SceneObject* o) { return o->GetComponent<ChannelCounter>()->RedCount(); };

    rt.RunFrames(2);
    EXPECT_EQ(red(near), 0);  // disabled: nothing

    painter->SetEnabled(true);
    rt.RunFrames(1);
    ASSERT_TRUE(painter->LastHit().has_value());
    EXPECT_NEAR(painter->LastHit()->z, 0.f, 1e-5f);
    EXPECT_GT(red(near), 0);
    EXPECT_EQ(red(far), 0);
    EXPECT_EQ(red(beside), 0);
    // Nothing here calls BeginStroke, so the saved state must come from the painter itself.
    EXPECT_TRUE(near->GetComponent<PaintableTexture>()->CanUndo());

    torch->GetTransform().SetPosition({1.9f, 0, 0});  // the sphere now reaches across the gap
    rt.RunFrames(1);
    EXPECT_GT(red(beside), 0);

    torch->GetTransform().SetPosition({10, 0, 0});  // the segment misses every sheet
    int64_t before = red(near);
    rt.RunFrames(1);
    // A miss has to empty LastHit as well as paint nothing; otherwise the old point would pass for
    // a current hit.
    EXPECT_FALSE(painter->LastHit().has_value());
    EXPECT_EQ(red(near), before);

    near->SetLayer(3);
    // Each bit of the mask stands for a layer. With bit 3 cleared the segment passes through the
    // near sheet and the first hit is at z = 3.
    painter->m_layers = ~(1u << 3);
    torch->GetTransform().SetPosition({0, 0, 0});
    rt.RunFrames(1);
    EXPECT_NEAR(painter->LastHit()->z, 3.f, 1e-5f);  // the near sheet's layer is left out
    EXPECT_GT(red(far), 0);
}

}  // namespace

// A soft-edged brush is whole inside and eases to nothing at its rim, texel by texel: no step a
// second stroke could trace as a seam. One dab of a hard brush (the default) is whole to the rim.
TEST_F(PaintScene, SoftEdgedBrushFadesSmoothlyToItsRim) {
    SceneObject* sheet = Sheet("Sheet");
    SceneObject* torch = rt.CreateObject("Torch");
    SceneObject* a = rt.CreateObject("A", &torch->GetTransform());
    SceneObject* b = rt.CreateObject("B", &torch->GetTransform());
    a->GetTransform().SetLocalPosition({0, 0, -1});
    b->GetTransform().SetLocalPosition({0, 0, 1});
    auto* brush = torch->AddComponent<SphereBrush>();
    brush->SetRadius(1.f);
    brush->SetColor({1, 1, 1, 0.9f});
    auto* painter = torch->AddComponent<HitBetweenPainter>();
    painter->m_start = &a->GetTransform();
    painter->m_end = &b->GetTransform();
    painter->m_brush = brush;
    const auto& paint = *sheet->GetComponent<PaintableTexture>();
    // Turns a position along x into a texel column: 0.85 gives 2.85 * 16 = 45.6, column 45.
    auto column = [](float x) { return static_cast<int>((x + 2.f) / 4.f * SIZE); };
    auto alphaAt = [&](float x) { return At(paint, column(x), SIZE / 2)[3]; };
    struct Case {
        float soft;
        // The full alpha is 0.9 * 255, about 230. With soft 0.3 the fade runs from 0.7 to 1, so
        // 0.85 is half way and gives 115. With soft 0.5, 0.3 of the fade is left there; 3 * 0.09 -
        // 2 * 0.027 = 0.216 of 230 is about 50, where a straight ramp would give 69.
        int middle, rim;  // alpha at 0.1 and at 0.85 from the hit point, along +x
    } cases[] = {{0.f, 230, 230}, {0.3f, 230, 115}, {0.5f, 230, 50}};
    for (const Case& c : cases) {
        sheet->GetComponent<PaintableTexture>()->Clear();
        brush->SetSoftEdge(c.soft);
        // The painter is on for one frame per case, after a Clear. More frames would lay
        // see-through paint over itself and raise the alpha.
        painter->SetEnabled(true);
        rt.RunFrames(1);
        painter->SetEnabled(false);
        EXPECT_NEAR(alphaAt(0.1f), c.middle, 2) << "soft " << c.soft;
        EXPECT_NEAR(alphaAt(0.85f), c.rim, 8) << "soft " << c.soft;
        if (c.soft < 0.5f) continue;
        // Outwards from the whole part the alpha only falls, a little per texel, to nothing.
        int largestStep = 0;
        for (int x = column(0.4f); x < column(1.05f); ++x) {
            const int here = At(paint, x, SIZE / 2)[3], next = At(paint, x + 1, SIZE / 2)[3];
            EXPECT_LE(next, here) << "texel " << x;
            largestStep = std::max(largestStep, here - next);
        }
        // The fade is 8 texels wide, so an even fall would be about 29 per texel and the steepest
        // part of the curve about 43. A limit of 60 leaves room for that but not for a hard step.
        EXPECT_LT(largestStep, 60) << "a step in the rim";
        EXPECT_LE(alphaAt(0.99f), 6) << "the rim fades to nothing";
    }
brush->SetSoftEdge(5.f);
    EXPECT_FLOAT_EQ(brush->SoftEdge(), 0.9f) << "some of the radius stays whole";
}
