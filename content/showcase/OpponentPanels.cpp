/*
 * Builds two showcase panels, a race against recorded ghosts and a set of small gameplay
 * utilities. In the race the player's racer defines the track, and the ghosts, the ranking board,
 * the flock and the caption are all set up around it, so its centre must be set before anything
 * asks it for a point. The utilities panel places a traffic light and a launcher whose shots fly
 * through two trigger gates. Several components there are wired between BeginBatch and EndBatch,
 * so their fields are filled before the batch closes. The rest is layout in world units, which the
 * label helper turns into canvas units.
 */
#include <array>
#include <cmath>
#include <string>

#include "content/showcase/ShowcasePanels.h"
#include "content/ui/Kit.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/gameplay/flocking/FlockAgent.h"
#include "framework/gameplay/flocking/FlockManager.h"
#include "framework/gameplay/ghosts/GhostManager.h"
#include "framework/gameplay/ghosts/GhostPlayer.h"
#include "framework/gameplay/ranking/RandomAINameManager.h"
#include "framework/gameplay/ranking/Ranking.h"
#include "framework/gameplay/ranking/RankingCell.h"
#include "framework/gameplay/ranking/RankingWidget.h"
#include "framework/gameplay/utilities/ExecuteOnTrigger.h"
#include "framework/gameplay/utilities/TextWriter.h"
#include "game/showcase/RaceShowcase.h"
#include "game/showcase/UtilitiesShowcase.h"

namespace content {

namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Transform;

// The recordings the race panel replays, made from its own racer (see tests/game/content).
constexpr const char* SHOWCASE_TRACK = "showcase";
// Sizes the name picks, the ghost colours and the ranking rows together. The caption does not
// follow it, as it names ghosts 0, 1 and 2 one by one.
constexpr int SHOWCASE_GHOSTS = 3;

using kit::CIRCLE_UNITS;

engine::SpriteRenderer* Disc(Runtime& rt, Transform& parent, const std::string& name, glm::vec3 position, float diameter,
                             glm::vec4 color, int order = 1) {
    return kit::MakeDisc(rt, parent, name, position, diameter, color, order);
}

// The unit square is stretched by the object's scale, so `size` is in world units. Whatever else
// sits on the object is scaled too, which the gates use for their colliders.
engine::SpriteRenderer* Block(Runtime& rt, Transform& parent, const std::string& name, glm::vec3 position, glm::vec2 size,
                              glm::vec4 color) {
    SceneObject* o = rt.CreateObject(name, &parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalScale({size.x, size.y, 1.f});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();  // a unit square without a sprite
    sprite->m_color = color;
    return sprite;
}

// Both `world` and `box` are in world units and are multiplied by 100 for the canvas, so a box of
// {9, 0.6} becomes 900 by 60. The font size is passed on unscaled.
engine::ui::Text* Label(Runtime& rt, engine::ui::Canvas* canvas, const std::string& text, glm::vec2 world, glm::vec2 box,
                        float size = 34.f, glm::vec4 color = kit::PANEL,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
    return kit::MakeText(rt, &canvas->Owner(), "Label", text, size, color, box * 100.f, world * 100.f, align);
}

// Expects an index from 0 to SHOWCASE_GHOSTS - 1. The same index gives the same name each time, so
// the ranking and the caption agree. If the name table is too short for a pick, index 0 falls back
// to "Ghost 1".
std::string GhostName(int index) {
    // One name each from the Chinese, Japanese and Korean blocks of the table, to show the scripts.
    static constexpr std::array<size_t, SHOWCASE_GHOSTS> PICKS = {77, 82, 93};
    const auto& names = OVGameplay::RandomAINameManager::NameList();
    const size_t pick = PICKS[static_cast<size_t>(index)];
    return pick < names.size() ? names[pick] : "Ghost " + std::to_string(index + 1);
}

// --- race

void BuildTrack(Runtime& rt, Transform& root, const ShowcaseRacer& shape) {
    for (float lane : {-0.75f, 0.75f}) {
        auto* line = rt.CreateObject("Track Edge", &root)->AddComponent<engine::LineRenderer>();
        // Each edge comes from a local copy of the racer with another lane, so it follows the same
        // formula as the racers, and the live racer keeps its own lane.
        ShowcaseRacer edge = shape;
        edge.m_lane = lane;
        // The 97 points include both ends of the full turn: i = 96 gives an angle of 2 pi, back at
        // the first point, which closes the outline.
        for (int i = 0; i <= 96; ++i) line->m_positions.push_back(edge.PointAt(6.2831853f * static_cast<float>(i) / 96.f) + glm::vec3(0.f, 0.f, 0.2f));
        line->m_startColor = line->m_endColor = {0.45f, 0.42f, 0.5f, 1.f};
    }
    // The line is 1.5 long to match the distance between the lanes at -0.75 and 0.75.
    Block(rt, root, "Start Line", shape.PointAt(0.f) + glm::vec3(0.f, 0.f, 0.1f), {0.12f, 1.5f}, {0.9f, 0.9f, 0.9f, 1.f});
}

// Player and ghosts pass through here alike, so every racer has a ranking entry and a score
// component that points to it. `local` is true just for the player.
OVGameplay::RankedPlayer* Ranked(SceneObject* o, const std::string& name, bool local) {
    auto* ranked = o->AddComponent<OVGameplay::RankedPlayer>();
    ranked->Init(name, local);
    auto* score = o->AddComponent<DistanceScore>();
    score->m_player = ranked;
    return ranked;
}

// The board sits in the middle of the oval, clear of the inner lane the ghosts keep to, so no racer
// passes under it.
void BuildRankingWidget(Runtime& rt, engine::ui::Canvas* canvas, glm::vec3 trackCentre) {
    SceneObject* widgetObject = rt.CreateObject("Ranking", &canvas->Owner().GetTransform());
    auto* widget = widgetObject->AddComponent<OVGameplay::RealTimeRankingWidget>();
    // One row for the player plus one for each ghost, four in all.
    constexpr int ROWS = 1 + SHOWCASE_GHOSTS;
    constexpr float ROW_STEP = 0.66f;
    for (int i = 0; i < ROWS; ++i) {
        // Centres the rows on the track: with four rows the offsets are 0.99, 0.33, -0.33 and
        // -0.99. A row is 56 canvas units high, or 0.56 in world units, so a step of 0.66 leaves a
        // gap of 0.1.
        const glm::vec2 at{trackCentre.x, trackCentre.y + ROW_STEP * ((ROWS - 1) * 0.5f - static_cast<float>(i))};
        engine::ui::Image* back = kit::MakeImage(rt, &canvas->Owner(), "Row", {400.f, 56.f}, at * 100.f, {0.2f, 0.19f, 0.25f, 1.f},
                                                 kit::RoundedSprite());
        // Slicing keeps the rounded corners in shape while the sprite is stretched to 400 by 56.
        back->m_type = engine::ui::ImageType::Sliced;
        SceneObject* row = &back->Owner();
        auto* cell = row->AddComponent<OVGameplay::RankingCell>();
        cell->m_background = back;
        // The medal and the position number share the same centre, so the medal is made first and
        // the number goes on top of it.
        cell->m_icon = kit::MakeImage(rt, row, "Medal", {44.f, 44.f}, {-170.f, 0.f}, kit::MUTED, kit::CircleSprite());
        cell->m_positionText = kit::MakeText(rt, row, "Position", "", 28.f, kit::INK, {44.f, 44.f}, {-170.f, 0.f});
        // Across the row, which spans -200 to 200, the medal takes -192 to -148, the name -140 to
        // 60 and the points 60 to 190. Widening one column means moving its neighbour.
        cell->m_nameText = kit::MakeText(rt, row, "Name", "", 34.f, kit::PANEL, {200.f, 52.f}, {-40.f, 0.f},
                                         engine::ui::TextAnchor::MiddleLeft);
        cell->m_nameText->m_bestFit = true;
        cell->m_pointsText = kit::MakeText(rt, row, "Points", "", 30.f, kit::MUTED, {130.f, 52.f}, {125.f, 0.f},
                                           engine::ui::TextAnchor::MiddleRight);
        // Light medals, so the dark position number reads on every one of them.
        cell->m_secondColor = {0.76f, 0.77f, 0.8f, 1.f};
        cell->m_normalColor = {0.62f, 0.6f, 0.68f, 1.f};
        cell->m_colorLocalPlayerDifferent = true;
        cell->m_playeBackgroundrColor = {0.55f, 0.26f, 0.14f, 1.f};
        cell->m_otherBackgroundColor = {0.2f, 0.19f, 0.25f, 1.f};
        cell->m_playerTextColor = kit::PANEL;
        cell->m_otherTextColor = kit::PANEL;
        cell->m_fontSizeChangePerPosition = 2;
        // Cells are added from the top row down, so the first element is the highest row on the
        // board.
        widget->m_elements.emplace_back(cell);
    }
}

void BuildFlock(Runtime& rt, Transform& root, SceneObject* player) {
    // The manager is a shared instance that outlives this call, so its agent list is emptied
    // before the new leader and agents are registered. Otherwise agents from an earlier build
    // would still be in it.
    OVGameplay::FlockManager* flock = OVGameplay::FlockManager::Instance();
    // The tuning of a crowd scaled down to the panel: close ranges, a firm pull.
    flock->ClearAgentList();
    flock->m_repulsiveRange = 0.09f;
    flock->m_minAttractionRange = 0.5f;
    flock->m_maxAttractionRange = 2.2f;
    flock->m_repulsionWeighting = 2.f;
    flock->m_velocityMatchWeighting = 0.5f;
    flock->m_attractionWeighting = 6.f;
    flock->m_maxVelocity = 6.f;

    SceneObject* leader = rt.CreateObject("Flock Leader", &root);
    auto* leaderBody = leader->AddComponent<engine::Rigidbody>();
    // A kinematic body is not pushed by forces, so the leader goes where its script puts it, which
    // is derived from the player.
    leaderBody->SetIsKinematic(true);
    leader->AddComponent<ScreenToGroundLeader>()->m_source = player;
    flock->RegisterLeader(leaderBody);

    for (int i = 0; i < 10; ++i) {
        // Ten steps of 0.63 radians add up to 6.3, about one full turn, so the agents start evenly
        // spaced on a ring.
        const float a = 0.63f * static_cast<float>(i);
        SceneObject* agent = rt.CreateObject("Flock Agent", &root);
        // The flock moves on a ground plane of x and z, far below the panel at y = -50, while the
        // panel is laid out in x and y. The agents have no sprite of their own; a separate disc
        // follows each one and shows it on the panel.
        agent->GetTransform().SetPosition({std::cos(a) * 1.5f, -50.f, -6.f + std::sin(a) * 1.5f});
        auto* body = agent->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        // With height and rotation frozen and gravity off, an agent can move only within its
        // plane.
        body->SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION | engine::RigidbodyConstraints::FREEZE_POSITION_Y);
        flock->RegisterFlockAgent(agent->AddComponent<OVGameplay::FlockAgent>());
        // Sorting order 0 keeps the flock beneath the ghosts at 1 and the player at 2.
        engine::SpriteRenderer* view = Disc(rt, root, "Flock View", {0.f, 0.f, 0.05f}, 0.22f, {0.55f, 0.85f, 1.f, 0.9f}, 0);
        auto* follow = view->Owner().AddComponent<GroundToScreen>();
        follow->m_target = agent;
        follow->m_depth = 0.05f;
    }
}

void BuildRace(Runtime& rt, Transform& root) {
    OVGameplay::GhostManager::Instance()->m_useRubberBandingOnPlay = true;
    engine::ui::Canvas* canvas = ShowcaseCanvas(rt, root);

    SceneObject* playerObject = rt.CreateObject("Player", &root);
    auto* racer = playerObject->AddComponent<ShowcaseRacer>();
    // Must be set before BuildTrack, the ghosts' starting points and the board, which all take
    // their place from it.
    racer->m_centre = {0.f, -1.2f, 0.f};
    BuildTrack(rt, root, *racer);
    // The circle sprite is CIRCLE_UNITS wide, so dividing by that gives a disc 0.5 across,
    // slightly larger than the ghosts at 0.45.
    playerObject->GetTransform().SetLocalScale(glm::vec3(0.5f / CIRCLE_UNITS));
    auto* playerSprite = playerObject->AddComponent<engine::SpriteRenderer>();
    playerSprite->m_sprite = kit::CircleSprite();
    playerSprite->m_color = kit::ACCENT;
    playerSprite->m_sortingOrder = 2;
    Ranked(playerObject, "You", true);

    const glm::vec4 ghostColors[SHOWCASE_GHOSTS] = {{0.75f, 0.55f, 1.f, 0.75f}, {0.4f, 0.9f, 0.8f, 0.75f}, {1.f, 0.85f, 0.35f, 0.75f}};
    for (int g = 0; g < SHOWCASE_GHOSTS; ++g) {
        engine::SpriteRenderer* sprite = Disc(rt, root, "Ghost", racer->PointAt(0.f), 0.45f, ghostColors[g], 1);
        SceneObject* ghost = &sprite->Owner();
        ghost->AddComponent<OVGameplay::GhostPlayer>();
        auto* opponent = ghost->AddComponent<ShowcaseGhostRacer>();
        opponent->m_playerObject = playerObject;
        // The index g selects the recording, the colour and the name, so the three stay matched
        // for each ghost.
        opponent->m_recording = OVGameplay::GhostManager::GhostFileName(SHOWCASE_TRACK, g);
        Ranked(ghost, GhostName(g), false);
    }
    BuildRankingWidget(rt, canvas, racer->m_centre);
    BuildFlock(rt, root, playerObject);

    Label(rt, canvas, "hold anywhere to boost", {0.f, 5.9f}, {9.f, 0.6f}, 32.f, kit::MUTED);
    // The caption starts empty because the writer types the message into it, and the loop
    // component holds the text to be typed.
    engine::ui::Text* caption = Label(rt, canvas, "", {0.f, -7.4f}, {10.f, 1.2f}, 34.f);
    auto* writer = caption->Owner().AddComponent<OVGameplay::TextWriter>();
    writer->m_textComp = caption;
    writer->m_letterPause = 0.05f;
    auto* loop = caption->Owner().AddComponent<CaptionLoop>();
    loop->m_writer = writer;
    loop->m_message = "Race the ghosts of this very racer: <b>" + GhostName(0) + "</b>, <b>" + GhostName(1) + "</b> and <b>" +
                      GhostName(2) + "</b>";
}

// --- utilities

void BuildUtilities(Runtime& rt, Transform& root) {
    engine::ui::Canvas* canvas = ShowcaseCanvas(rt, root);

    // State machine: red 2 s, green 2 s, amber 1 s.
    Block(rt, root, "Light Housing", {-3.6f, 4.2f, 0.1f}, {1.2f, 3.2f}, {0.12f, 0.12f, 0.15f, 1.f});
    SceneObject* lightObject = rt.CreateObject("Traffic Light", &root);
    rt.BeginBatch();
    auto* light = lightObject->AddComponent<TrafficLight>();
    // Red on top, amber in the middle, green below; the light's lamps are listed red, green, amber.
    for (float y : {5.2f, 3.2f, 4.2f}) light->m_lamps.emplace_back(Disc(rt, root, "Lamp", {-3.6f, y, 0.f}, 0.8f, {0.2f, 0.2f, 0.2f, 1.f}));
    // Set before EndBatch, like the lamps, so the light has its label and all three lamps when the
    // batch closes.
    light->m_label = Label(rt, canvas, "", {0.2f, 4.7f}, {5.f, 0.7f}, 40.f);
    rt.EndBatch();
    Label(rt, canvas, "state machine", {0.2f, 3.9f}, {5.f, 0.6f}, 30.f, kit::MUTED);

    // Pool and 2D triggers: shots from a fixed pool of three fly through two trigger gates.
    SceneObject* idle = rt.CreateObject("Idle Shots", &root);
    engine::SpriteRenderer* model = Disc(rt, root, "Shot", {0.f, 0.f, 0.f}, 0.4f, kit::ACCENT, 2);
    // The radius is in the sprite's own units and shrinks with the object's scale, so it matches
    // the visible disc: 0.2 in world units for a shot 0.4 across.
    model->Owner().AddComponent<engine::CircleCollider2D>()->SetRadius(CIRCLE_UNITS / 2.f);
    model->Owner().AddComponent<PooledShot>();
    // The model only serves as the pattern for the launcher's shots, so it is switched off once
    // its components are in place and does not appear itself.
    model->Owner().SetActive(false);

    engine::SpriteRenderer* body = Disc(rt, root, "Launcher", {-4.2f, -0.5f, 0.f}, 1.f, {0.55f, 0.6f, 0.75f, 1.f});
    rt.BeginBatch();
    auto* launcher = body->Owner().AddComponent<ShotLauncher>();
    launcher->m_shotModel = &model->Owner();
    launcher->m_idle = idle;
    launcher->m_body = body;
    launcher->m_label = Label(rt, canvas, "", {0.f, 1.3f}, {10.f, 0.7f}, 36.f);
    rt.EndBatch();

    // Both gates share the launcher's height of -0.5 and stand to its right, so a shot flying
    // level from x = -4.2 meets gate A first and then gate B.
    const float gateX[2] = {-0.8f, 2.4f};
    for (int g = 0; g < 2; ++g) {
        engine::SpriteRenderer* gate = Block(rt, root, "Gate", {gateX[g], -0.5f, 0.05f}, {0.35f, 1.6f}, {0.3f, 0.3f, 0.4f, 1.f});
        SceneObject* o = &gate->Owner();
        rt.BeginBatch();
        auto* collider = o->AddComponent<engine::BoxCollider2D>();
        collider->SetIsTrigger(true);  // a unit box, scaled with the gate
        o->AddComponent<OVGameplay::ExecuteOnTrigger2D>();
        auto* flash = o->AddComponent<GateFlash>();
        flash->m_sprite = gate;
        flash->m_name = g == 0 ? "gate A" : "gate B";
        // The labels are 3 wide and the gates 3.2 apart, so the two texts do not touch. At y = -2
        // they sit below the gates, whose lower edge is at -1.3.
        flash->m_label = Label(rt, canvas, "", {gateX[g], -2.f}, {3.f, 0.6f}, 32.f);
        rt.EndBatch();
    }
    Label(rt, canvas, "2D triggers call back; each hit leaves a spark that removes itself", {0.f, -3.f}, {10.f, 0.6f}, 28.f,
          kit::MUTED);
    Label(rt, canvas, "tap to fire more", {0.f, -5.f}, {10.f, 0.6f}, 30.f, kit::MUTED);
}

}  // namespace

// Race is added before Utilities, and the list keeps that order.
void AddOpponentPanels(std::vector<ShowcasePanel>& panels) {
    panels.push_back({"Race",
                      "Ghost opponents replay recorded laps, a live ranking, a flock behind you, a typed caption",
                      BuildRace});
    panels.push_back({"Utilities", "A state machine, a pool of three shots, 2D triggers with callbacks, sparks that expire",
                      BuildUtilities});
}

}  // namespace content
