#pragma once
// Two views of the ranking built from RankingCell rows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/ranking/RankingCell.h"

namespace OVGameplay {

// Builds one row per ranked player, in the list's order, in its first frame; rows are not updated.
class RankingWidget : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_cellModel;  // row template, copied (it carries a RankingCell)
    engine::Ref<engine::SceneObject> m_layout;     // the vertical layout the rows go in

    void OnStart() override;
};

// A fixed set of rows kept up to date, plus an optional extra row for the local player when they
// are below the visible rows.
class RealTimeRankingWidget : public engine::Component {
public:
    std::vector<engine::Ref<RankingCell>> m_elements;  // top to bottom
    engine::Ref<RankingCell> m_extraElement;

    void UpdateScore();

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace OVGameplay
