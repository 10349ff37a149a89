/*
 * Gathers the paintable textures of both blade pieces at creation and wipes them whenever the game
 * enters INTRO.
 */
#include "game/knife/KnifeVisual.h"

#include "engine/core/SceneObject.h"
#include "game/flow/GameplayEvents.h"

void KnifeVisual::OnCreate() {
    // The list is built once, so textures added to the pieces later are not cleared. An unset
    // piece simply contributes none.
    m_paintTexturesList.clear();
    for (const auto& piece : {m_bladeTop, m_bladeBottom})
        if (engine::SceneObject* o = piece.Get())
            for (engine::PaintableTexture* t : o->GetComponents<engine::PaintableTexture>()) m_paintTexturesList.emplace_back(t);
    GameplayEvents::GameStateChangedEvent.Add(this, &KnifeVisual::Gameplay_StateChanged);
}

void KnifeVisual::OnDestroy() { GameplayEvents::GameStateChangedEvent.Remove(this, &KnifeVisual::Gameplay_StateChanged); }

void KnifeVisual::Gameplay_StateChanged(GameStates state) {
    if (state == GameStates::INTRO) ClearPainting();
}

void KnifeVisual::ClearPainting() {
    for (const auto& ref : m_paintTexturesList)
        if (engine::PaintableTexture* t = ref.Get()) {
            t->Clear();
            // The stored states go along with the picture, so none from the previous level remain.
            t->ClearStates();
        }
}
