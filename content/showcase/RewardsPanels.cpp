#include "content/showcase/ShowcasePanels.h"

#include <algorithm>
#include <string>

#include "content/ui/RewardsTemplates.h"
#include "content/ui/Kit.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/Experience.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/gameplay/progression/ProgressRewardManager.h"
#include "framework/gameplay/progression/ScoreManager.h"
#include "framework/ui/PopUpCosmeticUnlock.h"
#include "framework/ui/PopUpProgressReward.h"
#include "framework/ui/PrizeBoxKeyCell.h"
#include "game/showcase/RewardsShowcase.h"

namespace content {

namespace {

using namespace engine;
using OVGameplay::CosmeticData;
using OVGameplay::CosmeticManager;

constexpr float PROGRESS_STEP = 25.f;
constexpr int KEY_COUNT = 3;
constexpr glm::vec3 KNIFE_STAND{0.4f, 5.1f, 0.f};
constexpr float KNIFE_SCALE = 7.f;
// The column's measures, canvas units. A button's height counts its shadow, 10 units under the face.
constexpr float HEADING_HEIGHT = 46.f, BUTTON_FACE = 86.f, BUTTON_HEIGHT = BUTTON_FACE + 10.f;
constexpr float ITEM_GAP = 10.f, SECTION_GAP = 24.f;
// A dark button face: white labels stay readable on it.
constexpr glm::vec4 SLATE{0.36f, 0.34f, 0.42f, 1.f};

// The panel's live pieces, shared by its buttons. Everything in it dies with the panel's root.
struct RewardsView {
    Ref<ui::Text> lookName;
    Ref<ui::Text> lookCount;
    Ref<ui::Text> progressLine;
    Ref<ui::Image> progressIcon;
    std::vector<Ref<OVGameplay::PrizeBoxKeyCell>> keys;
    std::vector<Ref<OVGameplay::ScoreWidget>> scoreCards;  // start, game, game over
    Ref<ui::Text> scoreLine;
    // True from the press that starts the box until ResetKeys, the one place that clears it.
    bool boxOpening = false;
};

// The cosmetics live for the whole run, like a game's; their models hang on a stand that is shown
// only while this panel is open.
CosmeticManager* EnsureCosmetics(Runtime& rt) {
    if (CosmeticManager* m = CosmeticManager::InstanceIfExists()) return m;
    SceneObject* o = rt.Instantiate(KNIFE_COSMETICS_TEMPLATE);
    if (!o) return nullptr;
    if (Transform* stand = o->GetTransform().Find("Knife Stand")) {
        stand->SetLocalPosition(KNIFE_STAND);
        stand->SetLocalScale(glm::vec3(KNIFE_SCALE));
        stand->SetLocalEulerAngles({-12.f, -90.f, 0.f});  // the blade faces the camera, tip to the left
    }
    return o->GetComponent<CosmeticManager>();
}

SceneObject* Stand(const CosmeticManager& m) {
    Transform* stand = m.GetTransform().Find("Knife Stand");
    return stand ? &stand->Owner() : nullptr;
}

// The progress reward's target: the system has no unlock order, so the panel takes the first look
// not yet owned, in list order. Null once every look is owned.
const CosmeticData* NextLocked(const CosmeticManager& m) {
    // Skipping does not count: with A owned, B skipped and C locked this still gives B. The
    // pointer borrows an element of the manager's list, so copy what has to outlast a change to
    // it.
    for (const CosmeticData& c : m.GetAllCosmetics())
        if (!m.HasUnlockedCosmetic(c.clientID)) return &c;
    return nullptr;
}

// Repaints from the manager's present state, so it can be called after any change and as often as
// needed. Before the manager is configured it does nothing, which leaves the texts blank.
void ShowEquipped(RewardsView& view) {
    CosmeticManager* m = CosmeticManager::InstanceIfExists();
    if (!m || !m->IsConfigured()) return;
    const std::string worn = m->GetEquippedCosmetic().clientID;
    for (const CosmeticData& c : m->GetAllCosmetics())
        if (SceneObject* model = c.gameObject.Get()) model->SetActive(c.clientID == worn);
    if (ui::Text* t = view.lookName.Get()) t->SetText(m->GetEquippedCosmetic().localKey);
    if (ui::Text* t = view.lookCount.Get())
        t->SetText("Owned " + std::to_string(m->NumberOfUnlocks()) + " of " + std::to_string(m->GetAllCosmetics().size()) + ", seen " +
                   std::to_string(m->Unlocks().GetSeenCosmeticCount()) + ", skipped " +
                   std::to_string(m->Unlocks().NumberOfCosmeticsSkipped()));
    const CosmeticData* next = NextLocked(*m);
    // The percentage is cut, not rounded: 49.9 shows as 49%.
    if (ui::Text* t = view.progressLine.Get())
        t->SetText(next ? next->localKey + ": " + std::to_string(static_cast<int>(ProgressRewardManager::GetRewardProgressFromClientID(next->clientID))) + "%"
                        : "Every look is owned");
    if (ui::Image* icon = view.progressIcon.Get()) icon->m_sprite = next ? next->displayImage : nullptr;
}

// What a level's end does in a game with an unlock order: open the popup on the old progress, fill
// to the new one, and tell the popup whether the target was reached.
void GainProgress(std::shared_ptr<RewardsView> view) {
    CosmeticManager* m = CosmeticManager::InstanceIfExists();
    const CosmeticData* target = m ? NextLocked(*m) : nullptr;
    if (!target || OVGameplay::PopUpProgressReward::IsShowing()) return;
    const std::string id = target->clientID;
    auto* popup = OVCore::UI::PopUpBase::ShowPopUp<OVGameplay::PopUpProgressReward>(OVGameplay::PopUpProgressReward::PREFAB_NAME);
    if (!popup) return;
    popup->SetUnlockID(id);
    popup->Config(0, [view](ProgressRewardManager::Result) { ShowEquipped(*view); });
    if (popup->IsClosing()) return;
    const float progress = std::min(ProgressRewardManager::TARGET_PERCENT, ProgressRewardManager::GetRewardProgressFromClientID(id) + PROGRESS_STEP);
    ProgressRewardManager::SetNewProgressForClientID(id, progress);
    popup->m_progressRewardItem->ShowProgress(progress);
    popup->ProgressFlowComplete(ProgressRewardManager::HasProgressedEnoughToUnlock(id));
}

// Puts the keys back and frees the box for another run. Besides the end of a run, the panel's
// first showing uses it, so the keys start with the same animation.
void ResetKeys(RewardsView& view) {
    for (auto& key : view.keys)
        if (OVGameplay::PrizeBoxKeyCell* cell = key.Get()) {
            cell->ShowKey();
            cell->PlayUnlockedAnim();
        }
    view.boxOpening = false;
}

// The prize box: each key turns in its lock in turn, then the box gives a look not yet owned.
void TurnKey(std::shared_ptr<RewardsView> view, size_t index) {
    if (index < view->keys.size()) {
        if (OVGameplay::PrizeBoxKeyCell* cell = view->keys[index].Get()) {
            cell->PlayRewardedAnim([view, index] {
                if (OVGameplay::PrizeBoxKeyCell* c = view->keys[index].Get()) c->UseKey();
                TurnKey(view, index + 1);
            });
            return;
        }
    }
    CosmeticManager* m = CosmeticManager::InstanceIfExists();
    const CosmeticData* prize = m ? NextLocked(*m) : nullptr;
    auto* popup = prize ? OVCore::UI::PopUpBase::ShowPopUp<OVGameplay::PopUpCosmeticUnlock>(OVGameplay::PopUpCosmeticUnlock::PREFAB_NAME,
                                                                                             [view] {
                                                                                                 ResetKeys(*view);
                                                                                                 ShowEquipped(*view);
                                                                                             })
                        : nullptr;
    if (popup) popup->Config(*prize, nullptr, true, true);
    else ResetKeys(*view);
}

void OpenPrizeBox(const std::shared_ptr<RewardsView>& view) {
    if (view->boxOpening) return;
    // Set before TurnKey, which may reach ResetKeys within this same call, for example when no
    // cell is left and no look is locked; set afterwards, the flag would stay true.
    view->boxOpening = true;
    TurnKey(view, 0);
}

void EnsureExperience(Runtime& rt) {
    // The object made below gets no parent, so it is not destroyed with the panel's root, and the
    // next opening returns here.
    if (OVGameplay::ExperienceManager::InstanceIfExists()) return;
    rt.BeginBatch();
    SceneObject* o = rt.CreateObject("Experience");
    auto* xp = o->AddComponent<OVGameplay::Experience>();
    xp->m_xpData = LoadExpData(rt);
    o->AddComponent<OVGameplay::ExperienceManager>()->m_saveBetweenBoots = true;
    rt.EndBatch();
}

// The cards show the manager's values again: the start card after a game, the game card at 0.
void RefreshScoreCards(RewardsView& view) {
    // The game-over card is left out because showing it again would record another game. An active
    // card has to go off first, or switching it on would change nothing.
    for (auto& card : view.scoreCards)
        if (OVGameplay::ScoreWidget* w = card.Get(); w && w->m_where != OVGameplay::ScoreWidget::TYPE::GAMEOVER) {
            w->Owner().SetActive(false);
            w->Owner().SetActive(true);
        }
}

void GameOver(RewardsView& view) {
    // Index 2 below is the game-over card, by the order in which BuildRewardsPanel adds them.
    if (view.scoreCards.size() < 3) return;
    if (OVGameplay::ScoreWidget* over = view.scoreCards[2].Get()) {
        over->Owner().SetActive(false);
        over->Owner().SetActive(true);  // the game-over card records the game as it shows again
    }
    // Last, so the start and game cards read the values left after the game was recorded.
    RefreshScoreCards(view);
}

ui::Text* Heading(Runtime& rt, SceneObject* canvas, const std::string& text, float y) {
    ui::Text* t = kit::MakeText(rt, canvas, "Heading " + text, text, 38.f, kit::ACCENT, {1000.f, HEADING_HEIGHT}, {0.f, y});
    t->m_bold = true;
    return t;
}

ui::Button* SmallButton(Runtime& rt, SceneObject* canvas, const std::string& label, glm::vec4 color, glm::vec2 at, float width = 300.f) {
    return kit::MakeButton(rt, canvas, label, color, at, {width, BUTTON_FACE});
}

void BuildRewardsPanel(Runtime& rt, Transform& root) {
    EnsureShowcaseServices(rt);
    CosmeticManager* cosmetics = EnsureCosmetics(rt);
    EnsureExperience(rt);
    OVGameplay::ScoreManager::Instance();
    SceneObject* canvas = &ShowcaseCanvas(rt, root)->Owner();
    auto view = std::make_shared<RewardsView>();

    // The stand shows while the panel is open; a marker under the root hides it when the panel goes.
    if (SceneObject* stand = cosmetics ? Stand(*cosmetics) : nullptr) {
        stand->SetActive(true);
        SceneObject* marker = rt.CreateObject("Knife Stand Shown", &root);
        marker->AddComponent<HideOnDestroy>()->m_target = Ref<SceneObject>(stand);
    }

    // One column from the top of the panel: each piece takes its height and a gap below it, a wider
    // gap between sections, so a heading never touches the buttons above it.
    float cursor = 725.f;
    auto take = [&cursor](float height, float gap = ITEM_GAP) {
        const float centre = cursor - height * 0.5f;
        cursor -= height + gap;
        return centre;
    };

    // Looks.
    Heading(rt, canvas, "Knife looks", take(HEADING_HEIGHT));
    const float standY = take(160.f);
    // The model's middle sits a little above its stand's origin.
    if (SceneObject* stand = cosmetics ? Stand(*cosmetics) : nullptr)
        stand->GetTransform().SetLocalPosition({KNIFE_STAND.x, standY / 100.f - 0.25f, 0.f});
    SmallButton(rt, canvas, "\u25C0", SLATE, {-420.f, standY}, 140.f)->OnClick().Add([view] {
        if (auto* m = CosmeticManager::InstanceIfExists()) m->CycleBackwardThroughCosmetics();
        ShowEquipped(*view);
    });
    SmallButton(rt, canvas, "\u25B6", SLATE, {420.f, standY}, 140.f)->OnClick().Add([view] {
        if (auto* m = CosmeticManager::InstanceIfExists()) m->CycleForwardsThroughCosmetics();
        ShowEquipped(*view);
    });
    ui::Text* name = kit::MakeText(rt, canvas, "LookName", "", 52.f, kit::PANEL, {600.f, 64.f}, {0.f, take(64.f, 0.f)});
    name->m_bold = true;
    view->lookName = Ref<ui::Text>(name);
    view->lookCount = Ref<ui::Text>(kit::MakeText(rt, canvas, "LookCount", "", 32.f, kit::MUTED, {900.f, 44.f}, {0.f, take(44.f)}));
    const float looksButtons = take(BUTTON_HEIGHT, SECTION_GAP);
    SmallButton(rt, canvas, "Skip next", SLATE, {-170.f, looksButtons}, 320.f)->OnClick().Add([view] {
        auto* m = CosmeticManager::InstanceIfExists();
        if (const CosmeticData* next = m ? NextLocked(*m) : nullptr) {
            // Skipped looks go round again: the next after the skipped one.
            const auto& all = m->GetAllCosmetics();
            auto it = std::find_if(all.begin(), all.end(), [&](const CosmeticData& c) {
                return !m->HasUnlockedCosmetic(c.clientID) && !m->HasSkippedCosmetic(c.clientID);
            });
            m->SkipItemWithClientID(it != all.end() ? it->clientID : next->clientID);
        }
        ShowEquipped(*view);
    });
    SmallButton(rt, canvas, "Open prize box", kit::ACCENT, {250.f, looksButtons}, 420.f)->OnClick().Add([view] { OpenPrizeBox(view); });

    // Progress reward and prize keys.
    Heading(rt, canvas, "Progress reward", take(HEADING_HEIGHT));
    const float progressRow = take(130.f);
    ui::Image* icon = kit::MakeImage(rt, canvas, "ProgressIcon", {200.f, 80.f}, {-380.f, progressRow}, {1.f, 1.f, 1.f, 1.f});
    icon->m_raycastTarget = false;
    view->progressIcon = Ref<ui::Image>(icon);
    view->progressLine = Ref<ui::Text>(kit::MakeText(rt, canvas, "ProgressLine", "", 40.f, kit::PANEL, {420.f, 60.f}, {-60.f, progressRow}));
    for (int i = 0; i < KEY_COUNT; ++i)
        view->keys.emplace_back(MakePrizeBoxKeyCell(rt, canvas, {220.f + 120.f * static_cast<float>(i), progressRow}));
    SmallButton(rt, canvas, "+25% progress", kit::POSITIVE, {0.f, take(BUTTON_HEIGHT, SECTION_GAP)}, 460.f)->OnClick().Add([view] {
        GainProgress(view);
    });

    // Experience.
    Heading(rt, canvas, "Experience", take(HEADING_HEIGHT));
    MakeExperienceWidget(rt, canvas, {0.f, take(76.f)});
    const float xpButtons = take(BUTTON_HEIGHT, SECTION_GAP);
    SmallButton(rt, canvas, "+40 XP", kit::POSITIVE, {-170.f, xpButtons})->OnClick().Add([] {
        if (auto* xp = OVGameplay::ExperienceManager::InstanceIfExists()) xp->GiveXP(40);
    });
    SmallButton(rt, canvas, "+400 XP", kit::POSITIVE, {170.f, xpButtons})->OnClick().Add([] {
        if (auto* xp = OVGameplay::ExperienceManager::InstanceIfExists()) xp->GiveXP(400);
    });

    // Score.
    Heading(rt, canvas, "Score", take(HEADING_HEIGHT));
    using TYPE = OVGameplay::ScoreWidget::TYPE;
    const float cards = take(SCORE_CARD_HEIGHT);
    view->scoreCards.emplace_back(MakeScoreWidget(rt, canvas, TYPE::START, {-330.f, cards}));
    view->scoreCards.emplace_back(MakeScoreWidget(rt, canvas, TYPE::GAME, {0.f, cards}));
    // Open from the start: a game over before any score records nothing and shows zeros.
    view->scoreCards.emplace_back(MakeScoreWidget(rt, canvas, TYPE::GAMEOVER, {330.f, cards}));
    const float scoreButtons = take(BUTTON_HEIGHT);
    SmallButton(rt, canvas, "+10", kit::POSITIVE, {-330.f, scoreButtons}, 200.f)->OnClick().Add([] {
        if (auto* s = OVGameplay::ScoreManager::InstanceIfExists()) s->AddScore(10);
    });
    SmallButton(rt, canvas, "+35", kit::POSITIVE, {-110.f, scoreButtons}, 200.f)->OnClick().Add([] {
        if (auto* s = OVGameplay::ScoreManager::InstanceIfExists()) s->AddScore(35);
    });
    SmallButton(rt, canvas, "Game over", kit::ACCENT, {230.f, scoreButtons}, 420.f)->OnClick().Add([view] { GameOver(*view); });

    // The cosmetic manager configures its lists on its first frame; show them from the next one.
    SceneObject* refresher = rt.CreateObject("Rewards View", &root);
    refresher->AddComponent<ShowWhenCosmeticsConfigured>()->m_show = [view] {
        ShowEquipped(*view);
        ResetKeys(*view);
    };
    // The look changes with every unlock, skip and equip, whoever makes it.
    rt.BeginBatch();
    refresher->AddComponent<FollowCosmetics>()->m_show = [view] { ShowEquipped(*view); };
    rt.EndBatch();
}

}  // namespace

void AddRewardsPanels(std::vector<ShowcasePanel>& panels) {
    panels.push_back({"Rewards", "Knife looks to cycle and win, a progress reward and prize keys, XP levels, scores with records",
                      BuildRewardsPanel});
}

}  // namespace content
