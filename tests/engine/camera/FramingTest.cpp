#include <cmath>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "engine/camera/Framing.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

// How much of the view's width and height a subject of `size` takes at `distance`.
glm::vec2 Share(glm::vec2 size, float fov, float aspect, float distance) {
    const float tanV = std::tan(glm::radians(fov) * 0.5f);
    return {size.x / (2.f * distance * tanV * aspect), size.y / (2.f * distance * tanV)};
}

}  // namespace

// The subject fills exactly `fill` of the tighter direction and no more of the other, on tall
// phones, square windows and wide screens alike.
TEST(Framing, FitDistanceFillsTheTighterDirection) {
    struct Case {
        glm::vec2 size;
        float fov, aspect, fill;
        bool widthDecides;
    } cases[] = {
        {{1.f, 0.8f}, 60.f, 9.f / 16.f, 0.83f, true},  // phone
        {{1.f, 0.8f}, 60.f, 9.f / 20.f, 0.83f, true},  // tall phone
        {{1.f, 0.8f}, 60.f, 16.f / 9.f, 0.83f, false}, // landscape: the height decides
        {{1.f, 1.f}, 40.f, 1.f, 1.f, true},            // square: both at once
        {{2.f, 0.1f}, 90.f, 21.f / 9.f, 0.5f, true},   // a long thin subject, ultra-wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        const float d = engine::FitDistance(c.size, c.fov, c.aspect, c.fill);
        ASSERT_GT(d, 0.f);
        const glm::vec2 share = Share(c.size, c.fov, c.aspect, d);
        EXPECT_NEAR(c.widthDecides ? share.x : share.y, c.fill, 1e-4f);
        EXPECT_LE(share.x, c.fill + 1e-4f);
        EXPECT_LE(share.y, c.fill + 1e-4f);
    }
    // A taller window backs the camera off for the same subject.
    EXPECT_GT(engine::FitDistance({1.f, 0.8f}, 60.f, 9.f / 20.f, 0.83f), engine::FitDistance({1.f, 0.8f}, 60.f, 9.f / 16.f, 0.83f));
}

TEST(Framing, TheCameraKeepsItsAimAndMovesAlongItWithTheWindowShape) {
    engine::Runtime rt;
    engine::SceneObject* o = rt.CreateObject("Camera");
    o->GetTransform().SetLocalEulerAngles({13.f, 0.f, 0.f});
    auto* camera = o->AddComponent<engine::VirtualCamera>();
    camera->m_fieldOfView = 60.f;
    auto* framing = o->AddComponent<engine::FrameSubject>();
    framing->m_subject = {0.f, 1.f, 1.5f};
    framing->m_size = {0.97f, 0.9f};
    framing->m_fill = 0.83f;
    float previous = 0.f;
    for (glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{540, 960}, glm::ivec2{1080, 2400}}) {
        rt.GetInput().SetScreenSize(screen.x, screen.y);
        rt.Step();
        const glm::vec3 toSubject = framing->m_subject - o->GetTransform().Position();
        const float distance = glm::length(toSubject);
        EXPECT_NEAR(glm::dot(toSubject / distance, o->GetTransform().Forward()), 1.f, 1e-4f) << "still aimed at the subject";
        EXPECT_NEAR(distance, engine::FitDistance(framing->m_size, 60.f, float(screen.x) / float(screen.y), 0.83f), 1e-3f);
        EXPECT_GT(distance, previous) << "taller windows stand further back";
        previous = distance;
    }
}
