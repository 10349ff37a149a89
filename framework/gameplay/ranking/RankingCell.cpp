/*
 * Fills one row's labels and colours from a player and a 0-based position. Init can run again on
 * the same row, since it works from the configured values and not from its own last result.
 */
#include "framework/gameplay/ranking/RankingCell.h"

#include <algorithm>

#include "framework/gameplay/ranking/Ranking.h"

namespace OVGameplay {

std::string RankingCell::FormatPoints(int points) const {
    const std::string value = std::to_string(points);
    std::string out = m_pointsFormat;
    // The search resumes behind the inserted digits, so "{0}/{0}" with 12 points becomes "12/12".
    for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
        out.replace(at, 3, value);
    return out;
}

void RankingCell::Init(const RankedPlayer& player, int position) {
    if (m_nameText) m_nameText->SetText(player.Name());
    if (m_pointsText) m_pointsText->SetText(FormatPoints(player.Points()));
    if (m_colorLocalPlayerDifferent) {
        if (m_background) m_background->m_color = player.IsLocalPlayer() ? m_playeBackgroundrColor : m_otherBackgroundColor;
        if (m_nameText) m_nameText->m_color = player.IsLocalPlayer() ? m_playerTextColor : m_otherTextColor;
    }
    if (m_positionText) m_positionText->SetText(std::to_string(position + 1));
    if (m_nameText) {
        // Far down a long list the shrink would pass zero; it stops at the label's smallest size.
        const float shrunk = m_nameText->m_fontSize - static_cast<float>(position) * static_cast<float>(m_fontSizeChangePerPosition);
        m_nameText->m_bestFitMaxSize = std::max(shrunk, m_nameText->m_bestFitMinSize);
    }
    if (m_colorWinningPositions && m_icon) {
        m_icon->m_color = position == 0 ? m_firstColor : position == 1 ? m_secondColor : position == 2 ? m_thirdColor : m_normalColor;
    }
}

}  // namespace OVGameplay
