#pragma once
// One row of a ranking: name, points, position, podium colours and a name that may shrink lower down.
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace OVGameplay {

class RankedPlayer;

class RankingCell : public engine::Component {
public:
    std::string m_pointsFormat = "{0}pts";
    engine::Ref<engine::ui::Image> m_background;
    engine::Ref<engine::ui::Image> m_icon;
    engine::Ref<engine::ui::Text> m_nameText;
    engine::Ref<engine::ui::Text> m_pointsText;  // optional
    engine::Ref<engine::ui::Text> m_positionText;
    int m_fontSizeChangePerPosition = 0;
    bool m_colorLocalPlayerDifferent = false;
    glm::vec4 m_otherBackgroundColor{0.f, 0.f, 0.f, 1.f};
    glm::vec4 m_playeBackgroundrColor{0.5f, 0.5f, 0.5f, 1.f};
    glm::vec4 m_otherTextColor{0.f, 0.f, 0.f, 1.f};
    glm::vec4 m_playerTextColor{0.5f, 0.5f, 0.5f, 1.f};
    bool m_colorWinningPositions = true;
    glm::vec4 m_firstColor{1.f, 0.92156863f, 0.015686275f, 1.f};
    glm::vec4 m_secondColor{0.5f, 0.5f, 0.5f, 1.f};
    glm::vec4 m_thirdColor{1.f, 0.f, 1.f, 1.f};
    glm::vec4 m_normalColor{0.f, 0.f, 0.f, 1.f};

    // position is 0-based.
    void Init(const RankedPlayer& player, int position);
    // m_pointsFormat with each "{0}" replaced by the points; other braces stay as written.
    std::string FormatPoints(int points) const;
};

}  // namespace OVGameplay
