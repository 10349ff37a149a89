// The kit's building blocks as a player sees them: buttons that go down under a finger, cards whose
// layers follow their size, icons that are the shapes they name.
#include <gtest/gtest.h>

#include "framework/ui/ButtonPress.h"
#include "framework/ui/UiKit.h"
#include "tests/framework/ui/ShellTestKit.h"

using namespace shelltest;
namespace kit = OVUserInterface::kit;

// Presses both kinds of button through the pointer input and compares positions with those at
// rest. The same steps serve both, since each has a "Face" child and a rider, named "Icon" or
// "Label", that must move by the same amount.
TEST(UiKit, AButtonsFaceSinksWhileHeldAndComesBackUp) {
    Shell s;
    s.runtime.GetInput().SetScreenSize(1080, 1920);
    int clicks = 0;
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "icon button" : "label button");
        Button* button = round ? kit::MakeIconButton(s.runtime, &s.rootCanvas->Owner(), "Gear", kit::GearIcon(), kit::MUTED, kit::WHITE,
                                                     {300.f, 600.f})
                               : kit::MakeButton(s.runtime, &s.rootCanvas->Owner(), "GO", kit::ACCENT, {0.f, -300.f});
        button->OnClick().Add([&clicks] { ++clicks; });
        s.runtime.Step();
        RectTransform* face = button->Owner().GetTransform().Find("Face")->Owner().GetComponent<RectTransform>();
        // The label or icon rides on the face, and stays where games look it up, under the button.
        RectTransform* rider = button->Owner().GetTransform().Find(round ? "Icon" : "Label")->Owner().GetComponent<RectTransform>();
        // Taken after the first Step and before the press, so the checks measure movement and do
        // not depend on where the kit places the parts.
        const glm::vec2 rest = face->AnchoredPosition(), riderRest = rider->AnchoredPosition();
        const glm::vec2 at = button->GetComponent<RectTransform>()->ScreenRect().Center();
        s.runtime.GetInput().PointerDown(0, at);
        s.runtime.Step();
        // Read from the component, so the test holds for whatever depth the kit chooses, as long
        // as it is above 0; at 0 the comparisons below would pass without any movement.
        const float depth = button->GetComponent<OVUserInterface::ButtonPress>()->m_depth;
        EXPECT_GT(depth, 0.f);
        EXPECT_FLOAT_EQ(face->AnchoredPosition().y, rest.y - depth) << "held down";
        EXPECT_FLOAT_EQ(rider->AnchoredPosition().y, riderRest.y - depth);
        // Released at the point where it went down, which makes the press a click. Each pass adds
        // one, hence the 2 at the end.
        s.runtime.GetInput().PointerUp(0, at);
        s.runtime.Step();
        EXPECT_FLOAT_EQ(face->AnchoredPosition().y, rest.y) << "released";
        EXPECT_FLOAT_EQ(rider->AnchoredPosition().y, riderRest.y);
    }
    EXPECT_EQ(clicks, 2);
}

TEST(UiKit, APanelsLayersFollowItWhenItIsResized) {
    Shell s;
    s.runtime.GetInput().SetScreenSize(1080, 1920);
    SceneObject* panel = kit::MakePanel(s.runtime, &s.rootCanvas->Owner(), "Card", {800.f, 400.f}, {});
    // Narrower and taller than the 800 by 400 it was made with, so a layer that kept its original
    // size would fail on both axes.
    panel->GetComponent<RectTransform>()->m_sizeDelta = {600.f, 900.f};
    s.runtime.Step();
    auto rect = [&](const char* name) { return panel->GetTransform().Find(name)->Owner().GetComponent<RectTransform>()->CanvasRect(); };
    const engine::ui::Rect card = panel->GetComponent<RectTransform>()->CanvasRect(), face = rect("Face"), lip = rect("Lip"),
                           shadow = rect("Shadow");
    EXPECT_FLOAT_EQ(face.width, card.width);
    EXPECT_FLOAT_EQ(face.height, card.height);
    EXPECT_FLOAT_EQ(lip.height, card.height);
    // In canvas space y runs upwards, so a smaller y is lower. The lip is as high as the card but
    // shifted down, which leaves a strip of it visible under the face.
    EXPECT_LT(lip.y, face.y) << "the lip shows below the face";
    EXPECT_GT(shadow.width, card.width);
    EXPECT_LT(shadow.y, lip.y) << "the shadow falls below the card";
}

// Alpha of an icon's texel at a point given from the icon's centre, in texels of its 128 source.
float Ink(const engine::SpriteRef& icon, glm::vec2 fromCentre) {
    const engine::Texture& t = *icon->texture;
    // Offsets are added to the middle of the texture and the sum is cut to a whole texel. On a
    // texture 128 wide, an offset of 52 reads column 64 + 52 = 116.
    const int x = static_cast<int>(t.Width() / 2 + fromCentre.x), y = static_cast<int>(t.Height() / 2 + fromCentre.y);
    return t.Texel(x, y)[3] / 255.f;
}

// Points that must be inked and points that must be clear: the shapes are what they name.
TEST(UiKit, IconsAreTheirShapes) {
    struct Probe {
        const char* what;
        engine::SpriteRef icon;
        // The gear's gap is probed at the same radius as its tooth, 52, but turned by 22.5
        // degrees: 0.924 and 0.383 are that angle's cosine and sine. A plain disc would therefore
        // pass the tooth probe and fail the gap.
        glm::vec2 at;
        bool inked;
    } probes[] = {
        {"gear hub hole", kit::GearIcon(), {0.f, 0.f}, false},
        {"gear body", kit::GearIcon(), {0.f, 30.f}, true},
        {"gear tooth", kit::GearIcon(), {52.f, 0.f}, true},
        {"gear gap between teeth", kit::GearIcon(), {52.f * 0.924f, 52.f * 0.383f}, false},
        {"speaker body", kit::SoundIcon(), {-34.f, 0.f}, true},
        {"speaker cone", kit::SoundIcon(), {-12.f, 20.f}, true},
        {"inside the first wave", kit::SoundIcon(), {14.f, 0.f}, false},
        {"first wave", kit::SoundIcon(), {26.f, 0.f}, true},
        {"outer wave", kit::SoundIcon(), {46.f, 0.f}, true},
        {"behind the speaker", kit::SoundIcon(), {-60.f, 30.f}, false},
        {"phone rim", kit::VibrationIcon(), {-22.f, 0.f}, true},
        {"phone screen", kit::VibrationIcon(), {0.f, 10.f}, false},
        {"buzz line", kit::VibrationIcon(), {36.f, 0.f}, true},
        {"corner", kit::VibrationIcon(), {60.f, 60.f}, false},
    };
    // More than half alpha counts as inked, so the faint texels of a softened edge do not.
    for (const Probe& p : probes) EXPECT_EQ(Ink(p.icon, p.at) > 0.5f, p.inked) << p.what;
}
