/*
 * Chooses the shot by camera priority and shakes two of the cameras by opening and closing their
 * noise. UseCamera is the one path for switching after Init. The shake calls only set a timer,
 * which OnUpdate runs down each frame, and they do nothing until Init has made the noise objects.
 */
#include "game/flow/CameraManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

// The authored gains are saved now because Step overwrites them with zero; wrapping a camera
// already silenced would save zeros.
CameraNoise::CameraNoise(engine::VirtualCamera* camera) : m_camera(camera) {
    if (!camera) return;
    m_noiseComponent = engine::Ref<engine::NoisePerlin>(camera->Noise());
    if (auto* n = m_noiseComponent.Get()) {
        m_amplitude = n->m_amplitudeGain;
        m_frequency = n->m_frequencyGain;
    }
}

void CameraNoise::Step(float deltaTime) {
    engine::NoisePerlin* n = m_noiseComponent.Get();
    if (m_timer > 0.f) {
        // Tested before it is reduced, so the step that ends the shake still shows noise: 0.1
        // seconds at 0.04 a step gives three noisy steps.
        m_timer -= deltaTime;
        if (n) {
            n->m_amplitudeGain = m_amplitude;
            n->m_frequencyGain = m_frequency;
        }
    } else if (n) {
        n->m_amplitudeGain = 0.f;
        n->m_frequencyGain = 0.f;
    }
}

void CameraManager::Init() {
    m_currentCamera = m_knifeHeatingCamera;
    if (auto* cam = m_currentCamera.Get()) cam->SetPriority(ACTIVE_CAMERA_PRIORITY);
    m_sunsetCameraNoise = std::make_shared<CameraNoise>(m_sunsetCamera.Get());
    m_levelcompleteNoise = std::make_shared<CameraNoise>(m_levelCompleteCamera.Get());
}

void CameraManager::UseCamera(engine::VirtualCamera* newCamera) {
    // Lowering comes first, so choosing the current camera again still leaves it active.
    if (auto* current = m_currentCamera.Get()) current->SetPriority(INACTIVE_CAMERA_PRIORITY);
    m_currentCamera = engine::Ref<engine::VirtualCamera>(newCamera);
    if (newCamera)
        newCamera->SetPriority(ACTIVE_CAMERA_PRIORITY);
    else
        engine::Log::Error("CameraManager: the requested camera is not set in the scene", &Owner());
}

void CameraManager::UseGameOverCamera() {
    auto* over = m_gameoverCamera.Get();
    auto* sunset = m_sunsetCamera.Get();
    if (over && sunset) {
        // Where the sunset shot is, following the knife, not where that camera was placed.
        glm::vec3 position;
        glm::quat rotation;
        sunset->ShownState(position, rotation);
        // Placed before the switch, so the new shot does not begin from its old position.
        over->ForceCameraPosition(position, rotation);
    }
    UseCamera(over);
}

void CameraManager::CutToKnifeHeatingCamera() {
    UseKnifeHeatingCamera();
    // The cut follows the priority change it applies to.
    if (auto* brain = GetRuntime().FindObjectOfType<engine::CameraBrain>()) brain->Cut();
}

void CameraManager::ShakeSunsetCamera() {
    if (m_sunsetCameraNoise) m_sunsetCameraNoise->AddNoise(SHAKE_SECONDS);
}

void CameraManager::ShakeLevelCompleteCamera() {
    if (m_levelcompleteNoise) m_levelcompleteNoise->AddNoise(SHAKE_SECONDS);
}

void CameraManager::OnUpdate() {
    float dt = engine::Time::DeltaTime();
    if (m_sunsetCameraNoise) m_sunsetCameraNoise->Step(dt);
    if (m_levelcompleteNoise) m_levelcompleteNoise->Step(dt);
}
