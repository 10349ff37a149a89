// The renderer drawing small scenes offscreen (EGL, no display server); skipped where no context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ShotSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/HeatHaze.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// A square picture, so the aspect is 1 and the centre lies at (32, 32).
constexpr int W = 64, H = 64;

struct RenderFixture : ::testing::Test {
    Runtime rt;
    // Set in SetUp. At and Count read its last image, so a test must call rt.Step() before them to
    // see its changes.
    ShotSystem* shot = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        ShotOptions options;
        options.size = {W, H};
        options.samples = 0;  // exact pixels
        std::string why;
        shot = ShotSystem::Open(rt, options, why);
        if (!shot) GTEST_SKIP() << "no offscreen OpenGL: " << why;
        shot->GetRenderer().SetQuality(Plain());
        SceneObject* cam = rt.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->m_clearColor = {0, 0, 0, 1};
    }

    // No multisampling and no passes: the exact pixels of the scene.
    static RenderQuality Plain() {
        RenderQuality q = *QualityFromSetting("off", "");
        q.msaaSamples = 0;
        return q;
    }

    // Unlit by default, so the given colour reaches the screen unshaded and can be compared
    // closely. The returned renderer leads to the object through Owner() and to its private
    // material through GetMaterial().
    MeshRenderer* Solid(std::shared_ptr<Mesh> mesh, glm::vec4 color, glm::vec3 pos, bool lit = false) {
        SceneObject* o = rt.CreateObject("solid");
        o->GetTransform().SetPosition(pos);
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        return o->AddComponent<MeshRenderer>(Material::Create(color, lit));
    }

    // Pixel with y counted from the bottom, like screen coordinates.
    glm::u8vec4 At(int x, int y) const {
        // Image rows are stored from the top, so y = 0 reads row 63, which starts at byte 63 * 64
        // * 4 = 16128. There is no range check: x must lie in 0 to W - 1 and y in 0 to H - 1.
        const ImageData& img = shot->LastImage();
        const uint8_t* p = &img.rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The upper bounds are exclusive; the defaults cover all 4096 pixels.
    template <class Pred>
    int Count(Pred pred, int x0 = 0, int y0 = 0, int x1 = W, int y1 = H) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
        return n;
    }
    static bool Red(glm::u8vec4 c) { return c.r > 200 && c.g < 60 && c.b < 60; }
    // The bytes are promoted to int before they are added, so the sum cannot wrap at 255. The
    // threshold ignores nearly black pixels.
    static bool Lit(glm::u8vec4 c) { return c.r + c.g + c.b > 30; }
};

}  // namespace

TEST_F(RenderFixture, DrawsWhereTheCameraProjectsAndNothingBehindIt) {
    Solid(shapes::Sphere(0.5f, 24, 16), {1, 0, 0, 1}, {1.f, 0.6f, 6.f});
    Solid(shapes::Box({1, 1, 1}), {0, 1, 0, 1}, {0.f, 0.f, -6.f});  // behind the camera
    rt.Step();
    glm::vec2 sum(0.f);
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Red(At(x, y))) sum += glm::vec2(x + 0.5f, y + 0.5f), ++n;
    ASSERT_GT(n, 10);
    glm::vec3 expected = camera->WorldToScreenPoint({1.f, 0.6f, 6.f}, {W, H});
    EXPECT_NEAR(sum.x / n, expected.x, 1.f);  // right of centre: +x is right
    EXPECT_NEAR(sum.y / n, expected.y, 1.f);  // above centre: +y is up
    EXPECT_GT(expected.x, W / 2.f);
    EXPECT_EQ(Count([](glm::u8vec4 c) { return c.g > 100; }), 0);
    EXPECT_EQ(shot->GetRenderer().Stats().meshes, 1);
    EXPECT_EQ(shot->GetRenderer().Stats().culled, 1) << "the box behind the camera is not even submitted";
}

// The box is 2 wide, so with its centre at the origin the camera sits inside and sees only inner
// faces, 1 away. Those are back faces: culled for a normal material, drawn for a double-sided one.
// A scale of -1 on one axis reverses the winding of every triangle, and the mirrored box must
// still show.
TEST_F(RenderFixture, BackFacesAreCulledAlsoUnderMirroringScale) {
    struct Case {
        const char* name;
        glm::vec3 scale;
        glm::vec3 pos;
        bool doubleSided;
        bool expectCentre;
    } cases[] = {
        {"plain box in front", {1, 1, 1}, {0, 0, 4}, false, true},
        {"mirrored box in front", {-1, 1, 1}, {0, 0, 4}, false, true},
        {"camera inside a box", {1, 1, 1}, {0, 0, 0}, false, false},
        {"inside a double-sided box", {1, 1, 1}, {0, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = Solid(shapes::Box({2, 2, 2}), {1, 0, 0, 1}, c.pos);
        r->GetTransform().SetLocalScale(c.scale);
        // GetMaterial gives this renderer its own copy, so the flag stays with this case.
        r->GetMaterial()->m_doubleSided = c.doubleSided;
        rt.Step();
        EXPECT_EQ(Red(At(W / 2, H / 2)), c.expectCentre) << c.name;
        // Removed at once, so the next case is drawn alone; r must not be used after this.
        rt.DestroyImmediate(&r->Owner());
    }
}

TEST_F(RenderFixture, DissolveAmountRemovesANoiseShareOfTheSurface) {
    MeshRenderer* r = Solid(shapes::Box({5, 5, 0.5f}), {1, 0, 0, 1}, {0, 0, 3});
    Material* m = r->GetMaterial();
    // The dissolve edge is black like the background, so Lit counts only the surface that is left.
    m->m_dissolveEdgeColor = {0, 0, 0, 1};
    int covered[3];
    float amounts[3] = {0.f, 0.5f, 1.f};
    for (int i = 0; i < 3; ++i) {
        m->SetFloat(Material::DISSOLVE_AMOUNT, amounts[i]);
        rt.Step();
        covered[i] = Count(Lit);
    }
    EXPECT_EQ(covered[0], W * H);  // the box fills the view
    // Noise does not remove exactly half at 0.5, so a wide band is accepted: more than 409 and
    // fewer than 3686 of 4096 pixels.
    EXPECT_GT(covered[1], W * H / 10);
    EXPECT_LT(covered[1], W * H * 9 / 10);
    EXPECT_EQ(covered[2], 0);
}

TEST_F(RenderFixture, TextureChangesReachTheScreenThroughTheDirtyRectangle) {
    auto tex = std::make_shared<Texture>(4, 4, Texture::Color32(0, 0, 255, 255));
    // Without blending between texels, each keeps a flat colour that can be tested near its edges.
    tex->m_filter = FilterMode::Point;
    MeshRenderer* r = Solid(shapes::Quad({4, 4}), {1, 1, 1, 1}, {0, 0, 2});
    r->GetMaterial()->m_texture = tex;
    rt.Step();
    EXPECT_EQ(Count([](glm::u8vec4 c) { return c.b > 200; }), W * H);
    // Drawing uploads the texture and empties the rectangle, so the next changes start a new one.
    EXPECT_TRUE(tex->DirtyRect().Empty());

    tex->SetPixel(0, 0, {255, 0, 0, 255});  // texel (0,0): v = 0 is the bottom row
    // A rectangle around both changes spans columns 0 to 3 and rows 0 to 2, so it also takes in
    // blue texels. The last two checks look at texel (3,3) outside it and texel (1,1) inside it:
    // both must stay blue.
    tex->SetPixel(3, 2, {255, 0, 0, 255});
    rt.Step();
    EXPECT_TRUE(Red(At(2, 2)));          // bottom left of the screen
    EXPECT_TRUE(Red(At(W - 3, H / 2 + 3)));
    EXPECT_FALSE(Red(At(W - 3, H - 3)));  // untouched texels stay
    EXPECT_FALSE(Red(At(W / 2 - 3, H / 2 - 3)));
}

TEST_F(RenderFixture, LitFacesFollowTheLightDirection) {
    MeshRenderer* r = Solid(shapes::Box({2, 2, 2}), {1, 1, 1, 1}, {0, 0, 4}, true);
    (void)r;
    SceneObject* sun = rt.CreateObject("sun");
    // Ambient light keeps the face from going black when the sun is behind it, so the comparison
    // below is about the directed part.
    sun->AddComponent<Light>()->m_ambientIntensity = 0.2f;
    // Draws a new frame on each call, since a turned light shows only after a step. The sum of
    // three channels runs from 0 to 765.
    auto brightness = [&] {
        rt.Step();
        glm::u8vec4 c = At(W / 2, H / 2);
        return c.r + c.g + c.b;
    };
    sun->GetTransform().SetRotation(LookRotation({0, 0, 1}));  // shines on the face we see
    int front = brightness();
    sun->GetTransform().SetRotation(LookRotation({0, 0, -1}));  // from behind the box
    int back = brightness();
    EXPECT_GT(front, back + 150);
}

TEST_F(RenderFixture, SkyGradientReplacesTheClearColourByViewHeight) {
    auto* sky = rt.CreateObject("sky")->AddComponent<SkyGradient>();
    sky->m_topColor = {0, 0, 1, 1};
    sky->m_horizonColor = {1, 1, 1, 1};
    sky->m_bottomColor = {0, 1, 0, 1};
    rt.Step();
    // The top and bottom rows look only part of the way up and down, so they are mixtures and are
    // tested by a margin between channels. The middle row lies just off the horizon, hence 230 and
    // not 255.
    glm::u8vec4 top = At(W / 2, H - 1), mid = At(W / 2, H / 2), bottom = At(W / 2, 0);
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_GT(mid.r, 230);
    EXPECT_GT(mid.b, 230);
    EXPECT_GT(bottom.g, bottom.r + 60);
}

// A metal surface shows the sky in its mirror direction: tilted up it takes the zenith's colour,
// tilted down the ground's; a plain surface in the same light takes neither.
TEST_F(RenderFixture, MetalMirrorsTheSkyByItsReflectionDirection) {
    auto* sky = rt.CreateObject("sky")->AddComponent<SkyGradient>();
    sky->m_topColor = {0.1f, 0.1f, 1, 1};
    sky->m_horizonColor = {0.6f, 0.6f, 0.6f, 1};
    sky->m_bottomColor = {0.1f, 1, 0.1f, 1};
    SceneObject* sun = rt.CreateObject("sun");
    sun->GetTransform().SetRotation(LookRotation({0, 0, 1}));
    sun->AddComponent<Light>()->m_ambientIntensity = 0.3f;
    MeshRenderer* plate = Solid(shapes::Quad({6, 6}), {0.8f, 0.8f, 0.8f, 1}, {0, 0, 3}, true);
    plate->GetMaterial()->SetFloat(Material::SMOOTHNESS, 0.f);
    auto blueOverGreen = [&](float metal, float tilt) {
        plate->GetMaterial()->SetFloat(Material::METALLIC, metal);
        plate->GetTransform().SetLocalEulerAngles({tilt, 0, 0});
        rt.Step();
        const glm::u8vec4 c = At(W / 2, H / 2);
        return static_cast<int>(c.b) - static_cast<int>(c.g);
    };
    // A positive tilt about x turns the face's normal up, so it mirrors the sky above the camera.
    const int metalUp = blueOverGreen(1.f, 30.f), metalDown = blueOverGreen(1.f, -30.f);
    const int plainUp = blueOverGreen(0.f, 30.f), plainDown = blueOverGreen(0.f, -30.f);
    EXPECT_GT(metalUp - metalDown, 120) << "up " << metalUp << ", down " << metalDown;
    EXPECT_GT(metalUp - metalDown, 3 * std::abs(plainUp - plainDown)) << "plain up " << plainUp << ", down " << plainDown;
}

// A picture repeated far more often than the screen has pixels: sampled at full size it breaks into
// noise; through its mip levels it reads as the average.
TEST_F(RenderFixture, TrilinearPicturesAverageOutWhenRepeatedFarOff) {
    auto stripes = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t g = (x + y) % 2 ? 255 : 0;
            stripes->SetPixel(x, y, {g, g, g, 255});
        }
    stripes->m_wrap = WrapMode::Repeat;
    MeshRenderer* r = Solid(shapes::Quad({4, 4}), {1, 1, 1, 1}, {0, 0, 4});
    r->GetMaterial()->m_texture = stripes;
    r->GetMaterial()->m_textureScale = {37.f, 37.f};
    auto spread = [&](FilterMode filter) {
        stripes->m_filter = filter;
        rt.Step();
        int lo = 255, hi = 0;
        for (int y = H / 2 - 8; y < H / 2 + 8; ++y)
            for (int x = W / 2 - 8; x < W / 2 + 8; ++x) lo = std::min<int>(lo, At(x, y).r), hi = std::max<int>(hi, At(x, y).r);
        return std::pair{lo, hi};
    };
    const auto [bilinearLo, bilinearHi] = spread(FilterMode::Bilinear);
    EXPECT_GT(bilinearHi - bilinearLo, 100) << "the case shows no aliasing to remove";
    const auto [lo, hi] = spread(FilterMode::Trilinear);
    EXPECT_LT(hi - lo, 40);
    EXPECT_NEAR((lo + hi) / 2, 128, 40);
}

TEST_F(RenderFixture, LinesAndSpritesAreDrawnInTheWorld) {
    auto* line = rt.CreateObject("line")->AddComponent<LineRenderer>();
    // The line runs past both sides of the view, so it must be red near the left and right edges
    // alike.
    line->m_positions = {{-5, 0, 5}, {5, 0, 5}};
    line->m_widthMultiplier = 0.6f;
    line->m_startColor = line->m_endColor = {1, 0, 0, 1};
    SceneObject* s = rt.CreateObject("sprite");
    s->GetTransform().SetPosition({0, 1.8f, 5});
    auto* sprite = s->AddComponent<SpriteRenderer>();
    sprite->m_sprite = Sprite::Create(std::make_shared<Texture>(100, 100, Texture::Color32(0, 255, 0, 255)));
    rt.Step();
    EXPECT_TRUE(Red(At(2, H / 2)));
    EXPECT_TRUE(Red(At(W - 3, H / 2)));
    // Eight pixels above the middle is outside the 0.6 wide strip, so the line has not spread over
    // the view.
    EXPECT_FALSE(Red(At(W / 2, H / 2 + 8)));
    glm::vec3 sp = camera->WorldToScreenPoint({0, 1.8f, 5}, {W, H});
    glm::u8vec4 c = At(static_cast<int>(sp.x), static_cast<int>(sp.y));
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 50);
}

namespace {
// The anchor also decides which part of the image sits there: with (0,0) its lower left corner
// touches the canvas corner, with (1,1) its upper right one.
ui::Image* UiImage(Runtime& rt, Transform& parent, glm::vec2 anchor, glm::vec2 size, glm::vec4 color) {
    SceneObject* o = rt.CreateObject("img", &parent);
    o->AddComponent<ui::RectTransform>()->Place(anchor, size);
    auto* img = o->AddComponent<ui::Image>();
    img->m_color = color;
    return img;
}
}  // namespace

TEST_F(RenderFixture, UiDrawsInSiblingOrderWithGroupAlphaAndText) {
    SceneObject* canvas = rt.CreateObject("canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    Transform& c = canvas->GetTransform();
    UiImage(rt, c, {0.f, 0.f}, {40, 40}, {1, 0, 0, 1});
    UiImage(rt, c, {0.f, 0.f}, {20, 20}, {0, 0, 1, 1});  // later sibling: on top
    ui::Image* faded = UiImage(rt, c, {1.f, 1.f}, {20, 20}, {1, 1, 1, 1});
    // Half-transparent white over black gives 255 * 0.5, about 128.
    faded->Owner().AddComponent<ui::CanvasGroup>()->m_alpha = 0.5f;
    rt.Step();
    // (5,5) lies in both images and shows the later one; (30,30) lies only in the larger, earlier
    // one.
    EXPECT_EQ(At(5, 5), glm::u8vec4(0, 0, 255, 255));
    EXPECT_TRUE(Red(At(30, 30)));
    glm::u8vec4 half = At(W - 5, H - 5);
    EXPECT_NEAR(half.r, 128, 3);

    // Text: a label draws its glyphs inside its rectangle and nowhere else.
    rt.DestroyImmediate(canvas);
    rt.Step();
    // The children went with the canvas. An empty picture here means that the pixels counted below
    // all come from the text.
    EXPECT_EQ(Count(Lit), 0);
    canvas = rt.CreateObject("canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    SceneObject* label = rt.CreateObject("label", &canvas->GetTransform());
    // Centred in 64 x 64, the label covers x 2 to 62 and y 20 to 44, the same bounds given to
    // Count below.
    label->AddComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {60, 24});
    auto* text = label->AddComponent<ui::Text>();
    text->m_text = "HI";
    text->m_fontSize = 18.f;
    rt.Step();
    int inside = Count([](glm::u8vec4 p) { return p.r > 180; }, 2, 20, 62, 44);
    EXPECT_GT(inside, 15);
    // All lit pixels less those inside the label leaves those outside, which must be none.
    EXPECT_EQ(Count(Lit) - Count(Lit, 2, 20, 62, 44), 0);
}

TEST_F(RenderFixture, UiPicturesGoThroughTheTextureCacheUprightAndPatched) {
    // Bottom row green, the rest blue: a UI image filling the screen must show green at the bottom.
    auto tex = std::make_shared<Texture>(4, 4, Texture::Color32(0, 0, 255, 255));
    tex->m_filter = FilterMode::Point;
    // Written before the first frame, so these go up with the whole texture and not as a patch.
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, 0, {0, 255, 0, 255});
    SceneObject* canvas = rt.CreateObject("canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    // Exactly the size of the screen, so each texel covers 16 x 16 pixels and (61,61) falls in
    // texel (3,3).
    ui::Image* img = UiImage(rt, canvas->GetTransform(), {0.5f, 0.5f}, {W, H}, {1, 1, 1, 1});
    img->m_sprite = Sprite::Create(tex);
    rt.Step();
    EXPECT_GT(At(W / 2, 2).g, 200);
    EXPECT_GT(At(W / 2, H - 3).b, 200);
    EXPECT_TRUE(tex->DirtyRect().Empty());

    tex->SetPixel(3, 3, {255, 0, 0, 255});  // top right texel, after the first upload
    rt.Step();
    EXPECT_TRUE(Red(At(W - 3, H - 3)));
    EXPECT_FALSE(Red(At(2, H - 3)));
}

// Over a red wall: an additive particle adds its green (the wall turns yellow), an alpha one covers it,
// and a particle behind the wall is hidden by its depth.
TEST_F(RenderFixture, ParticlesAddOrBlendOverTheSceneAndAreDepthTested) {
    Solid(shapes::Quad({3.f, 3.f}), {1, 0, 0, 1}, {0.f, 0.f, 6.f});
    // Each range has equal ends, so nothing is random: one particle of size 1.2 stays where it is
    // put. Starting is switched off and Emit adds it directly, and a life of 100 outlasts the
    // single step.
    auto particle = [&](glm::vec3 at, ParticleBlend blend, glm::vec4 color) {
        SceneObject* o = rt.CreateObject("fx");
        o->GetTransform().SetPosition(at);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->m_playOnStart = false;
        ps->m_blend = blend;
        ps->m_startSpeed = {0.f, 0.f};
        ps->m_startSize = {1.2f, 1.2f};
        ps->m_lifetime = {100.f, 100.f};
        ps->m_startColor = color;
        ps->m_texture = std::make_shared<Texture>(2, 2);  // flat, so the pixels are exact
        ps->Emit(1);
    };
    particle({-0.8f, 0.f, 5.f}, ParticleBlend::Additive, {0, 1, 0, 1});
    particle({0.8f, 0.f, 5.f}, ParticleBlend::Alpha, {0, 0, 1, 1});
    particle({0.f, 0.9f, 7.f}, ParticleBlend::Additive, {0, 1, 0, 1});  // behind the wall
    rt.Step();
    auto at = [&](glm::vec3 p) {
        glm::vec3 s = camera->WorldToScreenPoint(p, {W, H});
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The hidden particle spans y 0.3 to 1.5 at depth 7, which is about 0.26 to 1.29 when
    // projected onto the wall at depth 6. The sample at y = 1.2 is therefore in front of it, and
    // clear of the two nearer particles, which reach about 0.72 there.
    const glm::u8vec4 added = at({-0.8f, 0.f, 5.f}), covered = at({0.8f, 0.f, 5.f}), hidden = at({0.f, 1.2f, 6.f});
    EXPECT_GT(added.r, 200);
    EXPECT_GT(added.g, 200);
    EXPECT_LT(covered.r, 40);
    EXPECT_GT(covered.b, 200);
    EXPECT_TRUE(Red(hidden)) << int(hidden.r) << "," << int(hidden.g);
}

// The sun casts shadows: a floor lit from straight above is darker under a box hanging over it than
// beside it, and alike everywhere with shadows switched off; the box does not shadow itself.
TEST_F(RenderFixture, TheSunCastsShadowsWhereSomethingIsBetweenItAndTheSurface) {
    camera->GetTransform().SetPosition({0.f, 6.f, 0.f});
    camera->GetTransform().SetEulerAngles({90.f, 0.f, 0.f});  // looking straight down
    // Centred half its thickness below zero, so the floor's top is at y = 0, where the samples are
    // taken.
    Solid(shapes::Box({8.f, 0.1f, 8.f}), {1, 1, 1, 1}, {0.f, -0.05f, 0.f}, true);
    Solid(shapes::Box({1.f, 0.2f, 1.f}), {1, 0.2f, 0.2f, 1}, {1.5f, 1.5f, 0.f}, true);
    SceneObject* sun = rt.CreateObject("sun");
    sun->AddComponent<Light>()->m_ambientIntensity = 0.3f;
    // The small z keeps the direction from being parallel to the up axis, which would leave the
    // rotation's sideways axis undefined.
    sun->GetTransform().SetRotation(LookRotation({0, -1, 0.001f}));
    auto floorAt = [&](glm::vec3 p) {
        glm::vec3 s = camera->WorldToScreenPoint(p, {W, H});
        glm::u8vec4 c = At(static_cast<int>(s.x), static_cast<int>(s.y));
        return c.r + c.g + c.b;
    };
    rt.Step();
    // Under the box's inner edge (seen past it: from above the middle the raised box looks further
    // out) and well beside it.
    const int shaded = floorAt({1.15f, 0.f, 0.f}), open = floorAt({-1.5f, 0.f, 0.f});
    EXPECT_LT(shaded, open - 100);
    // Read before the next step replaces the picture, to compare the same spot with and without
    // shadows.
    const int boxTop = floorAt({1.5f, 1.6f, 0.f});
    // An extent of 0 switches shadows off.
    shot->GetRenderer().m_shadowExtent = 0.f;
    rt.Step();
    EXPECT_NEAR(floorAt({1.15f, 0.f, 0.f}), floorAt({-1.5f, 0.f, 0.f}), 6);
    EXPECT_NEAR(floorAt({1.5f, 1.6f, 0.f}), boxTop, 6) << "the box's own top is in the sun";
}

// Culling goes by a mesh's whole box, not its origin, and never takes a shadow from the picture: a
// long slab whose middle lies behind the camera still shows, and a box outside the view still
// darkens the floor it hangs over; the sky fills only what nothing covers.
TEST_F(RenderFixture, CullingKeepsWhatReachesIntoTheViewAndWhatCastsIntoIt) {
    camera->GetTransform().SetPosition({0.f, 6.f, 0.f});
    camera->GetTransform().SetEulerAngles({90.f, 0.f, 0.f});  // looking straight down
    auto* sky = rt.CreateObject("sky")->AddComponent<SkyGradient>();
    sky->m_topColor = sky->m_horizonColor = sky->m_bottomColor = {0, 0, 1, 1};
    Solid(shapes::Box({8.f, 0.1f, 8.f}), {1, 1, 1, 1}, {0.f, -0.05f, 0.f}, true);
    // Up at the camera's height and off to its side: outside the view, between the sun and the floor.
    Solid(shapes::Box({1.f, 0.2f, 1.f}), {1, 1, 1, 1}, {-1.f, 6.5f, 0.f}, true);
    // Its centre above the camera (behind it), its lower end down in view.
    MeshRenderer* slab = Solid(shapes::Box({0.6f, 0.1f, 20.f}), {1, 0, 0, 1}, {1.2f, 7.f, 0.f});
    slab->GetTransform().SetEulerAngles({75.f, 0.f, 0.f});
    SceneObject* sun = rt.CreateObject("sun");
    sun->AddComponent<Light>()->m_ambientIntensity = 0.3f;
    sun->GetTransform().SetRotation(LookRotation({0, -1, 0.001f}));
    rt.Step();
    auto floorAt = [&](glm::vec3 p) {
        const glm::vec3 sp = camera->WorldToScreenPoint(p, {W, H});
        const glm::u8vec4 c = At(static_cast<int>(sp.x), static_cast<int>(sp.y));
        return c.r + c.g + c.b;
    };
    const RenderStats& stats = shot->GetRenderer().Stats();
    EXPECT_EQ(stats.culled, 1) << "the hanging box is out of view";
    EXPECT_GE(stats.shadowCasters, 2) << "but it casts";
    EXPECT_LT(floorAt({-1.f, 0.f, 0.f}), floorAt({-1.f, 0.f, 2.5f}) - 100) << "its shadow is on the floor";
    EXPECT_GT(Count(Red), 10) << "the slab reaches into the view";
    EXPECT_EQ(Count([](glm::u8vec4 c) { return c.b > 200 && c.r < 60; }), 0) << "the floor fills the view: no sky over it";
}

TEST(RenderQuality, SoftwareRenderersGetTheLowTierAndSettingsNameTheTiers) {
    struct Case {
        const char* renderer;
        QualityTier tier;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", QualityTier::Low},
        {"softpipe", QualityTier::Low},
        {"Mesa Software Rasterizer", QualityTier::Low},
        {"Google SwiftShader", QualityTier::Low},
        {"SWRAST", QualityTier::Low},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", QualityTier::High},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", QualityTier::High},
        {"", QualityTier::High},
    };
    for (const Case& c : cases) EXPECT_EQ(TierForRenderer(c.renderer), c.tier) << c.renderer;

    const RenderQuality low = DefaultQuality(QualityTier::Low), high = DefaultQuality(QualityTier::High);
    EXPECT_LE(low.msaaSamples, 1);
    EXPECT_LT(low.shadowTaps, high.shadowTaps);
    EXPECT_GT(low.bloomDownscale, high.bloomDownscale) << "software GL blooms from fewer pixels";
    EXPECT_GT(high.msaaSamples, 1);
    EXPECT_FALSE(high.fxaa);
    EXPECT_TRUE(low.bloom && low.haze && high.bloom && high.haze) << "both tiers keep the look";

    EXPECT_EQ(QualityFromSetting("auto", "llvmpipe"), low);
    EXPECT_EQ(QualityFromSetting("auto", "NVIDIA GeForce"), high);
    EXPECT_EQ(QualityFromSetting("low", "NVIDIA GeForce"), low);
    EXPECT_EQ(QualityFromSetting("high", "llvmpipe"), high);
    const std::optional<RenderQuality> off = QualityFromSetting("off", "llvmpipe");
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->PostPasses());
    EXPECT_EQ(off->msaaSamples, high.msaaSamples) << "off is the plain frame, not a cheap one";
    for (const char* bad : {"", "Auto", "medium", "off "}) EXPECT_FALSE(QualityFromSetting(bad, "llvmpipe")) << bad;
}

// Bloom spreads a bright glowing patch's light past its edge; without it the dark around stays dark.
TEST_F(RenderFixture, BloomSpreadsLightAroundWhatGlows) {
    MeshRenderer* patch = Solid(shapes::Box({0.5f, 0.5f, 0.1f}), {1, 0.25f, 0.05f, 1}, {0.f, 0.f, 5.f});
    (void)patch;
    auto ring = [&] {
        // Light in a band a few pixels outside the patch (it covers the middle ~7 pixels).
        int light = 0;
        for (int y = 20; y < 44; ++y)
            for (int x = 20; x < 44; ++x)
                if (std::abs(x - 32) > 6 || std::abs(y - 32) > 6) light += At(x, y).r;
        return light;
    };
    rt.Step();
    const int plain = ring();
    const glm::u8vec4 middle = At(32, 32);
    EXPECT_LT(plain, 200) << "nothing but the patch is lit";
    // The GPU's chain from half size and software GL's shorter one from a quarter.
    for (const RenderQuality& tier : {DefaultQuality(QualityTier::High), DefaultQuality(QualityTier::Low)}) {
        RenderQuality q = Plain();
        q.bloom = true;
        q.bloomDownscale = tier.bloomDownscale;
        q.bloomLevels = tier.bloomLevels;
        shot->GetRenderer().SetQuality(q);
        rt.Step();
        EXPECT_GT(ring(), plain + 300) << "the glow reaches past the edge, from 1/" << q.bloomDownscale;
        EXPECT_GE(At(32, 32).r, middle.r) << "the patch itself keeps its colour";
        q.bloomThreshold = 1.5f;  // nothing reaches it
        shot->GetRenderer().SetQuality(q);
        rt.Step();
        EXPECT_NEAR(ring(), plain, 40) << "below the threshold nothing blooms";
    }
}

// Heat haze bends the picture inside its ellipse above the source, while it has strength; elsewhere
// the picture is untouched.
TEST_F(RenderFixture, HeatHazeShimmersAboveItsSourceOnly) {
    for (int i = -6; i <= 6; ++i)  // vertical bars, so a sideways bend shows
        Solid(shapes::Box({0.12f, 6.f, 0.1f}), {1, 1, 1, 1}, {i * 0.4f, 0.f, 6.f});
    SceneObject* source = rt.CreateObject("Flame");
    source->GetTransform().SetPosition({0.f, -0.5f, 5.f});
    auto* haze = source->AddComponent<HeatHaze>();
    haze->m_radius = 0.8f;
    haze->m_height = 2.f;
    haze->m_strength = 0.f;
    RenderQuality q = Plain();
    q.haze = true;
    shot->GetRenderer().SetQuality(q);
    rt.Step();
    const ImageData still = shot->LastImage();
    haze->m_strength = 1.f;
    rt.Step();
    const ImageData& bent = shot->LastImage();
    const glm::vec3 base = camera->WorldToScreenPoint({0.f, -0.5f, 5.f}, {W, H});
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
            const bool differs = std::abs(still.rgba[i] - bent.rgba[i]) > 8;
            const bool above = y > base.y + 1 && std::abs(x - base.x) < 6;
            const bool far = y < base.y - 3 || std::abs(x - base.x) > 20;
            inside += differs && above;
            outside += differs && far;
        }
    EXPECT_GT(inside, 5) << "the air above the flame shimmers";
    EXPECT_EQ(outside, 0) << "below and beside it nothing moves";
}

// Without multisampling the edge filter softens a hard slanted edge; with the renderer's own
// multisampling (no passes after it) the same edge is antialiased on the way to the caller's target.
TEST_F(RenderFixture, EdgesAreSmoothedByTheFilterOrByMultisampling) {
    MeshRenderer* slab = Solid(shapes::Box({2.f, 2.f, 0.1f}), {1, 1, 1, 1}, {0.3f, 0.f, 5.f});
    slab->GetTransform().SetEulerAngles({0.f, 0.f, 20.f});
    auto partial = [&] { return Count([](glm::u8vec4 c) { return c.r > 25 && c.r < 230; }); };
    rt.Step();
    const int hard = partial();
    RenderQuality filtered = Plain();
    filtered.fxaa = true;
    shot->GetRenderer().SetQuality(filtered);
    rt.Step();
    const int soft = partial();
    RenderQuality multisampled = Plain();
    multisampled.msaaSamples = 4;
    shot->GetRenderer().SetQuality(multisampled);
    rt.Step();
    const int resolved = partial();
    EXPECT_LT(hard, 4) << "no multisampling, no filter: every pixel is in or out";
    EXPECT_GT(soft, hard + 20);
    EXPECT_GT(resolved, hard + 20);
}

// Coplanar opaque surfaces meet at equal depth, where the order of drawing picks the pixel. That order
// follows the order the materials were made, never their addresses: those change from run to run, and
// the same scene must give the same picture every time.
TEST_F(RenderFixture, CoplanarDrawsFollowTheOrderMaterialsWereMadeNotTheirAddresses) {
    // A freed block is handed out again first, so a material made after a free usually sits below an
    // older one; find one pair whose addresses run against the order of making and one that runs with it.
    std::vector<std::shared_ptr<Material>> made;
    for (int i = 0; i < 24; ++i) made.push_back(Material::Create({1, 1, 1, 1}, false));
    for (int i = 0; i < 24; i += 2) made[static_cast<size_t>(i)].reset();
    for (int i = 0; i < 12; ++i) made.push_back(Material::Create({1, 1, 1, 1}, false));
    std::erase(made, nullptr);
    std::optional<std::pair<size_t, size_t>> against, with;
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = i + 1; j < made.size(); ++j) {
            ASSERT_LT(made[i]->Serial(), made[j]->Serial());
            (made[i].get() > made[j].get() ? against : with) = std::make_pair(i, j);
        }
    if (!against || !with) GTEST_SKIP() << "the allocator gave no pair of each kind";

    // Which of the two wins where both boxes cover the centre: the first made or the later one.
    auto winner = [&](std::pair<size_t, size_t> pair) {
        const std::shared_ptr<Material>& first = made[pair.first];
        const std::shared_ptr<Material>& later = made[pair.second];
        first->m_color = {1, 0, 0, 1};
        later->m_color = {0, 1, 0, 1};
        std::vector<SceneObject*> boxes;
        for (const auto& m : {later, first}) {
            SceneObject* o = rt.CreateObject("box");
            o->GetTransform().SetPosition({0.f, 0.f, 4.f});
            o->AddComponent<MeshFilter>()->SetSharedMesh(shapes::Box({1, 1, 1}));
            o->AddComponent<MeshRenderer>(m);
            boxes.push_back(o);
        }
        rt.Step();
        const glm::u8vec4 c = At(W / 2, H / 2);
        for (SceneObject* o : boxes) rt.Destroy(o);
        rt.Step();
        EXPECT_TRUE(c.r > 200 || c.g > 200) << "neither box drawn";
        return c.r > c.g ? "first made" : "later made";
    };
    EXPECT_STREQ(winner(*against), winner(*with));
}
