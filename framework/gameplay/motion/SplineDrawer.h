#pragma once
// Shows a spline as a line: m_accuracy + 1 points from t = 0 to 1, in world space, made once in the
// first frame and again every fixed step when m_updateInRealtime is set.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "framework/gameplay/motion/Spline.h"

namespace OVGameplay {

class SplineDrawer : public engine::Component {
public:
    bool m_updateInRealtime = false;
    engine::Ref<Spline> m_spline;
    std::string m_lineTemplate;  // an object template holding a line renderer; empty: a plain line
    std::shared_ptr<engine::Material> m_lineMat;
    std::vector<engine::CurveKey> m_lineCurve{{0.f, 0.1f}, {1.f, 0.1f}};  // width in world units along the line
    float m_accuracy = 100.f;

    void OnStart() override;
    void OnFixedUpdate() override;
    engine::LineRenderer* LineRender() const { return m_lr.Get(); }

private:
    void AddPointsSpline();
    engine::Ref<engine::LineRenderer> m_lr;
};

// Places copies of an object template along a spline in the first frame: m_density of them, at
// t = 0, 1/m_density, … (the end not included), optionally facing along the path.
class SplinePlacer : public engine::Component {
public:
    using DirectionVector = PathUp;

    engine::Ref<Spline> m_spline;
    float m_density = 3.f;
    std::string m_objectToSpawn;  // object template path
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;  // which of the placer's axes is up

    void OnStart() override;
};

}  // namespace OVGameplay
