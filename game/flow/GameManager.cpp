/*
 * Puts up the first screen and answers where the current level's markers stand. GameRoot hands a
 * level's markers and title to the manager as it is created, and the position getters read them
 * live through references.
 */
#include "game/flow/GameManager.h"

#include "game/flow/GameScreenManager.h"

namespace {
// A null reference yields the origin, so with both markers missing the level distance is 0.
glm::vec3 PositionOf(const engine::Ref<engine::SceneObject>& o) {
    engine::SceneObject* p = o.Get();
    return p ? p->GetTransform().Position() : glm::vec3(0.f);
}
}  // namespace

void GameManager::Init() {
    OVUserInterface::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}

glm::vec3 GameManager::StartPos() const { return PositionOf(m_start); }
glm::vec3 GameManager::EndPos() const { return PositionOf(m_end); }
glm::vec3 GameManager::StabObjectPos() const { return PositionOf(m_stabObject); }

void GameRoot::OnCreate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (engine::SceneObject* start = m_start.Get()) gm->RegisterStart(start);
    if (engine::SceneObject* end = m_end.Get()) gm->RegisterEnd(end);
    if (engine::SceneObject* stab = m_stabObject.Get()) gm->RegisterStabObject(stab);
    if (!m_title.empty()) gm->RegisterTitle(m_title);
}
