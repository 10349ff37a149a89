/*
 * Advances a playback clock and turns it into a sample index plus a fraction, from which each step
 * derives the opponent's pose and events. Both update hooks lead to Step, and m_fixedUpdate lets
 * one of them through. The clock moves only with a recording and a live, moving controller. The
 * recording is dropped at its end, so a later reset rewinds the clock but does not replay it.
 */
#include "framework/gameplay/ghosts/GhostPlayer.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/gameplay/ghosts/GhostMath.h"

namespace OVGameplay {

void GhostPlayer::SendGhostResetEvent() {
    if (GhostReset.HasHandlers()) GhostReset.Invoke();
}

void GhostPlayer::OnCreate() { GhostReset.Add(this, &GhostPlayer::ResetPlayback); }
void GhostPlayer::OnDestroy() { GhostReset.Remove(this, &GhostPlayer::ResetPlayback); }
void GhostPlayer::OnStart() { ResetPlayback(); }

// -1, not 0: the first sample interval's events fire as soon as playback enters it.
void GhostPlayer::ResetPlayback() {
    m_time = 0.f;
    m_lastFrame = -1;
    m_initialPos = GetTransform().Position();
    m_doRubberBanding = GhostManager::RubberBandingOnPlay();
}

void GhostPlayer::StartPlayBack() {
    GhostManager* manager = GhostManager::Instance();
    if (!manager) return;
    if (auto data = manager->LoadRandomGhostData()) StartPlayback(std::move(*data));
}

void GhostPlayer::StartPlayback(GhostManager::GhostData ghostData) {
    m_ghostData = std::move(ghostData);
    ResetPlayback();
}

void GhostPlayer::RegisterAiController(IGhostPlayerInterface* ai) {
    m_aiController = ai;
    auto* component = dynamic_cast<engine::Component*>(ai);
    // A controller that is also a component is tracked through this reference; any other kind must
    // stay alive while it is registered.
    m_aiComponent = engine::Ref<engine::Component>(component);
    m_aiIsComponent = component != nullptr;
}

void GhostPlayer::SetSpeedModifier(float) { m_topSpeedModifier = 1.f; }

IGhostPlayerInterface* GhostPlayer::Controller() const {
    if (!m_aiController) return nullptr;
    // The raw pointer stays set after the component dies, so the flag and the empty reference
    // together mark it as dead.
    if (m_aiIsComponent && !m_aiComponent) return nullptr;
    return m_aiController;
}

void GhostPlayer::OnFixedUpdate() {
    if (m_fixedUpdate) Step(engine::Time::DeltaTime());
}

void GhostPlayer::OnLateUpdate() {
    if (!m_fixedUpdate) Step(engine::Time::DeltaTime());
}

void GhostPlayer::Step(float stepLength) {
    IGhostPlayerInterface* ai = Controller();
    if (!m_ghostData || !ai || !ai->IsMoving()) return;
    float speed = m_doRubberBanding ? ai->RubberbandingValue() : 1.f;
    // A negative or non-finite factor would run playback before sample 0.
    if (!std::isfinite(speed) || speed < 0.f) speed = 0.f;
    m_rubberBandSpeedControl = speed * m_topSpeedModifier;
    m_time += m_rubberBandSpeedControl * stepLength;

    const std::vector<GhostManager::Frame>& frames = m_ghostData->m_frames;
    const double s = static_cast<double>(m_time) * m_ghostData->m_frameRate;
    // Compared before the conversion to int, which is undefined for out-of-range values.
    if (frames.size() < 2 || !(s < static_cast<double>(frames.size() - 1))) {
        // With 5 samples, playback ends once s reaches 4; the negated test also catches NaN.
        // Dropping the recording first means Finish already sees IsPlaying as false.
        m_ghostData.reset();
        ai->Finish();
        return;
    }
    // At 10 samples per second and 1.25 seconds, s is 12.5: half way between samples 12 and 13.
    const int b = static_cast<int>(s);
    const float t = static_cast<float>(s - b);
    const GhostManager::Frame& A = frames[static_cast<size_t>(b)];
    const GhostManager::Frame& B = frames[static_cast<size_t>(b) + 1];
    if (m_lastFrame < b) {
        m_lastFrame = b;
        const auto bits = static_cast<uint32_t>(B.frameEvent);
        for (int bit = 0; bit < 32; ++bit)
            if (bits & (1u << bit)) {
                ai->TriggerEvent(bit);
                if (Controller() != ai) return;  // the handler removed the opponent
            }
    }
    glm::vec3 p = glm::mix(A.position, B.position, t);
    const glm::quat q = NormalisedLerp(A.rotation, B.rotation, t);
    // With m_lerpTime at 3 and the clock at 1.5, the blend is half done. A zero m_lerpTime skips
    // it, and the division too.
    if (m_time < m_lerpTime) p = glm::mix(m_initialPos, p, m_time / m_lerpTime);
    ai->SetRecordData(p, q);
}

}  // namespace OVGameplay
