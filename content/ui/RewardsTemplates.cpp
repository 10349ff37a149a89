/*
 * Builds the reward popups and widgets as object trees in code, then hands their parts to the
 * gameplay components through Ref fields. RegisterRewardsTemplates ties the two popup builders to
 * their prefab names, while the Make functions build straight under a given parent and return the
 * component. The builders share one pattern: create the object, add its component, store Refs to
 * the images and texts it drives, and switch off what must start hidden. Purely decorative images
 * have raycasts turned off so that they don't take touches meant for something else.
 */
#include "content/ui/RewardsTemplates.h"

#include "content/ui/Kit.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "framework/core/Orvane.h"
#include "framework/ui/PopUpCosmeticUnlock.h"
#include "framework/ui/PopUpProgressReward.h"

namespace content {

namespace {

using namespace engine;
using namespace engine::ui;

using kit::GOLD;
using kit::WHITE;
// Translucent black darkens whatever lies behind it, so the same colour serves both bar tracks and
// the key slot on different backgrounds.
constexpr glm::vec4 TRACK{0.f, 0.f, 0.f, 0.35f};

using Batch = kit::BuildBatch;

// The image keeps its full size and shows only a horizontal share of it, so progress is a fill
// amount and not a width. The fill origin stays at its default here; a caller that needs the other
// side sets it afterwards.
Image* FilledBar(Runtime& rt, SceneObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position, glm::vec4 color) {
    Image* bar = kit::MakeImage(rt, parent, name, size, position, color);
    bar->m_type = ImageType::Filled;
    bar->m_fillMethod = FillMethod::Horizontal;
    bar->m_raycastTarget = false;
    return bar;
}

// The picture and the name start without content; the popup component gets a Ref to each so that
// it can supply them.
SceneObject* BuildCosmeticUnlockPopUp(Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "PopUpCosmeticUnlock", "New look!", {900.f, 900.f});
    auto* popup = frame.root->AddComponent<OVGameplay::PopUpCosmeticUnlock>();
    Image* glow = kit::MakeImage(rt, frame.panel, "Glow", {560.f, 300.f}, {0.f, 110.f}, {1.f, 0.9f, 0.7f, 1.f}, kit::RoundedSprite());
    glow->m_raycastTarget = false;
    // Parented to the glow with a zero offset, so moving the glow moves both together.
    Image* picture = kit::MakeImage(rt, &glow->Owner(), "Picture", {500.f, 200.f}, {}, WHITE);
    picture->m_raycastTarget = false;
    popup->m_displayImage = Ref<Image>(picture);
    Text* name = kit::MakeText(rt, frame.panel, "Name", "", 72.f, kit::INK, {760.f, 110.f}, {0.f, -110.f});
    name->m_bold = true;
    popup->m_displayName = Ref<Text>(name);
    // Accepting the look and closing the popup are one action: the button calls the popup's close
    // handler.
    kit::MakeButton(rt, frame.panel, "Wear it", kit::POSITIVE, {0.f, -300.f})
        ->OnClick()
        .Add(popup, &OVGameplay::PopUpCosmeticUnlock::OnCloseButtonPressed);
    return frame.root;
}

// Two components share the work: the popup owns the buttons and the dark picture, and a
// ProgressRewardItem on a child object owns the bar, the veil, the bright picture and the
// percentage. The dark copy, the bright copy and the veil have the same size and offset, 600 x 240
// at y 120, and must be changed together or their edges stop lining up.
SceneObject* BuildProgressRewardPopUp(Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "PopUpProgressReward", "Reward progress", {900.f, 1100.f});
    auto* popup = frame.root->AddComponent<OVGameplay::PopUpProgressReward>();

    RectTransform* itemRect = kit::MakeRect(rt, frame.panel, "ProgressRewardItem", {0.5f, 0.5f}, {760.f, 560.f}, {0.f, 110.f});
    SceneObject* itemObject = &itemRect->Owner();
    auto* item = itemObject->AddComponent<OVGameplay::ProgressRewardItem>();
    // The picture twice: a dark copy, and a bright one uncovered as the progress grows.
    Image* shadow = kit::MakeImage(rt, itemObject, "Locked", {600.f, 240.f}, {0.f, 120.f}, {0.15f, 0.12f, 0.15f, 1.f});
    shadow->m_raycastTarget = false;
    Image* picture = FilledBar(rt, itemObject, "Picture", {600.f, 240.f}, {0.f, 120.f}, WHITE);
    item->m_displayImage = Ref<Image>(picture);
    // The dark copy goes to the popup and the bright one to the item. Both need the same sprite,
    // or the uncovered part won't match the rest.
    popup->m_iconImage = Ref<Image>(shadow);
    Image* track = kit::MakeImage(rt, itemObject, "Track", {620.f, 60.f}, {0.f, -80.f}, TRACK, kit::PillSprite());
    track->m_raycastTarget = false;
    // At 600 x 44 inside a 620 x 60 track, a centred fill leaves a rim of 10 units at the sides
    // and 8 above and below.
    item->m_fillImageBar = Ref<Image>(FilledBar(rt, &track->Owner(), "Fill", {600.f, 44.f}, {}, kit::ACCENT));
    // The part not yet earned, filled from the right over the picture.
    Image* veil = FilledBar(rt, itemObject, "Veil", {600.f, 240.f}, {0.f, 120.f}, {1.f, 0.965f, 0.914f, 0.55f});
    // The veil runs opposite to the picture, so it needs the remaining share: with 30 percent
    // earned, a fill of 0.7 covers 420 of the 600 units from the right edge.
    veil->m_fillOrigin = static_cast<int>(FillOrigin::Right);
    item->m_fillImageDisplay = Ref<Image>(veil);
    Text* percent = kit::MakeText(rt, itemObject, "Percent", "0%", 80.f, kit::INK, {400.f, 110.f}, {0.f, -190.f});
    percent->m_bold = true;
    item->m_progressDisplayText = Ref<Text>(percent);
    popup->m_progressRewardItem = Ref<OVGameplay::ProgressRewardItem>(item);

    Button* video = kit::MakeButton(rt, frame.panel, "Watch to unlock", kit::POSITIVE, {0.f, -260.f});
    video->OnClick().Add(popup, &OVGameplay::PopUpProgressReward::OnRewardVideoClicked);
    // The publisher's rewarded video: its success is the award.
    Ref<OVGameplay::PopUpProgressReward> self(popup);
    // A second handler on the same click starts the ad. The ad can end after the popup has been
    // destroyed, so the callback carries a Ref and tests it; a raw pointer could dangle by then.
    video->OnClick().Add([self] {
        Orvane::ShowRewardAd("progress_reward", [self] {
            if (auto* p = self.Get()) p->OnRewardVideoComplete();
        });
    });
    // Both buttons start inactive, and the popup holds their objects, not the Button components,
    // so that it can switch them on when their turn comes.
    video->Owner().SetActive(false);
    popup->m_rewardedVideoButton = Ref<SceneObject>(&video->Owner());
    Button* decline = kit::MakeButton(rt, frame.panel, "No thanks", kit::MUTED, {0.f, -430.f}, {420.f, 120.f});
    decline->OnClick().Add(popup, &OVGameplay::PopUpProgressReward::OnNoThanksPressed);
    decline->Owner().SetActive(false);
    popup->m_noThanksButton = Ref<SceneObject>(&decline->Owner());
    return frame.root;
}

// Puts a small caption 40 units above a bold value and returns only the value, since the caption
// never changes. The "Score" line at y 65 gets its caption, named "ScoreCaption", at y 105.
Text* Line(Runtime& rt, SceneObject* parent, const std::string& name, const std::string& caption, glm::vec2 position, float size,
           glm::vec4 color) {
    kit::MakeText(rt, parent, name + "Caption", caption, 34.f, {1.f, 1.f, 1.f, 0.75f}, {300.f, 50.f}, position + glm::vec2(0.f, 40.f));
    Text* value = kit::MakeText(rt, parent, name, "0", size, color, {300.f, 80.f}, position);
    value->m_bold = true;
    return value;
}

}  // namespace

// Must run before either popup is requested by name. The keys come from the popup classes
// themselves, so registration and lookup share one constant.
void RegisterRewardsTemplates(Runtime& runtime) {
    runtime.RegisterTemplate(OVGameplay::PopUpCosmeticUnlock::PREFAB_NAME, BuildCosmeticUnlockPopUp);
    runtime.RegisterTemplate(OVGameplay::PopUpProgressReward::PREFAB_NAME, BuildProgressRewardPopUp);
}

std::shared_ptr<OVGameplay::ExpData> LoadExpData(const Runtime& runtime) { return OVGameplay::ExpData::Load(runtime, EXP_DATA_ASSET); }

// The labels are 140 wide at x -330 and 330, so they span 260 to 400 on each side. That fits
// between the track's edge at 250 and the pill's edge at 410; widening one part means moving the
// others.
OVGameplay::ExperienceWidget* MakeExperienceWidget(Runtime& rt, SceneObject* parent, glm::vec2 position, const std::string& prefix) {
    // Declared first, so it is destroyed last, after the widget's fields have been set.
    Batch batch(rt);
    Image* back = kit::MakeImage(rt, parent, "ExperienceWidget", {820.f, 76.f}, position, {0.08f, 0.06f, 0.12f, 0.55f}, kit::PillSprite());
    back->m_raycastTarget = false;
    SceneObject* o = &back->Owner();
    Image* track = kit::MakeImage(rt, o, "Track", {500.f, 40.f}, {}, TRACK, kit::PillSprite());
    track->m_raycastTarget = false;
    Image* fill = FilledBar(rt, &track->Owner(), "Fill", {484.f, 26.f}, {}, GOLD);
    auto* widget = o->AddComponent<OVGameplay::ExperienceWidget>();
    widget->m_progressImage = Ref<Image>(fill);
    widget->m_prefix = prefix;
    Text* level = kit::MakeText(rt, o, "Level", "", 38.f, WHITE, {140.f, 60.f}, {-330.f, 0.f});
    level->m_bold = true;
    widget->m_levelText = Ref<Text>(level);
    Text* next = kit::MakeText(rt, o, "NextLevel", "", 38.f, {1.f, 1.f, 1.f, 0.7f}, {140.f, 60.f}, {330.f, 0.f});
    widget->m_nextLevelText = Ref<Text>(next);
    return widget;
}

OVGameplay::ScoreWidget* MakeScoreWidget(Runtime& rt, SceneObject* parent, OVGameplay::ScoreWidget::TYPE where, glm::vec2 position) {
    Batch batch(rt);
    using TYPE = OVGameplay::ScoreWidget::TYPE;
    // Any type other than START and GAME gets the "Game over" title, while the tags below need
    // exactly GAMEOVER. A new type would need a case in both places.
    const char* title = where == TYPE::START ? "Start" : where == TYPE::GAME ? "In game" : "Game over";
    Image* card = kit::MakeImage(rt, parent, std::string("ScoreWidget ") + title, {300.f, SCORE_CARD_HEIGHT}, position,
                                 {0.f, 0.f, 0.f, 0.45f}, kit::RoundedSprite());
    card->m_raycastTarget = false;
    SceneObject* o = &card->Owner();
    auto* widget = o->AddComponent<OVGameplay::ScoreWidget>();
    widget->m_where = where;
    kit::MakeText(rt, o, "Title", title, 38.f, GOLD, {280.f, 50.f}, {0.f, 150.f})->m_bold = true;
    widget->m_score = Ref<Text>(Line(rt, o, "Score", "score", {0.f, 65.f}, 64.f, WHITE));
    widget->m_bestScore = Ref<Text>(Line(rt, o, "Best", "best", {0.f, -25.f}, 44.f, WHITE));
    widget->m_sessionBestScore = Ref<Text>(Line(rt, o, "SessionBest", "run best", {0.f, -105.f}, 44.f, WHITE));
    // Other cards leave these Refs and the list empty, so code using them must allow for that.
    if (where == TYPE::GAMEOVER) {
        // Builds a labelled pill, hides it and returns its object for the widget to show later.
        auto tag = [&](const char* name, const char* text, glm::vec4 color, glm::vec2 at) {
            Image* pill = kit::MakeImage(rt, o, name, {220.f, 56.f}, at, color, kit::PillSprite());
            pill->m_raycastTarget = false;
            kit::MakeText(rt, &pill->Owner(), "Label", text, 32.f, WHITE, {200.f, 50.f})->m_bold = true;
            pill->Owner().SetActive(false);
            return Ref<SceneObject>(&pill->Owner());
        };
        // Half of the 370 height is 185, so the 56-unit pill straddles the card's top edge, from
        // 157 to 213. Both tags use this spot and would cover each other if shown together.
        widget->m_bestTag = tag("BestTag", "NEW BEST", kit::ACCENT, {0.f, SCORE_CARD_HEIGHT * 0.5f});
        widget->m_dailyBestTag = tag("RunBestTag", "RUN BEST", kit::POSITIVE, {0.f, SCORE_CARD_HEIGHT * 0.5f});
        Text* again = kit::MakeText(rt, o, "TryAgain", "Beat your best!", 30.f, {1.f, 1.f, 1.f, 0.7f}, {260.f, 40.f}, {0.f, -150.f});
        widget->m_toDisableOnBest = {Ref<SceneObject>(&again->Owner())};
    }
    return widget;
}

// The slot stays put as the background, while the cell, the canvas group and the animator sit on
// the key inside it. Animating the key's root therefore leaves the empty slot visible.
OVGameplay::PrizeBoxKeyCell* MakePrizeBoxKeyCell(Runtime& rt, SceneObject* parent, glm::vec2 position) {
    Batch batch(rt);
    Image* slot = kit::MakeImage(rt, parent, "KeySlot", {130.f, 130.f}, position, TRACK, kit::CircleSprite());
    slot->m_raycastTarget = false;
    Image* key = kit::MakeImage(rt, &slot->Owner(), "Key", {100.f, 100.f}, {}, GOLD, kit::CircleSprite());
    key->m_raycastTarget = false;
    kit::MakeText(rt, &key->Owner(), "Glyph", "\u2605", 60.f, kit::INK, {100.f, 100.f})->m_bold = true;
    // The group lets an alpha curve fade the circle and its star as one.
    key->Owner().AddComponent<CanvasGroup>()->m_blocksRaycasts = false;
    auto* cell = key->Owner().AddComponent<OVGameplay::PrizeBoxKeyCell>();
    // The controller is parsed again for each cell, so cells don't share one controller object.
    cell->m_anim = Ref<OVCore::UI::UIAnimator>(kit::AddUiAnimator(&key->Owner(), LoadController(rt, "anim/prize_key.json")));
    return cell;
}

}  // namespace content
