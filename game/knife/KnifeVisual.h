#pragma once
// Clears the blade's heat paint at the start of every level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paint/PaintableTexture.h"
#include "game/flow/GameStates.h"

class KnifeVisual : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_bladeTop;
    engine::Ref<engine::SceneObject> m_bladeBottom;
    std::vector<engine::Ref<engine::PaintableTexture>> m_paintTexturesList;

    void OnCreate() override;
    void OnDestroy() override;
    void Gameplay_StateChanged(GameStates state);
    void ClearPainting();
};
