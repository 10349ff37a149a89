/*
 * Applies a look's colours and smoothness to the materials and painted surfaces of the knife. Wear
 * does the work, reached from the CosmeticEquipped event or from OnUpdate, which polls until the
 * cosmetics are configured and a look has been recorded as worn. The first Wear that finds its
 * parts keeps their original values, so a later call can go back to them.
 */
#include "game/meta/KnifeLookWearer.h"

#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/UnlockManager.h"

void KnifeLookWearer::OnCreate() {
    OVGameplay::UnlockManager::CosmeticEquipped.Add(this, &KnifeLookWearer::UnlockManager_CosmeticEquipped);
}

void KnifeLookWearer::OnDestroy() {
    OVGameplay::UnlockManager::CosmeticEquipped.Remove(this, &KnifeLookWearer::UnlockManager_CosmeticEquipped);
}

void KnifeLookWearer::OnUpdate() {
    // The cosmetics read their saved lists on their first frame; the saved look goes on after that.
    if (!m_worn.empty()) return;
    const auto* cosmetics = OVGameplay::CosmeticManager::InstanceIfExists();
    if (cosmetics && cosmetics->IsConfigured()) Wear(cosmetics->GetClientIDOfCurrentCosmetic());
}

void KnifeLookWearer::Wear(const std::string& id) {
    PaintedSurface* first = m_surfaces.empty() ? nullptr : m_surfaces.front().Get();
    auto* firstRenderer = first ? first->GetComponent<engine::MeshRenderer>() : nullptr;
    // The built values must be read before anything is overwritten, and only once: a second
    // reading would take an applied look for the original.
    if (!m_builtTaken && firstRenderer && m_handle && m_fittings) {
        m_built = {m_defaultLook, first->m_baseColor, m_handle->m_color, m_fittings->m_color,
                   firstRenderer->GetMaterial()->GetFloat(engine::Material::SMOOTHNESS)};
        m_builtTaken = true;
    }
    // An id not in m_looks, or the default id even if it is listed, leaves the built look
    // selected.
    const Look* look = &m_built;
    for (const Look& l : m_looks)
        if (l.id == id && id != m_defaultLook) look = &l;
    // A non-empty value here ends the polling in OnUpdate, even when the parts are missing and
    // nothing is recoloured.
    m_worn = id.empty() ? m_defaultLook : id;
    if (!m_builtTaken) return;
    m_handle->m_color = look->handle;
    m_fittings->m_color = look->fittings;
    for (const auto& ref : m_surfaces)
        if (PaintedSurface* surface = ref.Get()) {
            surface->m_baseColor = look->blade;
            if (auto* renderer = surface->GetComponent<engine::MeshRenderer>())
                renderer->GetMaterial()->SetFloat(engine::Material::SMOOTHNESS, look->bladeSmoothness);
            // The steel under the paint changed: shade all of it again.
            if (auto* paint = surface->GetComponent<engine::PaintableTexture>()) paint->NotifyFullChange();
        }
}
