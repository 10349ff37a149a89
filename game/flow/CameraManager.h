#pragma once
#include <memory>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

// Drives the noise gains of one virtual camera: the authored noise shows only while a shake runs.
class CameraNoise {
public:
    explicit CameraNoise(engine::VirtualCamera* camera);

    engine::VirtualCamera* Camera() const { return m_camera.Get(); }
    // Replaces the remaining shake time; calls do not add up.
    void AddNoise(float amount) { m_timer = amount; }
    void Step(float deltaTime);
    float Timer() const { return m_timer; }

private:
    engine::Ref<engine::VirtualCamera> m_camera;
    engine::Ref<engine::NoisePerlin> m_noiseComponent;
    float m_amplitude = 0.f;
    float m_frequency = 0.f;
    float m_timer = 0.f;
};

class CameraManager : public engine::SceneSingleton<CameraManager> {
public:
    static constexpr int ACTIVE_CAMERA_PRIORITY = 1;
    // Must stay below ACTIVE_CAMERA_PRIORITY for the two values to tell the live camera from the
    // rest.
    static constexpr int INACTIVE_CAMERA_PRIORITY = 0;
    static constexpr float SHAKE_SECONDS = 0.1f;

    engine::Ref<engine::VirtualCamera> m_knifeHeatingCamera;
    engine::Ref<engine::VirtualCamera> m_levelCompleteCamera;
    engine::Ref<engine::VirtualCamera> m_sunsetCamera;
    engine::Ref<engine::VirtualCamera> m_gameoverCamera;

    void UseCamera(engine::VirtualCamera* newCamera);
    void UseKnifeHeatingCamera() { UseCamera(m_knifeHeatingCamera.Get()); }
    // The heating camera at once, without a blend: a newly loaded level lies between the last shot and
    // it, and a blend would fly through it.
    void CutToKnifeHeatingCamera();
    void UseSunsetCamera() { UseCamera(m_sunsetCamera.Get()); }
    void UseLevelCompleteCamera() { UseCamera(m_levelCompleteCamera.Get()); }
    // Starts the game-over shot exactly where the sunset shot is.
    void UseGameOverCamera();
    void ShakeSunsetCamera();
    void ShakeLevelCompleteCamera();

    engine::VirtualCamera* CurrentCamera() const { return m_currentCamera.Get(); }
    // Null until a noise object has been created for the sunset shot; the manager keeps ownership,
    // so callers must not delete it. LevelCompleteNoise follows the same rule.
    CameraNoise* SunsetNoise() const { return m_sunsetCameraNoise.get(); }
    CameraNoise* LevelCompleteNoise() const { return m_levelcompleteNoise.get(); }

    void OnUpdate() override;

protected:
    void Init() override;

private:
    std::shared_ptr<CameraNoise> m_sunsetCameraNoise;
    std::shared_ptr<CameraNoise> m_levelcompleteNoise;
    engine::Ref<engine::VirtualCamera> m_currentCamera;
};
