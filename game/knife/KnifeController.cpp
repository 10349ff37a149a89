/*
 * Carries the knife through one attempt, driven by game states. INTRO restores the poses and
 * clears the run. While the knife is whole and not travelling, OnUpdate measures the paint; SUNSET
 * turns the last measurement into m_stopDistance and starts the flight to the start marker, whose
 * routine sets m_canMove at its end. OnUpdate then moves the object until the travel is spent,
 * which means game over, or the end trigger is touched, which sets FINISHED and starts the jump to
 * the stab target.
 */
#include "game/knife/KnifeController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreenManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/CutResistance.h"
#include "game/knife/DifficultyReport.h"
#include "game/knife/KnifeFeel.h"

namespace {
GameplayConfig& Config() {
    static GameplayConfig s_defaults;
    GameplayConfig* c = GameplayConfig::Instance();
    return c ? *c : s_defaults;
}
}  // namespace

KnifeController::KnifeController() {
    static const bool s_registered = [] {
        engine::AnimationEvents::Register<KnifeController>("Anim_CheckThrowWeapon", &KnifeController::Anim_CheckThrowWeapon);
        return true;
    }();
    (void)s_registered;
}

void KnifeController::OnCreate() {
    m_startPos = GetTransform().Position();
    if (engine::Transform* model = m_knifeModel.Get()) {
        m_knifeModelStartPos = model->Position();
        m_knifeModelStartRot = model->EulerAngles();
    }
    if (engine::Transform* target = m_camTarget.Get()) m_camTargetOriginalParent = target->Parent();
    m_channelCounters.clear();
    // The order of the pieces matters: the first counter's area is the measure in
    // TotalBurntAmount.
    for (const auto& piece : m_knifePieces)
        if (engine::Transform* t = piece.Get())
            for (engine::ChannelCounter* c : t->Owner().GetComponents<engine::ChannelCounter>()) m_channelCounters.emplace_back(c);
    if (m_channelCounters.empty()) engine::Log::Error("KnifeController: the knife pieces carry no channel counter", &Owner());
    GameplayEvents::GameStateChangedEvent.Add(this, &KnifeController::Gameplay_GameStateChangedEvent);
}

void KnifeController::OnDestroy() {
    GameplayEvents::GameStateChangedEvent.Remove(this, &KnifeController::Gameplay_GameStateChangedEvent);
}

void KnifeController::OnUpdate() {
    UpdatePaint();
    // MoveToStartRoutine sets m_canMove for a burnt knife too; this check is what keeps it from
    // travelling.
    if (!m_burnt) UpdateMovement();
    if (m_reachedEnd && !m_hitFinishedLine && !m_burnt) HoldShortOfTheFinishLine();
}

void KnifeController::HoldShortOfTheFinishLine() {
    // The stop's push slides the knife on; it lost, so it must not come to rest on the line.
    engine::Rigidbody* body = m_rigid.Get();
    engine::Transform* model = m_knifeModel.Get();
    // The NaN check is needed: a comparison with NaN is false, so the test below would not return
    // and the knife would stop wherever it is.
    if (!body || !model || body->IsKinematic() || std::isnan(m_finishLineZ)) return;
    glm::vec3 v = body->Velocity();
    if (v.z <= 0.f) return;
    const float tip = model->Position().z + m_tipReach;
    // Looks two frames ahead. With the line at 50, a speed of 3 and a frame of 0.02 s the
    // look-ahead is 0.12, so the forward speed is cut once the tip reaches 49.83. Only z is
    // cleared; the knife may still fall or slide sideways.
    if (tip + v.z * engine::Time::DeltaTime() * 2.f < m_finishLineZ - FINISH_CLEARANCE) return;
    v.z = 0.f;
    body->SetVelocity(v);
}

void KnifeController::OnTriggerEnter(engine::Collider& other) {
    // A knife that ran out of travel has lost: tumbling on into the trigger must not win as well.
    if (!other.Owner().CompareTag(END_OF_LEVEL_TAG) || m_hitFinishedLine || m_reachedEnd) return;
    if (GameStateManager* states = GameStateManager::Instance()) states->SetState(GameStates::FINISHED);
    m_hitFinishedLine = true;
}

void KnifeController::UpdatePaint() {
    if (m_canMove || m_burnt) return;
    m_filledAmount = TotalFilledAmount();
    m_burntAmount = TotalBurntAmount();
    if (m_burntAmount > BURNT_TRIGGER_PERC) {
        m_burnt = true;
        if (RuntimePhysicsObject* bottom = m_knifeBottom.Get()) bottom->EnablePhysics(true);
        KnifeFeelEvents::SendBladeSnapped();
    }
}

void KnifeController::UpdateMovement() {
    if (!m_canMove) return;
    glm::vec3 step = glm::vec3(0.f, 0.f, 1.f) * engine::Time::DeltaTime() * Config().KnifeSpeed;
    // Tough material slows the knife while it is inside and uses up travel where the cut begins.
    const engine::Transform* model = m_knifeModel.Get();
    const float tip = (model ? model->Position().z : GetTransform().Position().z) + m_tipReach;
    step.z *= CutResistance::SpeedFactor(GetRuntime(), tip);
    m_cutTravel += CutResistance::TravelCost(GetRuntime(), tip, tip + step.z);
    // The last step ends where the travel does: a whole frame's step past it could reach the line.
    const float spent = m_totalMovedDistZ + m_cutTravel;
    const bool runsOut = spent + step.z >= m_stopDistance && !m_reachedEnd;
    // With a stop distance of 10, 9.5 moved and 0.4 used by cuts, a step of 0.25 is shortened to
    // 0.1. If a cut alone pushes the spent travel past 10, the maximum gives a step of zero
    // instead of a move backwards.
    if (runsOut) step.z = std::max(0.f, m_stopDistance - spent);
    GetTransform().Translate(step);
    m_totalMovedDistZ += step.z;
    if (runsOut) {
        // From here physics has the knife: m_canMove ends the scripted steps, and m_reachedEnd
        // keeps the end trigger from counting as a win and turns on HoldShortOfTheFinishLine.
        m_canMove = false;
        m_reachedEnd = true;
        if (auto* body = m_rigid.Get()) {
            body->SetIsKinematic(false);
            body->AddImpulse(glm::vec3(0.f, 0.f, 1.f) * Config().KnifeSpeed);
        }
        // Solid from now on, so the loose knife can land on things rather than pass through them.
        SetCollidersState(false);
        GameplayEvents::SendKnifeStoppedEvent();
        StartRoutine(GameOverRoutine());
    }
}

// Averages the counters' alpha ratios, scaled by 8 and not capped: ratios of 0.1 and 0.05 give
// (0.8 + 0.4) / 2 = 0.6, and results above 1 are possible.
float KnifeController::TotalFilledAmount() const {
    if (m_channelCounters.empty()) return 0.f;
    float sum = 0.f;
    for (const auto& ref : m_channelCounters)
        if (engine::ChannelCounter* c = ref.Get()) sum += c->AlphaRatio() * 8.f;
    return sum / static_cast<float>(m_channelCounters.size());
}

// Sums red minus green over the pieces, so a piece with more green than red offsets burn
// elsewhere. The divisor is half the first counter's total alone: with a total of 1000, an excess
// of 150 gives 0.3, which does not snap the blade yet, while 151 does.
float KnifeController::TotalBurntAmount() const {
    engine::ChannelCounter* first = m_channelCounters.empty() ? nullptr : m_channelCounters.front().Get();
    // Without a first counter's area there is nothing to measure against.
    if (!first || first->Total() == 0) return 0.f;
    int64_t burnt = 0;
    for (const auto& ref : m_channelCounters)
        if (engine::ChannelCounter* c = ref.Get()) burnt += c->RedCount() - c->GreenCount();
    return static_cast<float>(static_cast<double>(burnt) / (static_cast<double>(first->Total()) * 0.5));
}

// A fill of 0.8 with a burn of 0.1 and a BurntPower of 2 leaves 0.6. Heavy burn can make the
// result negative, which is why TravelDistance has a minimum share.
float KnifeController::EffectiveFill(float filled, float burnt) { return filled - burnt * Config().BurntPower; }

float KnifeController::TravelDistance(float effectiveFill, float levelDistance, float minFillThreshold, float minTravelDist) {
    if (effectiveFill < minFillThreshold) return levelDistance * std::max(effectiveFill, minTravelDist);
    // From the threshold the knife has the whole level, and heat past it still pays: each further
    // share of fill adds that share of the distance, travel the cuts through tough material use up.
    return levelDistance * (1.f + (effectiveFill - minFillThreshold));
}

// Must change together with TravelDistance. With the same numbers, a travel of 30 needs 0.6, 45
// needs 0.8 because of the jump at the threshold, and 55 needs 0.9.
float KnifeController::FillForTravel(float travel, float levelDistance, float minFillThreshold, float minTravelDist) {
    if (levelDistance <= 0.f) return -1.f;
    const float share = travel / levelDistance;
    if (share <= minTravelDist) return 0.f;
    if (share < minFillThreshold) return share;
    // A way between the threshold's share and the whole level is covered from the threshold on.
    return share <= 1.f ? minFillThreshold : minFillThreshold + (share - 1.f);
}

void KnifeController::Gameplay_GameStateChangedEvent(GameStates state) {
    switch (state) {
        case GameStates::INTRO: {
            engine::Transform& t = GetTransform();
            t.SetPosition(m_startPos);
            t.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
            if (engine::Transform* model = m_knifeModel.Get()) {
                model->SetPosition(m_knifeModelStartPos);
                model->SetEulerAngles(m_knifeModelStartRot);
            }
            m_hitFinishedLine = m_canMove = m_reachedEnd = m_burnt = false;
            m_totalMovedDistZ = m_cutTravel = 0.f;
            if (auto* body = m_rigid.Get()) {
                body->SetIsKinematic(true);
                body->SetVelocity(glm::vec3(0.f));
                body->SetAngularVelocity(glm::vec3(0.f));
            }
            // A thrown knife leaves the animator off, so it has to be on before the heating
            // animation starts.
            SetAnimatorEnabled(true);
            if (engine::Transform* target = m_camTarget.Get()) target->SetParent(m_camTargetOriginalParent.Get(), true);
            // The measured amounts are not cleared here: with the flags reset, the next
            // UpdatePaint reads them afresh from the reset counters.
            ResetChannelCounters();
            Play(ANIM_HEATING, 0.f);
            if (RuntimePhysicsObject* bottom = m_knifeBottom.Get()) bottom->ResetPhysics(true);
            SetCollidersState(true);
            for (const auto& vfx : m_spawnedVFX)
                if (engine::SceneObject* o = vfx.Get()) GetRuntime().Destroy(o);
            m_spawnedVFX.clear();
            break;
        }
        case GameStates::SUNSET: {
            if (m_burnt)
                if (engine::Transform* target = m_camTarget.Get()) target->SetParent(nullptr, true);
            Play(m_burnt ? ANIM_FLIP_BROKEN : ANIM_KNIFE_FLIP, 0.1f, [this] { Play(ANIM_SLICING, 0.2f); });
            GameManager* gm = GameManager::Instance();
            const float levelDistance = gm ? gm->GetLevelDistance() : 0.f;
            const GameplayConfig& config = Config();
            const float effectiveFill = EffectiveFill();
            engine::Log::Info("Knife effective fill: " + std::to_string(effectiveFill), &Owner());
            // Fixed for the whole run. Without a GameManager the level distance is 0, so the
            // travel is 0 and the first movement step already ends the run.
            m_stopDistance = TravelDistance(effectiveFill, levelDistance, config.MinFillThreshold, config.MinTravelDist);
            m_finishLineZ = FinishLineZ(GetRuntime(), END_OF_LEVEL_TAG);
            StartRoutine(MoveToStartRoutine());
            break;
        }
        case GameStates::FINISHED:
            m_canMove = false;
            StartRoutine(MoveToStabObject());
            break;
        default:
            break;
    }
}

// Spawns chips on each call, but only a burnt knife goes on to be thrown; it then ends like one
// out of travel, with the stopped event and GameOverRoutine.
void KnifeController::Anim_CheckThrowWeapon() {
    SpawnWoodChipVFX();
    if (!m_burnt) return;
    SetAnimatorEnabled(false);
    if (auto* body = m_rigid.Get()) {
        body->SetIsKinematic(false);
        glm::vec3 up(0.f, 1.f, 0.f);
        if (RuntimePhysicsObject* bottom = m_knifeBottom.Get()) up = bottom->GetTransform().Up();
        // Pushes against the broken piece's own up axis, or straight down when there is no such
        // piece.
        body->AddImpulse(-up * 10.f);
    }
    GameplayEvents::SendKnifeStoppedEvent();
    StartRoutine(GameOverRoutine());
}

void KnifeController::SetCollidersState(bool triggerEnabled) {
    for (const auto& ref : m_triggerColliders)
        if (engine::Collider* c = ref.Get()) c->SetIsTrigger(triggerEnabled);
}

void KnifeController::ResetChannelCounters() {
    for (const auto& ref : m_channelCounters)
        if (engine::ChannelCounter* c = ref.Get()) c->Reset();
}

void KnifeController::SpawnWoodChipVFX() {
    const AssetsConfig* assets = AssetsConfig::Instance();
    if (!assets || assets->WoodChipVFX.empty()) return;
    engine::SceneObject* vfx = GetRuntime().Instantiate(assets->WoodChipVFX);
    if (!vfx) return;
    if (engine::Transform* at = m_woodChipSpawnPoint.Get()) vfx->GetTransform().SetPosition(at->Position());
    // Kept so that INTRO can destroy the chips of the last run.
    m_spawnedVFX.emplace_back(vfx);
}

void KnifeController::SetAnimatorEnabled(bool enabled) {
    OVCore::UI::UIAnimator* animator = m_animator.Get();
    if (!animator) return;
    animator->SetEnabled(enabled);
    if (engine::Animator* a = animator->GetAnimator()) a->SetEnabled(enabled);
}

// Without an animator nothing plays and onFinished is not called, so whatever is chained to it
// does not happen.
void KnifeController::Play(const char* state, float crossFade, OVCore::UI::UIAnimator::Callback onFinished) {
    if (OVCore::UI::UIAnimator* animator = m_animator.Get())
        animator->PlayAnimation(state, std::move(onFinished), 0.f, false, crossFade);
}

engine::Routine KnifeController::MoveToStartRoutine() {
    engine::Transform* model = m_knifeModel.Get();
    if (!model) co_return;
    GameManager* gm = GameManager::Instance();
    const glm::vec3 targetPos = (gm ? gm->StartPos() : glm::vec3(0.f)) + glm::vec3(0.f, m_heightOffset, 0.f);
    const glm::quat targetRotation(1.f, 0.f, 0.f, 0.f);
    const glm::vec3 startPos = model->Position();
    const glm::quat startRotation = model->Rotation();
    float lerp = 0.f;
    // Progress per second, so the flight takes half a second. The loop tests before adding, so
    // lerp may overshoot: at frames of 0.3 s it goes 0.6, then 1.2, which the clamp holds at 1.
    const float inverseDuration = 2.f;
    while (lerp <= 1.f) {
        lerp += engine::Time::DeltaTime() * inverseDuration;
        const float t = std::clamp(lerp, 0.f, 1.f);
        model->SetPosition(glm::mix(startPos, targetPos, t));
        model->SetRotation(glm::slerp(startRotation, targetRotation, t));
        co_await engine::NextFrame{};
    }
    model->SetPosition(targetPos);
    model->SetRotation(targetRotation);
    co_await engine::Seconds{0.5f};
    m_canMove = true;
}

engine::Routine KnifeController::MoveToStabObject() {
    engine::Transform* model = m_knifeModel.Get();
    if (!model) co_return;
    GameManager* gm = GameManager::Instance();
    const GameplayConfig& config = Config();
    const glm::vec3 targetPos = (gm ? gm->StabObjectPos() : glm::vec3(0.f)) + glm::vec3(0.f, m_heightOffset, 0.f);
    // Euler angles are mixed as plain numbers, so the -630 degrees are really turned through, one
    // and three quarter turns from 0; a quaternion slerp would take the short way.
    const glm::vec3 targetRotation(EXTRA_ROTATION + 90.f, 0.f, 0.f);
    const glm::vec3 startPos = model->Position();
    const glm::vec3 euler = model->EulerAngles();
    const glm::vec3 startRotation(euler.x, START_ROTATION_Y, euler.z);
    float lerp = 0.f;
    const float inverseDuration = 2.f / 3.f;
    SetAnimatorEnabled(false);
    while (lerp <= 1.f) {
        lerp += engine::Time::DeltaTime() * inverseDuration;
        const float t = std::clamp(lerp, 0.f, 1.f);
        glm::vec3 p = glm::mix(startPos, targetPos, t);
        p.y += config.KnifeJumpCurve.Evaluate(lerp) * config.JumpHeightMult;
        model->SetPosition(p);
        model->SetEulerAngles(glm::mix(startRotation, targetRotation, t));
        co_await engine::NextFrame{};
    }
    SetAnimatorEnabled(true);
    // Sets the exact target, dropping any height the jump curve still added in the last frame.
    model->SetPosition(targetPos);
    model->SetEulerAngles(glm::vec3(0.f));
    KnifeFeelEvents::SendKnifeStabbed(targetPos);  // the stuck pose first: the chips fly from it
    SpawnWoodChipVFX();
    if (CameraManager* cameras = CameraManager::Instance()) cameras->ShakeLevelCompleteCamera();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
}

// Ends a lost run, whether out of travel or thrown: the camera switches at once and the screen
// follows 1.5 s later, leaving time to see the knife fall.
engine::Routine KnifeController::GameOverRoutine() {
    if (CameraManager* cameras = CameraManager::Instance()) cameras->UseGameOverCamera();
    co_await engine::Seconds{1.5f};
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAME_OVER, false);
}
