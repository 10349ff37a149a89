/*
 * These tests check the meshes that images build, how rich text splits into spans, how labels size
 * and place their runs, and what the draw list hands to the renderer. Mesh tests call BuildMesh
 * and judge the triangles by signed area and bounding box, while the others go through Layout or
 * CollectDrawList. No frame is stepped: a changed field or transform has to show at the next call.
 * Two tests install a text measurer of their own, which lives outside the UiWorld and is therefore
 * cleared at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/ui/UiTestKit.h"

using namespace uitest;

namespace {

// Reads the vertices as a plain triangle list, three per triangle with no sharing, and adds half
// the cross product of two edges. For (0,0), (4,0), (0,2) that is 0.5 * (4 * 2 - 0 * 0) = 4;
// swapping the last two points gives -4. A flipped triangle lowers the sum and an overlapping one
// raises it, so an expected total catches both.
float Area(const std::vector<UiVertex>& v) {
    float a = 0.f;
    // Adding to i instead of subtracting from size() keeps an empty list from wrapping around to a
    // huge unsigned bound.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        glm::vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += 0.5f * ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
    }
    return a;  // positive when every triangle winds counter-clockwise
}

// The limits start inside out, so the first vertex replaces both. An empty list would come back
// with a size of about -2e9, so callers need a mesh with vertices.
Rect Bounds(const std::vector<UiVertex>& v) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& x : v) {
        lo = glm::min(lo, x.position);
        hi = glm::max(hi, x.position);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// Anchored and pivoted at the bottom-left corner, the image covers x 0..400 and y 0..200 in screen
// pixels, which makes the expected bounds easy to read. Origin 0 fills from the left or the
// bottom, origin 1 from the right or the top.
TEST(Image, FillsCoverTheirShareOfTheRectangle) {
    UiWorld w;  // scale 1
    Image* img = w.MakeImage("bar", nullptr, {0, 0}, {400, 200});
    img->m_type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        float fill;
        Rect bounds;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {0, 0, 100, 200}},
        {FillMethod::Horizontal, 1, 0.25f, {300, 0, 100, 200}},
        {FillMethod::Vertical, 0, 0.5f, {0, 0, 400, 100}},
        {FillMethod::Vertical, 1, 0.5f, {0, 100, 400, 100}},
        {FillMethod::Radial360, 2, 0.25f, {200, 100, 200, 100}},  // from the top, clockwise: the top-right quarter
        {FillMethod::Radial360, 2, 1.f, {0, 0, 400, 200}},
    };
    for (const Case& c : cases) {
        img->m_fillMethod = c.method;
        img->m_fillOrigin = c.origin;
        img->m_fillAmount = c.fill;
        std::vector<UiVertex> v;
        img->BuildMesh(v);
        ASSERT_FALSE(v.empty());
        Rect b = Bounds(v);
        EXPECT_NEAR(b.x, c.bounds.x, 1e-2f);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-2f);
        EXPECT_NEAR(b.width, c.bounds.width, 1e-2f);
        EXPECT_NEAR(b.height, c.bounds.height, 1e-2f);
        // Bounds alone would accept a wrong shape inside the right box, so the area is compared
        // too: a fill of 0.25 must cover 0.25 * 80000 = 20000.
        EXPECT_NEAR(Area(v), c.fill * 400 * 200, 1.f) << "fill " << c.fill;
    }
    // Radial fills in eighths land exactly on corners, so their area is exact at any aspect.
    img->m_fillMethod = FillMethod::Radial360;
    // An eighth is the triangle from the centre to the middle of the top edge to the corner: 0.5 *
    // 200 * 100 = 10000, which is 0.125 * 80000. A true 45 degree ray would meet the top edge
    // after 100 pixels and cover just 5000, so the fill must follow the rectangle's proportions.
    for (float fill : {0.125f, 0.375f, 0.625f, 0.875f}) {
        img->m_fillAmount = fill;
        std::vector<UiVertex> v;
        img->BuildMesh(v);
        EXPECT_NEAR(Area(v), fill * 400 * 200, 1.f) << fill;
    }
    img->m_fillAmount = 0.f;
    // Nothing may be appended at zero fill, not even triangles without area.
    std::vector<UiVertex> none;
    img->BuildMesh(none);
    EXPECT_TRUE(none.empty());
}

// At scale 0.5 the 800 x 200 image is 400 x 100 pixels on screen, and the sprite's border shrinks
// with it.
TEST(Image, SlicedKeepsBordersAndMapsTheSpriteEdges) {
    UiWorld w(540, 960);  // scale 0.5: a 16-pixel border is 8 screen pixels
    auto sprite = Sprite::Create(Texture::RoundedRect(64, 64, 16), 16);
    Image* img = w.MakeImage("button", nullptr, {0, 0}, {800, 200});
    img->m_sprite = sprite;
    img->m_type = ImageType::Sliced;
    std::vector<UiVertex> v;
    img->BuildMesh(v);
    // Three by three cells, each of two triangles with their own vertices: 9 * 6 = 54.
    ASSERT_EQ(v.size(), 9u * 6u);
    std::vector<float> xs;
    for (auto& x : v) xs.push_back(x.position.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }), xs.end());
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[1], 8.f, 1e-3f);
    EXPECT_NEAR(xs[2], 400.f - 8.f, 1e-3f);
    for (auto& x : v) {
        // The line at 8 pixels is shared by the left and middle cells. Both must sample u = 16 /
        // 64 = 0.25, or the corner would be stretched or a seam would show.
        if (std::abs(x.position.x - 8.f) < 1e-3f) {
            EXPECT_NEAR(x.uv.x, 0.25f, 1e-5f);
        }
    }
    EXPECT_NEAR(Area(v), 400.f * 100.f, 1.f);
}

// The expected spans are "Tap ", "to", a single space, "heat ", "it", "!" and the stray closing
// tag. The space between two tags counts as a span of its own, which is why the indices below jump
// from 1 to 3.
TEST(RichText, SplitsStyledSpans) {
    TextStyle base;
    base.color = {1, 1, 1, 1};
    auto spans = ParseRichText("Tap <b>to</b> <color=#FF000080>heat <i>it</i></color><size=20>!</size></b>", base);
    ASSERT_EQ(spans.size(), 7u);
    EXPECT_EQ(spans[0].text, "Tap ");
    EXPECT_TRUE(spans[1].style.bold);
    EXPECT_EQ(spans[1].text, "to");
    EXPECT_EQ(spans[3].text, "heat ");
    // The fourth pair of hex digits is the alpha: 80 is 128 of 255, about 0.5.
    EXPECT_NEAR(spans[3].style.color.a, 128.f / 255.f, 1e-5f);
    EXPECT_TRUE(spans[4].style.italic);
    // An inner tag adds to the style around it, so the italic word keeps the colour.
    EXPECT_EQ(spans[4].style.color, spans[3].style.color);
    EXPECT_EQ(spans[5].text, "!");
    EXPECT_EQ(spans[5].style.size, 20.f);
    EXPECT_EQ(spans[6].text, "</b>");  // a closing tag that matches nothing is shown as written
    // Closing the size tag restores the size from before it, 0 here, instead of letting 20 run on.
    EXPECT_EQ(spans[6].style.size, 0.f);

    // With the last argument false the tags are ordinary characters and the string stays one span.
    auto plain = ParseRichText("<b>x</b>", base, false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<b>x</b>");
    // A colour that can't be read turns its tag into text, which leaves the closing tag without a
    // partner, so that is text too. The unknown tag is treated alike, and the pieces come back as
    // one span, not several.
    auto broken = ParseRichText("a <color=nope>b</color> <q>", base);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].text, "a <color=nope>b</color> <q>");
}

TEST(Text, BestFitShrinksLongTextAndAlignsLines) {
    UiWorld w;
    Image* holder = w.MakeImage("label", nullptr, {0.5f, 0.5f}, {400, 100});
    // The image serves for its object and rectangle; the Text added to the same object is what
    // gets laid out.
    holder->SetEnabled(false);
    auto* text = holder->Owner().AddComponent<Text>();
    text->m_bestFit = true;
    text->m_bestFitMinSize = 10;
    text->m_bestFitMaxSize = 60;
    text->SetText("OK");
    // Two letters would fit at a larger size, so this shows the maximum holding.
    EXPECT_EQ(text->ResolvedFontSize(), 60.f);
    text->SetText("A much longer sentence that has to wrap over several lines to fit");
    float shrunk = text->ResolvedFontSize();
    EXPECT_LT(shrunk, 60.f);
    EXPECT_GE(shrunk, 10.f);
    auto runs = text->Layout();
    ASSERT_FALSE(runs.empty());
    Rect r = holder->GetRectTransform()->ScreenRect();
    // Y grows upwards and a run's position is at the top of its line, so the bottom edge is found
    // by subtracting the line height.
    float top = runs.front().position.y, bottom = runs.back().position.y - runs.back().lineHeight;
    EXPECT_LE(top, r.y + r.height + 0.5f);
    EXPECT_GE(bottom, r.y - 0.5f);
    for (auto& run : runs) {
        EXPECT_GE(run.position.x, r.x - 0.5f);
        EXPECT_LE(run.position.x + run.width, r.x + r.width + 0.5f);
    }
    // Centred one-liner: equal margins.
    text->m_bestFit = false;
    text->m_fontSize = 40;
    text->SetText("Play");
    runs = text->Layout();
    ASSERT_EQ(runs.size(), 1u);
    // Left margin against right margin. The rectangle r from above still holds, as only the text
    // and its size have changed.
    EXPECT_NEAR(runs[0].position.x - r.x, r.x + r.width - (runs[0].position.x + runs[0].width), 1e-3f);
}

// Hinting and kerning make words drawn together wider than the same words measured one by one.
struct SpreadMeasurer : TextMeasurer {
    // At size 20 "ab" measures (2 + 0.2) * 10 = 22, while its letters measured singly give 10 + 10
    // = 20. Layout code that sums parts therefore gets a different width from code that measures
    // the whole run.
    float Advance(std::string_view utf8, float pixelSize, bool, bool, FontFace = FontFace::Body) const override {
        const float n = static_cast<float>(utf8.size());
        // Without the check an empty string would get a negative width, -2 at size 20.
        return n > 0.f ? (n + 0.2f * (n - 1.f)) * pixelSize * 0.5f : 0.f;
    }
    float LineHeight(float pixelSize, FontFace = FontFace::Body) const override { return pixelSize; }
};

// A display face twice as wide as the body face, to see which one the layout asked for.
struct WideDisplayMeasurer : TextMeasurer {
    float Advance(std::string_view utf8, float pixelSize, bool, bool, FontFace face = FontFace::Body) const override {
        return static_cast<float>(utf8.size()) * pixelSize * (face == FontFace::Display ? 1.f : 0.5f);
    }
    float LineHeight(float pixelSize, FontFace = FontFace::Body) const override { return pixelSize; }
};

// A title's face reaches its runs (rich-text spans included) and its best fit measures with it.
TEST(Text, TheLabelsFaceMeasuresAndDrawsItsRuns) {
    // Wrapping is off, so the nine characters must fit the 300 pixel width on one line: 300 / (9 *
    // 0.5) gives about 66.7 in the body face and 300 / 9 about 33.3 in the display face. Both lie
    // between 10 and 80, so neither limit hides the ratio of two.
    UiWorld w(1080, 1920);
    SetTextMeasurer(std::make_shared<WideDisplayMeasurer>());
    Image* holder = w.MakeImage("title", nullptr, {0.5f, 0.5f}, {300, 100});
    holder->SetEnabled(false);
    auto* text = holder->Owner().AddComponent<Text>();
    text->m_wrap = false;
    text->m_bestFit = true;
    text->m_bestFitMinSize = 10;
    text->m_bestFitMaxSize = 80;
    text->SetText("LEVEL <b>ONE</b>");  // 9 characters
    const float bodySize = text->ResolvedFontSize();
    // The face changes with no new SetText, so a size kept from the body face would show up here
    // as an unchanged result.
    text->m_face = FontFace::Display;
    const float displaySize = text->ResolvedFontSize();
    EXPECT_NEAR(displaySize, bodySize * 0.5f, 1.f) << "best fit measured the face that draws";
    const auto runs = text->Layout();
    ASSERT_EQ(runs.size(), 2u);
    for (const TextRun& run : runs) EXPECT_EQ(run.face, FontFace::Display) << run.text;
    // The measurer outlasts this test's world; left in place, it would go on measuring for the
    // tests that follow.
    SetTextMeasurer(nullptr);
}

TEST(Text, EachRunStartsWhereThePreviousRunDrawnWholeEnds) {
    UiWorld w(1080, 1920);
    SetTextMeasurer(std::make_shared<SpreadMeasurer>());
    Image* holder = w.MakeImage("label", nullptr, {0.5f, 0.5f}, {1000, 100});
    holder->SetEnabled(false);
    auto* text = holder->Owner().AddComponent<Text>();
    text->m_fontSize = 20;
    text->m_wrap = false;
    // A second instance gives the expected widths; it has no state, so it agrees with the
    // installed one.
    const SpreadMeasurer m;
    struct Case {
        TextAnchor alignment;
        const char* text;
    } cases[] = {{TextAnchor::UpperLeft, "very racer: <b>Ming</b>, Sakura"}, {TextAnchor::MiddleCenter, "racer: <b>Ming</b> "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text->m_alignment = c.alignment;
        text->SetText(c.text);
        const auto runs = text->Layout();
        ASSERT_GE(runs.size(), 2u);
        for (size_t i = 1; i < runs.size(); ++i) {
            EXPECT_FLOAT_EQ(runs[i - 1].width, m.Advance(runs[i - 1].text, runs[i - 1].pixelSize, false, false));
            // "very racer: " drawn whole is (12 + 2.2) * 10 = 142 wide, but "very " and "racer: "
            // add up to 58 + 82 = 140. Placing the next run by the sum would make it overlap by 2
            // pixels.
            EXPECT_FLOAT_EQ(runs[i].position.x, runs[i - 1].position.x + runs[i - 1].width) << runs[i].text;
        }
        // A centred line keeps equal margins, its trailing space left out.
        if (c.alignment == TextAnchor::MiddleCenter) {
            const Rect r = holder->GetRectTransform()->ScreenRect();
            const TextRun& last = runs.back();
            // This relies on the bold word being the last run: the space after its closing tag
            // must not produce another, or the end computed here would lie too far right.
            const float inkEnd = last.position.x + m.Advance("Ming", last.pixelSize, true, false);
            EXPECT_NEAR(runs.front().position.x - r.x, r.x + r.width - inkEnd, 1e-3f);
        }
    }
    SetTextMeasurer(nullptr);
}

// The canvases are made in the order 0, 5, -1, so the expected -1, 0, 5 can't come from creation
// order. Lower sort orders come first and are drawn beneath.
TEST(DrawList, OrdersCanvasesAndAppliesGroupAlpha) {
    UiWorld w;
    SceneObject* front = w.MakeCanvas("front", 5);
    SceneObject* back = w.MakeCanvas("back", -1);
    Image* a = w.MakeImage("a", front, {0.5f, 0.5f}, {100, 100});
    Image* b = w.MakeImage("b", back, {0.5f, 0.5f}, {100, 100});
    Image* c = w.MakeImage("c", nullptr, {0.5f, 0.5f}, {100, 100});
    auto* group = c->Owner().AddComponent<CanvasGroup>();
    group->m_alpha = 0.5f;
    c->m_color = {1, 0, 0, 0.8f};
    Image* hidden = w.MakeImage("hidden", nullptr, {0.5f, 0.5f}, {100, 100});
    hidden->m_color.a = 0.f;
    auto lists = CollectDrawList(w.rt);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].commands.at(0).graphic, b);
    EXPECT_EQ(lists[1].commands.size(), 1u);  // the transparent image is not drawn
    EXPECT_EQ(lists[1].commands.at(0).graphic, c);
    // The image's own alpha times the group's: 0.8 * 0.5 = 0.4. The command and its vertices must
    // carry the same product.
    EXPECT_NEAR(lists[1].commands[0].color.a, 0.4f, 1e-6f);
    EXPECT_NEAR(lists[1].commands[0].vertices[0].color.a, 0.4f, 1e-6f);
    EXPECT_EQ(lists[2].commands.at(0).graphic, a);
    front->SetActive(false);
    // An inactive canvas gives no list at all, rather than an empty one.
    EXPECT_EQ(CollectDrawList(w.rt).size(), 2u);
}

// Local scale and rotation reach what is drawn: text grows with its scale, and a turn about z turns
// images, texts and children about the pivot, down the hierarchy.
TEST(DrawList, ScaleSizesTextAndRotationTurnsEverythingAboutThePivot) {
    UiWorld w;  // 1080 x 1920 at scale 1
    RectTransform* parent = w.MakeRect("parent", nullptr, {0.5f, 0.5f}, {400, 200});
    Image* face = parent->Owner().AddComponent<Image>();
    auto* label = w.MakeRect("label", &parent->Owner(), {0.5f, 0.5f}, {400, 200})->Owner().AddComponent<Text>();
    label->SetText("WOW");
    label->m_fontSize = 60.f;
    Image* child = w.MakeImage("child", &parent->Owner(), {0.5f, 0.5f}, {20, 20}, {150, 0});

    // Collects the draw list afresh on each call, so a lookup sees the transforms as they are at
    // that moment. The command is returned by copy because the lists die with the call.
    auto find = [&](const Graphic* g) {
        for (auto& list : CollectDrawList(w.rt))
            for (auto& cmd : list.commands)
                if (cmd.graphic == g) return cmd;
        ADD_FAILURE() << "not drawn";
        return DrawCommand{};
    };
    const glm::vec2 centre(540, 960);
    ASSERT_FALSE(find(label).runs.empty());
    const float upright = find(label).runs.front().pixelSize;
    EXPECT_FLOAT_EQ(upright, 60.f);

    parent->GetTransform().SetLocalScale({1.5f, 1.5f, 1.f});
    // 60 * 1.5 = 90, inherited from the parent. The draw list and a direct Layout call must agree
    // on it.
    EXPECT_FLOAT_EQ(find(label).runs.front().pixelSize, 90.f);
    EXPECT_FLOAT_EQ(label->Layout().front().pixelSize, 90.f);
    // Back to scale 1, so that the sizes below show the rotation alone.
    parent->GetTransform().SetLocalScale({1.f, 1.f, 1.f});

    parent->GetTransform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    DrawCommand turned = find(face);
    EXPECT_NEAR(turned.rotation, 90.f, 1e-3f);
    Rect b = Bounds(turned.vertices);
    EXPECT_NEAR(b.width, 200.f, 1e-2f);  // a 400 x 200 face stands on its end
    EXPECT_NEAR(b.height, 400.f, 1e-2f);
    EXPECT_NEAR(b.Center().x, centre.x, 1e-2f);
    EXPECT_NEAR(b.Center().y, centre.y, 1e-2f);
    // Swapping width and height by mirroring would pass the bounds checks above, but it would turn
    // this sign negative.
    EXPECT_GT(Area(turned.vertices), 0.f);  // still counter-clockwise
    // The child 150 to the right now sits 150 above, turned with its parent.
    DrawCommand c = find(child);
    EXPECT_NEAR(Bounds(c.vertices).Center().x, centre.x, 1e-2f);
    // A quarter turn counter-clockwise takes the offset (150, 0) to (0, 150).
    EXPECT_NEAR(Bounds(c.vertices).Center().y, centre.y + 150.f, 1e-2f);
    EXPECT_NEAR(c.rotation, 90.f, 1e-3f);
    // Text is turned by the renderer about the same pivot.
    DrawCommand t = find(label);
    EXPECT_NEAR(t.rotation, 90.f, 1e-3f);
    EXPECT_NEAR(t.pivot.x, centre.x, 1e-2f);
    EXPECT_NEAR(t.pivot.y, centre.y, 1e-2f);

    // Hits follow the turned shape: above the centre is on it, far right is not any more.
    face->m_raycastTarget = true;
    // With the label and child out of the way, a hit can come from the face alone.
    label->m_raycastTarget = false;
    child->m_raycastTarget = false;
    auto hits = [&](glm::vec2 p) { return !RaycastAll(w.rt, p).empty(); };
    // The turned face reaches 200 up and 100 sideways from the centre, so 180 up is inside and 180
    // right is outside. Unturned, both answers would be the other way round.
    EXPECT_TRUE(hits(centre + glm::vec2(0, 180)));
    EXPECT_FALSE(hits(centre + glm::vec2(180, 0)));
}
