#pragma once
// Dresses the playing knife in the look the player wears: the blade's steel (the colour its heat
// paint is shaded over, and its shine), the handle and the fittings. The default look is the knife
// as it was built. Follows every equip, in the shop or from a reward.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/knife/KnifeEffects.h"

class KnifeLookWearer : public engine::Component {
public:
    struct Look {
        std::string id;
        glm::vec4 blade{1.f};
        glm::vec4 handle{1.f};
        glm::vec4 fittings{1.f};
        float bladeSmoothness = 0.9f;
    };
    std::vector<Look> m_looks;
    std::string m_defaultLook;  // worn as built
    std::shared_ptr<engine::Material> m_handle;
    std::shared_ptr<engine::Material> m_fittings;
    std::vector<engine::Ref<PaintedSurface>> m_surfaces;  // the blade's pieces

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

    // The look now on the knife (empty before the cosmetics are ready).
    const std::string& Worn() const { return m_worn; }
    void Wear(const std::string& id);

private:
    void UnlockManager_CosmeticEquipped(const std::string& id) { Wear(id); }

    Look m_built;  // the knife's own colours, taken when it first changes
    bool m_builtTaken = false;
    std::string m_worn;
};
