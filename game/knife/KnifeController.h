#pragma once
// The knife of the level: measures the heat paint, decides how far the knife travels, flies it back
// to the start marker, drives it along +z and ends the level (stab target or game over).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/ui/UIAnimator.h"
#include "game/flow/GameStates.h"
#include "game/knife/RuntimePhysicsObject.h"

class KnifeController : public engine::Component {
public:
    static constexpr const char* ANIM_HEATING = "Heating";
    static constexpr const char* ANIM_KNIFE_FLIP = "Knife-Flip";
    static constexpr const char* ANIM_FLIP_BROKEN = "Flip-Broken";
    static constexpr const char* ANIM_SLICING = "Slicing";
    static constexpr float BURNT_TRIGGER_PERC = 0.3f;
    static constexpr float EXTRA_ROTATION = -720.f;
    static constexpr float START_ROTATION_Y = 0.f;
    static constexpr const char* END_OF_LEVEL_TAG = "EndOfLevel";
    // How far short of the finish line the tip of a knife that ran out of travel comes to rest.
    static constexpr float FINISH_CLEARANCE = 0.05f;

    engine::Ref<RuntimePhysicsObject> m_knifeBottom;
    engine::Ref<engine::Transform> m_knifeModel;
    engine::Ref<engine::Transform> m_camTarget;
    engine::Ref<engine::Transform> m_woodChipSpawnPoint;
    engine::Ref<engine::Rigidbody> m_rigid;
    std::vector<engine::Ref<engine::Collider>> m_triggerColliders;
    float m_heightOffset = 0.f;
    engine::Ref<OVCore::UI::UIAnimator> m_animator;
    std::vector<engine::Ref<engine::Transform>> m_knifePieces;
    float m_tipReach = 0.f;  // how far the blade's tip leads the knife model along +z

    std::vector<engine::Ref<engine::ChannelCounter>> m_channelCounters;
    float m_filledAmount = 0.f;
    float m_burntAmount = 0.f;
    float m_stopDistance = 0.f;
    float m_totalMovedDistZ = 0.f;
    float m_cutTravel = 0.f;  // travel used up by cuts through tough material (CutResistance)
    bool m_hitFinishedLine = false;
    bool m_canMove = false;
    bool m_reachedEnd = false;
    bool m_burnt = false;
    glm::vec3 m_startPos{0.f};
    glm::vec3 m_knifeModelStartPos{0.f};
    glm::vec3 m_knifeModelStartRot{0.f};
    engine::Ref<engine::Transform> m_camTargetOriginalParent;
    std::vector<engine::Ref<engine::SceneObject>> m_spawnedVFX;
    float m_finishLineZ = 0.f;  // world z of the finish line's near side, NaN without one; read at SUNSET

    KnifeController();
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Gameplay_GameStateChangedEvent(GameStates state);
    void Anim_CheckThrowWeapon();
    void SetCollidersState(bool triggerEnabled);
    void ResetChannelCounters();
    float TotalFilledAmount() const;
    float TotalBurntAmount() const;
    void SpawnWoodChipVFX();

    engine::Routine MoveToStartRoutine();
    engine::Routine MoveToStabObject();
    engine::Routine GameOverRoutine();

    // The fill that decides the travel: the measured fill less the burn's weight (`BurntPower`). The
    // game, the heat meter, the reports and the tuning all read it from here.
    static float EffectiveFill(float filled, float burnt);
    float EffectiveFill() const { return EffectiveFill(m_filledAmount, m_burntAmount); }

    // The distance this knife may travel for a fill and a level distance (see the SUNSET reaction):
    // that share of the level below the threshold (at least `minTravelDist`), the whole level at it,
    // and one more share of the level for every share of fill past it.
    static float TravelDistance(float effectiveFill, float levelDistance, float minFillThreshold, float minTravelDist);
    // The smallest effective fill that travels `travel` (the inverse of TravelDistance); negative
    // without a level distance.
    static float FillForTravel(float travel, float levelDistance, float minFillThreshold, float minTravelDist);

private:
    void UpdatePaint();
    void UpdateMovement();
    void HoldShortOfTheFinishLine();
    void SetAnimatorEnabled(bool enabled);
    void Play(const char* state, float crossFade, OVCore::UI::UIAnimator::Callback onFinished = nullptr);
};
