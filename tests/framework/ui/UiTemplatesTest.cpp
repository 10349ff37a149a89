#include <gtest/gtest.h>

#include "framework/ui/UiTemplates.h"
#include "engine/core/Log.h"
#include "engine/platform/ShotSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualitySwitch.h"
#include "engine/ui/LayoutGroup.h"
#include "support/TempDir.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/ui/PopUpSettings.h"
#include "tests/framework/ui/ShellTestKit.h"

using namespace shelltest;
using OVCore::UI::PopUpBase;
using OVUserInterface::PopUpSettings;

namespace {

// The framework's templates and core canvas on the shell's services, with no content folder: the
// kit's clips are built in.
struct GameShell : Shell {
    explicit GameShell(int hapticsMemoryMB = 4096) : Shell(hapticsMemoryMB, engine::RuntimeOptions{}) {
        OVUserInterface::RegisterUiTemplates(runtime);
        coreUI.SetDelegate(OVUserInterface::BuildCoreCanvas(runtime));  // the hub already points at this core UI
    }
    // A renderer (offscreen, not drawing) with the quality switch beside it, as a game with a window
    // has; false when no OpenGL context can be made here.
    bool WithRenderer(std::string& why) {
        engine::ShotOptions options;
        options.size = {1080, 1920};
        shot = engine::ShotSystem::Open(runtime, options, why);
        if (!shot) return false;
        shot->SetDrawing(false);
        runtime.AddSystem<engine::QualitySwitch>(shot->GetRenderer(), "auto");
        return true;
    }
    engine::ShotSystem* shot = nullptr;
    void TapCentreOf(SceneObject* o) {
        glm::vec2 p = o->GetComponent<RectTransform>()->ScreenRect().Center();
        runtime.GetInput().PointerDown(0, p);
        runtime.Step();
        runtime.GetInput().PointerUp(0, p);
        runtime.Step();
    }
};

}  // namespace

TEST(UiTemplates, SettingsPopUpPlaysAndAnswersTouches) {
    LogCapture log;
    GameShell s;
    Ref<PopUpSettings> p(PopUpBase::ShowPopUp<PopUpSettings>(PopUpSettings::PREFAB_NAME));
    ASSERT_TRUE(p);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries().front().message);
    s.runtime.RunFrames(30);  // intro played, then idle
    EXPECT_EQ(p->GetComponent<OVCore::UI::UIAnimator>()->GetCurrentAnim(), "Idle");
    EXPECT_NEAR(p->GetComponent<CanvasGroup>()->m_alpha, 1.f, 1e-5f);
    EXPECT_FALSE(p->m_feedbackButton->ActiveSelf());
    EXPECT_EQ(p->m_soundToggle->GetCurrentAnim(), "On");

    // Everything drawn lies on the screen and the texts are laid out; nothing of the hidden
    // buttons (their shadows included) is drawn.
    auto lists = CollectDrawList(s.runtime);
    int texts = 0;
    for (auto& list : lists)
        for (auto& cmd : list.commands) {
            texts += cmd.kind == DrawCommand::Kind::Text;
            for (const Transform* t = &cmd.graphic->GetTransform(); t; t = t->Parent()) {
                EXPECT_EQ(t->Owner().Name().find("Feedback"), std::string::npos) << cmd.graphic->Owner().Name();
                EXPECT_EQ(t->Owner().Name().find("Privacy"), std::string::npos) << cmd.graphic->Owner().Name();
            }
            EXPECT_GE(cmd.screenRect.x, -1.f);
            EXPECT_LE(cmd.screenRect.x + cmd.screenRect.width, 1081.f);
        }
    EXPECT_GE(texts, 4);  // title, two row labels, close

    s.TapCentreOf(&p->m_soundToggle->Owner());
    EXPECT_FALSE(s.audioManager.SFXEnabled());
    s.runtime.RunFrames(20);
    EXPECT_EQ(p->m_soundToggle->GetCurrentAnim(), "Off");  // slid, then rests in Off

    Transform* close = p->Owner().GetTransform().Find("Content/Panel/Close Button");
    ASSERT_NE(close, nullptr);
    s.TapCentreOf(&close->Owner());
    EXPECT_TRUE(p);  // the outro is playing
    s.runtime.RunFrames(20);
    EXPECT_FALSE(p);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);
}

// The settings card closes up around the rows it hides: with or without the vibration row, the
// title, each row shown and Close follow one another at the same small gaps, and the card's face
// ends just past them at top and bottom.
// The quality row shows only where a renderer runs (headless there is no picture to change).
TEST(UiTemplates, SettingsPopUpLeavesNoGapWhereRowsAreHidden) {
    for (auto [haptics, quality] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        SCOPED_TRACE(std::string(haptics ? "vibration shown" : "vibration hidden") + (quality ? ", quality shown" : ", quality hidden"));
        GameShell s(haptics ? 4096 : 512);
        if (std::string why; quality && !s.WithRenderer(why)) GTEST_SKIP() << "no offscreen OpenGL: " << why;
        Ref<PopUpSettings> p(PopUpBase::ShowPopUp<PopUpSettings>(PopUpSettings::PREFAB_NAME));
        ASSERT_TRUE(p);
        s.runtime.RunFrames(30);
        ASSERT_EQ(p->m_hapticToggleGroup->ActiveSelf(), haptics);
        ASSERT_EQ(p->m_qualityGroup->ActiveSelf(), quality);
        engine::ui::ApplyLayout(s.runtime);  // as drawing does
        Transform& panel = *p->Owner().GetTransform().Find("Content/Panel");
        auto rectOf = [&](const char* path) {
            Transform* t = panel.Find(path);
            EXPECT_NE(t, nullptr) << path;
            return t ? t->Owner().GetComponent<RectTransform>()->CanvasRect() : engine::ui::Rect{};
        };
        std::vector<engine::ui::Rect> column = {rectOf("Title"), rectOf("Rows/SoundRow")};
        if (haptics) column.push_back(rectOf("Rows/HapticRow"));
        if (quality) column.push_back(rectOf("Rows/QualityRow"));
        column.push_back(rectOf("Close Button"));
        float widest = 0.f;
        for (size_t i = 1; i < column.size(); ++i) {
            const float gap = column[i - 1].y - (column[i].y + column[i].height);  // y runs up
            EXPECT_GE(gap, 0.f) << "row " << i << " overlaps the one above";
            widest = std::max(widest, gap);
        }
        EXPECT_LT(widest, 80.f) << "a band is left where a hidden row was";
        const engine::ui::Rect face = rectOf("Face");
        EXPECT_LT(face.y + face.height - (column.front().y + column.front().height), 140.f);
        EXPECT_LT(column.back().y - face.y, 120.f);
        EXPECT_GT(column.back().y, face.y) << "Close stays on the card";
    }
}

// Every tap of the quality row steps the renderer to the next setting at once, the row shows it and
// the preference holds it; after "off" (no passes at all) it comes round to "auto" again.
TEST(UiTemplates, TheQualityRowStepsTheRenderersPassesAtOnceAndSavesTheSetting) {
    GameShell s;
    testsupport::TempDir dir;
    auto* prefs = s.runtime.AddSystem<engine::PreferenceStore>(dir.Path());
    if (std::string why; !s.WithRenderer(why)) GTEST_SKIP() << "no offscreen OpenGL: " << why;
    engine::Renderer& renderer = s.shot->GetRenderer();
    const std::string gl = renderer.GlRendererString();
    renderer.SetQuality(*engine::QualityFromSetting("auto", gl));
    Ref<PopUpSettings> p(PopUpBase::ShowPopUp<PopUpSettings>(PopUpSettings::PREFAB_NAME));
    ASSERT_TRUE(p);
    s.runtime.RunFrames(30);
    EXPECT_EQ(p->m_qualityLabel->GetText(), "Auto");
    engine::ui::ApplyLayout(s.runtime);  // as drawing does: the rows stand where the layout puts them
    Transform* button = p->m_qualityGroup->GetTransform().Find("Quality Button");
    ASSERT_NE(button, nullptr);
    struct Step {
        const char* word;
        const char* shown;
    } steps[] = {{"low", "Low"}, {"high", "High"}, {"off", "Off"}, {"auto", "Auto"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.word);
        s.TapCentreOf(&button->Owner());
        EXPECT_EQ(renderer.Quality(), *engine::QualityFromSetting(step.word, gl));
        EXPECT_EQ(p->m_qualityLabel->GetText(), step.shown);
        EXPECT_EQ(prefs->GetString(engine::QUALITY_PREFERENCE), step.word);
    }
    // What the steps mean for the passes, whatever the machine's tier.
    EXPECT_TRUE(engine::QualityFromSetting("high", gl)->bloom && engine::QualityFromSetting("high", gl)->msaaSamples > 1);
    EXPECT_FALSE(engine::QualityFromSetting("off", gl)->PostPasses());
    const engine::RenderQuality low = *engine::QualityFromSetting("low", gl);
    EXPECT_TRUE(low.bloom && low.msaaSamples <= 1 && low.bloomDownscale == 4);  // the cheap glow, no multisampling
}

TEST(UiTemplates, InfoPopUpTakesTheOverrideText) {
    GameShell s;
    s.coreInterface->m_infoPopUp = OVUserInterface::POPUP_INFO;
    OVCore::ServiceHub::Core().ShowPopUpInfo(nullptr, "Try again later");
    auto* info = s.runtime.FindObjectOfType<OVCore::UI::PopUpInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_bodyText->GetText(), "Try again later");
}

TEST(UiTemplates, TheOfflineEarningsPopUpShowsWhatTheTimeAwayEarnedAndClosesOnCollect) {
    LogCapture log;
    GameShell s;
    Ref<OVGameplay::OfflineEarningsPopUp> p(OVGameplay::OfflineEarningsPopUp::Show(600, 10.f));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_amountUI->GetText(), "$100");
    s.runtime.RunFrames(30);
    Transform* collect = p->Owner().GetTransform().Find("Content/Panel/Collect Button");
    ASSERT_NE(collect, nullptr);
    s.TapCentreOf(&collect->Owner());
    s.runtime.RunFrames(20);
    EXPECT_FALSE(p);
    EXPECT_FALSE(OVGameplay::OfflineEarningsPopUp::IsShowing());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries().front().message);
}

// A game may bring its own look for any of the framework's popups, registered before the
// framework's templates or after them.
TEST(UiTemplates, AGamesOwnTemplateAtAFrameworkPathIsTheOneUsed) {
    const std::string paths[] = {PopUpSettings::PREFAB_NAME, OVUserInterface::POPUP_INFO, OVGameplay::OfflineEarningsPopUp::PREFAB_NAME};
    for (const std::string& path : paths)
        for (bool gameFirst : {true, false}) {
            SCOPED_TRACE(path + (gameFirst ? ", the game's first" : ", the game's after"));
            Shell s;
            auto mine = [](Runtime& rt) { return rt.CreateObject("Mine"); };
            if (gameFirst) s.runtime.RegisterTemplate(path, mine);
            OVUserInterface::RegisterUiTemplates(s.runtime);
            if (!gameFirst) s.runtime.RegisterTemplate(path, mine);
            SceneObject* made = s.runtime.Instantiate(path);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->Name(), "Mine");
        }
}
