/*
 * Exercises the knife game's travel and burn arithmetic, its end trigger, the bending and throwing
 * of cut halves, the pause component, the spawn overlap check and the blow torch. Tests that need
 * a scene build a fresh Runtime, wire component fields by hand, then advance frames or call event
 * handlers directly and read the components' fields back. Step advances a sixtieth of a second,
 * which is where the sixtieths in the expected values come from. Config and gameplay events are
 * reached through static calls rather than the Runtime, so a test that installs a config or
 * subscribes a callback undoes it before it ends, and a new test has to do the same.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/knife/BendMesh.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/CollisionHelper.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeController.h"
#include "game/knife/CutHalfMotion.h"
#include "game/knife/Sliceable.h"

namespace {

using engine::SceneObject;

// Below the threshold the fill is the share of the level travelled; from it the whole level, and
// each share of fill past it one more share of the level (for the cuts through tough material).
// The fill a way needs is the inverse, for every way a fill can travel.
TEST(KnifeTravel, DistanceFollowsTheEffectiveFill) {
    // With a level of 20 and a threshold of 0.9, a fill of 0.95 gives 20 × (1 + 0.05) = 21, while
    // 0.8999 falls just under the threshold and gives 20 × 0.8999. Fills under the minimum share
    // of 0.1, negative ones included, still travel 20 × 0.1 = 2.
    struct Case {
        float fill, expected;
    } cases[] = {
        {1.f, 22.f}, {0.95f, 21.f}, {0.9f, 20.f}, {0.8999f, 20.f * 0.8999f}, {0.6f, 12.f}, {0.1f, 2.f}, {0.05f, 2.f}, {-0.4f, 2.f},
    };
    for (const Case& c : cases) {
        const float travel = KnifeController::TravelDistance(c.fill, 20.f, 0.9f, 0.1f);
        EXPECT_NEAR(travel, c.expected, 1e-4f) << "fill " << c.fill;
        // Fills of 0.1 and below share the travel of 2, so the inverse cannot give them back and
        // the round trip is checked above that floor.
        if (c.fill > 0.1f) {
            EXPECT_NEAR(KnifeController::FillForTravel(travel, 20.f, 0.9f, 0.1f), c.fill, 1e-4f) << "fill " << c.fill;
        }
    }
    // Any way from the threshold's share to the whole level needs the threshold; the shortest travel
    // needs nothing; without a level there is no answer.
    EXPECT_FLOAT_EQ(KnifeController::FillForTravel(19.f, 20.f, 0.9f, 0.1f), 0.9f);
    EXPECT_FLOAT_EQ(KnifeController::FillForTravel(1.f, 20.f, 0.9f, 0.1f), 0.f);
    // A negative result is the signal for "no answer", which keeps it distinct from 0, the valid
    // answer for a travel within the minimum.
    EXPECT_LT(KnifeController::FillForTravel(1.f, 0.f, 0.9f, 0.1f), 0.f);
}

// One knife piece whose 10×10 paint texture is filled by hand: burn = (red − green) ÷ (100 × 0.5).
TEST(KnifeBurn, BurnsOnlyAboveThreePercentTenths) {
    // With 100 texels the burn is the red count ÷ 50: 14 gives 0.28, 15 gives exactly 0.30 and 16
    // gives 0.32. The middle row pins the comparison as strict, since 0.30 must not burn.
    struct Case {
        int redOnly;
        bool burnt;
    } cases[] = {{14, false}, {15, false}, {16, true}};
    for (const Case& c : cases) {
        engine::Runtime rt;
        // The texture size, the piece list and the knife bottom are assigned inside the batch, so
        // they are in place when EndBatch brings the components up.
        rt.BeginBatch();
        SceneObject* piece = rt.CreateObject("Piece");
        auto* paint = piece->AddComponent<engine::PaintableTexture>();
        paint->m_width = paint->m_height = 10;
        piece->AddComponent<engine::ChannelCounter>();
        SceneObject* bottom = rt.CreateObject("Bottom", &piece->GetTransform());
        auto* knife = rt.CreateObject("Knife")->AddComponent<KnifeController>();
        knife->m_knifePieces = {&piece->GetTransform()};
        knife->m_knifeBottom = bottom->AddComponent<RuntimePhysicsObject>();
        rt.EndBatch();
        engine::Texture& tex = paint->MutableTexture();
        // Walks the texture row by row and sets red and alpha on the same texel, so one count
        // drives both results: red feeds the burn and alpha feeds the fill. Green stays untouched,
        // so nothing offsets the red.
        for (int i = 0; i < c.redOnly; ++i) tex.MutableTexel(i % 10, i / 10)[0] = 255, tex.MutableTexel(i % 10, i / 10)[3] = 255;
        // The texels were written directly, so the change is announced before the step after which
        // the knife's amounts are read.
        paint->NotifyFullChange();
        rt.Step();
        EXPECT_NEAR(knife->m_burntAmount, c.redOnly / 50.f, 1e-6f);
        EXPECT_EQ(knife->m_burnt, c.burnt) << c.redOnly << " red texels";
        // The bottom piece gains its rigidbody as a consequence of burning, so the pointer must
        // stay empty in the two rows that do not burn.
        EXPECT_EQ(static_cast<bool>(knife->m_knifeBottom->m_generatedRigidbody), c.burnt);
        // The fill is the alpha share times 8, so 16 texels of 100 give 0.16 × 8 = 1.28. It is not
        // capped at 1 here.
        EXPECT_NEAR(knife->m_filledAmount, c.redOnly / 100.f * 8.f, 1e-5f);
    }
}

// Two knife pieces of different sizes (10×10 first, 20×10 second): the fill averages the pieces' alpha
// ratios, the burn sums red − green over both and measures it against half the first piece's area only.
TEST(KnifePaint, FillAveragesThePiecesAndBurnIsMeasuredAgainstTheFirst) {
    struct Texels {
        int redOnly, greenOnly, alphaOnly;
    };
    // The two alpha rows cover a quarter of their own piece, 25 of 100 and 50 of 200 texels, and
    // both must give (0.25 × 8) ÷ 2 = 1. Pooling the texels of both pieces would give different
    // values. The last row shows that surplus green makes the burn negative, (2 − 6) ÷ 50 = −0.08,
    // rather than stopping at 0.
    struct Case {
        Texels first, second;
        float fill, burnt;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.f, 0.f},
        {{0, 0, 25}, {0, 0, 0}, (0.25f * 8.f + 0.f) / 2.f, 0.f},
        {{0, 0, 0}, {0, 0, 50}, (0.f + 0.25f * 8.f) / 2.f, 0.f},
        {{10, 0, 0}, {0, 0, 0}, 0.f, 10.f / 50.f},
        {{0, 0, 0}, {10, 0, 0}, 0.f, 10.f / 50.f},
        {{10, 0, 0}, {0, 4, 0}, 0.f, 6.f / 50.f},
        {{2, 6, 0}, {0, 0, 0}, 0.f, -4.f / 50.f},
    };
    for (const Case& c : cases) {
        engine::Runtime rt;
        rt.BeginBatch();
        // Returns the texture together with the texels to paint later, because painting waits
        // until the batch has ended.
        auto piece = [&](const char* name, int w, const Texels& t) {
            SceneObject* o = rt.CreateObject(name);
            auto* paint = o->AddComponent<engine::PaintableTexture>();
            paint->m_width = w;
            paint->m_height = 10;
            o->AddComponent<engine::ChannelCounter>();
            return std::pair{paint, t};
        };
        auto first = piece("First", 10, c.first);
        auto second = piece("Second", 20, c.second);
        auto* knife = rt.CreateObject("Knife")->AddComponent<KnifeController>();
        knife->m_knifePieces = {&first.first->GetTransform(), &second.first->GetTransform()};
        rt.EndBatch();
        // One counter per listed piece must have been collected by the end of the batch. This is
        // an ASSERT because the averages below mean nothing with another number of pieces.
        ASSERT_EQ(knife->m_channelCounters.size(), 2u);
        for (auto [paint, t] : {first, second}) {
            engine::Texture& tex = paint->MutableTexture();
            // The index runs on through the three calls below, so each channel gets texels of its
            // own and none carries two. Alpha therefore adds to the fill without touching the
            // burn, and red or green does the reverse.
            int i = 0;
            auto set = [&](int n, int channel) {
                for (int k = 0; k < n; ++k, ++i) tex.MutableTexel(i % paint->m_width, i / paint->m_width)[channel] = 255;
            };
            set(t.redOnly, 0);
            set(t.greenOnly, 1);
            set(t.alphaOnly, 3);
            paint->NotifyFullChange();
        }
        rt.Step();
        EXPECT_NEAR(knife->TotalFilledAmount(), c.fill, 1e-5f) << c.first.redOnly << "/" << c.second.alphaOnly;
        EXPECT_NEAR(knife->TotalBurntAmount(), c.burnt, 1e-5f) << c.first.redOnly << "/" << c.second.redOnly;
    }
}

// The burn is weighed by BurntPower before the fill decides the travel.
TEST(KnifeTravel, BurnWeighsOnTheFillBeforeTheDistanceIsChosen) {
    // The effective fill is fill − burnt × power. 0.95 − 0.1 × 1 = 0.85 drops below the 0.9
    // threshold and gives 17, and power 2 gives 0.75 and so 15. With power 0 the burn has no
    // weight, and the distance is 21 as for an unburnt knife. The threshold is not set here, so
    // these numbers also depend on the config's default.
    struct Case {
        float fill, burnt, burntPower, expected;
    } cases[] = {
        {0.95f, 0.f, 1.f, 21.f}, {0.95f, 0.1f, 1.f, 20.f * 0.85f}, {0.95f, 0.1f, 2.f, 20.f * 0.75f}, {0.95f, 0.1f, 0.f, 21.f},
    };
    for (const Case& c : cases) {
        engine::Runtime rt;
        engine::LogCapture quiet;  // no screen canvas here
        auto config = std::make_shared<GameplayConfig>();
        config->BurntPower = c.burntPower;
        // The config has to be installed before the SUNSET call below, which works out the stop
        // distance from it.
        GameplayConfig::SetInstance(config);
        SceneObject* start = rt.CreateObject("Start");
        SceneObject* end = rt.CreateObject("End");
        // The start keeps its default position, so moving the end to z = 20 makes the level 20
        // long, the length the expected distances are built on.
        end->GetTransform().SetPosition({0.f, 0.f, 20.f});
        GameManager::Instance()->RegisterStart(start);
        GameManager::Instance()->RegisterEnd(end);
        auto* knife = rt.CreateObject("Knife")->AddComponent<KnifeController>();
        // Both amounts are written straight into the knife, which keeps textures and counters out
        // of this test. The handler is then called directly instead of going through a state
        // change.
        knife->m_filledAmount = c.fill;
        knife->m_burntAmount = c.burnt;
        knife->Gameplay_GameStateChangedEvent(GameStates::SUNSET);
        EXPECT_NEAR(knife->m_stopDistance, c.expected, 1e-4f) << "burnt " << c.burnt << " power " << c.burntPower;
        EXPECT_TRUE(quiet.Contains("effective fill")) << "the effective fill goes to the log";
        GameplayConfig::SetInstance(nullptr);
    }
}

// The end trigger wins the level once: not for an untagged collider, not a second time, not for a
// knife that has already run out of travel.
TEST(KnifeEndTrigger, FinishesOncePerLevelAndNeverAfterTheStop) {
    // Three touches with one finish show that the win is latched. The last row has the right tag
    // but a knife that has already stopped, so the touch must change nothing.
    struct Case {
        const char* tag;
        bool stopped;
        int touches, finished;
    } cases[] = {{"EndOfLevel", false, 1, 1}, {"EndOfLevel", false, 3, 1}, {"Untagged", false, 2, 0}, {"EndOfLevel", true, 1, 0}};
    for (const Case& c : cases) {
        engine::Runtime rt;
        engine::LogCapture quiet;  // no cameras or screens here
        GameStateManager* states = GameStateManager::Instance();
        auto* knife = rt.CreateObject("Knife")->AddComponent<KnifeController>();
        SceneObject* trigger = rt.CreateObject("Trigger");
        trigger->SetTag(c.tag);
        auto* collider = trigger->AddComponent<engine::BoxCollider>();
        knife->Gameplay_GameStateChangedEvent(GameStates::INTRO);
        // Set after the INTRO call so that the trigger sees the value of this case, whatever the
        // start of a level does to the flag.
        knife->m_reachedEnd = c.stopped;
        int finished = 0;
        // Adds 1 for FINISHED and 0 for any other state, so unrelated state changes do not disturb
        // the count.
        auto count = [&finished](GameStates s) { finished += s == GameStates::FINISHED; };
        GameplayEvents::GameStateChangedEvent.Add(&finished, count);
        for (int i = 0; i < c.touches; ++i) knife->OnTriggerEnter(*collider);
        // The address of the counter is the subscription's key, and the callback holds a reference
        // to that local. It has to be removed before the counter goes out of scope, or a later
        // event would write to dead memory.
        GameplayEvents::GameStateChangedEvent.Remove(&finished);
        EXPECT_EQ(finished, c.finished) << c.tag << " stopped " << c.stopped << " touches " << c.touches;
        EXPECT_EQ(knife->m_hitFinishedLine, c.finished == 1);
        EXPECT_EQ(states->CurrentState() == GameStates::FINISHED, c.finished == 1);
    }
}

// A bendable half at the origin with its slicer point at (0, 0, -1): dz = v.z + 1, h = v.y.
class BendHalf : public ::testing::Test {
protected:
    // Builds the half inside a batch, so BendMesh has its filter, tag, body and Sliceable before
    // it comes up. The slicer is registered with the GameManager first, because the bend is
    // measured from its position. The side tag is left for the tests to choose.
    void SetUp() override {
        auto config = std::make_shared<GameplayConfig>();
        config->MeshExpandSpeed = 0.5f;
        GameplayConfig::SetInstance(config);
        slicer = rt.CreateObject("Slicer");
        slicer->GetTransform().SetPosition({0.f, 0.f, -1.f});
        GameManager::Instance()->RegisterSlicer(&slicer->GetTransform());
        rt.BeginBatch();
        half = rt.CreateObject("Half");
        auto mesh = std::make_shared<engine::Mesh>();
        // Each vertex probes one edge of the rule. With the slicer at z = −1 their distances ahead
        // of it are 1, 0, 1.0001, 0.5, 0.5 and 2, and their heights include one below 0 and one
        // above 1.5. The tests address them by index, so the order matters.
        mesh->m_positions = {{0, 1, 0}, {0, 1, -1}, {0, 1, 0.0001f}, {0, -0.5f, -0.5f}, {0, 2, -0.5f}, {0, 1, 1}};
        mesh->m_triangles = {0, 1, 2, 3, 4, 5};
        auto* filter = half->AddComponent<engine::MeshFilter>();
        filter->SetSharedMesh(mesh);
        auto* body = half->AddComponent<engine::Rigidbody>();
        // The half starts as a kinematic body with a trigger collider. Bending must turn the
        // collider solid and the release must end the kinematic state, so both have to start the
        // other way round.
        body->SetIsKinematic(true);
        half->AddComponent<engine::MeshCollider>()->SetIsTrigger(true);
        tag = half->AddComponent<SlicedTag>();
        bend = half->AddComponent<BendMesh>();
        bend->m_meshFilter = filter;
        bend->m_slicedTag = tag;
        bend->m_rigid = body;
        bend->m_sliceable = half->AddComponent<Sliceable>();
        rt.EndBatch();
        // A copy by value, so later bending cannot alter the shape the tests compare against.
        original = mesh->m_positions;
        GameplayEvents::KnifeSlicedObjectEvent.Add(this, [this] { ++events; });
    }
    void TearDown() override {
        GameplayEvents::KnifeSlicedObjectEvent.Remove(this);
        GameplayConfig::SetInstance(nullptr);
    }
    // Looks the mesh up through the filter on every call, so the tests read the shape in use even
    // if the component swaps in another mesh.
    const std::vector<glm::vec3>& Vertices() { return half->GetComponent<engine::MeshFilter>()->SharedMesh()->m_positions; }

    // Declared first, so it exists before SetUp reaches for the GameManager and is destroyed after
    // the other members. The raw pointers below refer to objects created in it and are not deleted
    // by the fixture.
    engine::Runtime rt;
    SceneObject* slicer = nullptr;
    SceneObject* half = nullptr;
    SlicedTag* tag = nullptr;
    BendMesh* bend = nullptr;
    std::vector<glm::vec3> original;
    int events = 0;
};

// Steps one half through its three stages: pushed as a POS half, pushed back as a NEG half, then
// released. The stages build on each other's mesh and flags, so their order cannot change.
TEST_F(BendHalf, PushesOnlyTheSlabAheadOfTheBladeByTheCubeOfTheHeight) {
    tag->SideTag = SlicedTag::Side::POS;
    rt.Step();
    // One frame's push at height 1 is speed 0.5 × 1/60 s × 0.35, about 0.0029. The cube of the
    // height scales it: the vertex at height 2 is held to 1.5 and moves 3.375 times as far, about
    // 0.0098.
    const float dt = 1.f / 60.f, k = 0.5f * dt * 0.35f;
    struct Case {
        size_t index;
        float dx;
        const char* why;
    } cases[] = {
        {0, k * 1.f, "dz = 1 is inside the slab"},
        {1, 0.f, "dz = 0 is not"},
        {2, 0.f, "just beyond one unit ahead is not"},
        {3, 0.f, "below the cutting point h clamps to 0"},
        {4, k * 1.5f * 1.5f * 1.5f, "h clamps to 1.5"},
        {5, 0.f, "dz = 2 is not"},
    };
    for (const Case& c : cases) EXPECT_NEAR(Vertices()[c.index].x - original[c.index].x, c.dx, 1e-7f) << c.why;
    EXPECT_TRUE(bend->m_sliced);
    EXPECT_FALSE(bend->m_collider->IsTrigger()) << "the half's collider turns solid on its first bend";

    tag->SideTag = SlicedTag::Side::NEG;
    rt.Step();
    // The first step moved this vertex by +k and the second by −k, so it is back at its original x
    // of 0.
    EXPECT_NEAR(Vertices()[0].x, 0.f, 1e-7f) << "a NEG half is pushed the other way";

    // Once its origin is behind the blade it is released, once, with the bent shape.
    slicer->GetTransform().SetPosition({0.f, 0.f, 0.5f});
    // The second step is there to catch a repeated release, which would raise the event count
    // below to 2.
    rt.Step();
    rt.Step();
    EXPECT_TRUE(bend->m_exited && bend->m_physicsEnabled);
    EXPECT_FALSE(half->GetComponent<engine::Rigidbody>()->IsKinematic());
    // The collider must share the mesh that is drawn, otherwise the released half would collide
    // with its unbent shape.
    EXPECT_EQ(bend->m_collider->SharedMesh(), half->GetComponent<engine::MeshFilter>()->SharedMesh());
    EXPECT_EQ(events, 1);
}

// The cases run in turn on one fixture without a rebuild, which works because none of them may
// alter the half. The stop event must come last, since nothing here undoes it. Its row uses the
// slicer position at which a POS half would otherwise bend.
TEST_F(BendHalf, UncutUnreachedAndStoppedHalvesStayPut) {
    struct Case {
        SlicedTag::Side side;
        glm::vec3 slicerPos;
        bool knifeStopped;
        const char* why;
    } cases[] = {
        {SlicedTag::Side::NONE, {0, 0, -1}, false, "an uncut object never bends"},
        {SlicedTag::Side::POS, {0, 0, 5}, false, "behind the blade with nothing ever in the slab: not released"},
        {SlicedTag::Side::POS, {0, 0, -1}, true, "after the knife stopped nothing bends"},
    };
    for (const Case& c : cases) {
        tag->SideTag = c.side;
        slicer->GetTransform().SetPosition(c.slicerPos);
        if (c.knifeStopped) GameplayEvents::SendKnifeStoppedEvent();
        for (int i = 0; i < 3; ++i) rt.Step();
        // Compared exactly rather than within a tolerance, because these halves must not be moved
        // even by a rounding error.
        EXPECT_EQ(Vertices(), original) << c.why;
        EXPECT_FALSE(bend->m_physicsEnabled) << c.why;
        EXPECT_TRUE(half->GetComponent<engine::Rigidbody>()->IsKinematic()) << c.why;
        EXPECT_EQ(events, 0) << c.why;
    }
}

// Runs the step that follows a cut on a sheet and its clone, with and without a side tag and a
// SliceablePaper. Naming and the collision group must work in all four combinations. The throw,
// its opposite forces and the dissolve are followed to the end only where both components are
// present.
TEST(SliceStep, NamesAlwaysTagsAndThrowsOnlyWhenBothHalvesCanBe) {
    struct Case {
        bool tagged, sliceable;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        engine::Runtime rt;
        SceneObject* parent = rt.CreateObject("Parent");
        SceneObject* neg = rt.CreateObject("Sheet", &parent->GetTransform());
        neg->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        neg->AddComponent<engine::MeshRenderer>(engine::Material::Create(glm::vec4(1.f)));
        if (c.tagged) neg->AddComponent<SlicedTag>();
        if (c.sliceable) {
            auto* paper = neg->AddComponent<SliceablePaper>();
            paper->m_slicedTag = neg->GetComponent<SlicedTag>();
            paper->m_throwForce = 3.f;
            // Off while the sheet is whole; the step must turn it on for the halves to fly.
            auto* motion = neg->AddComponent<CutHalfMotion>();
            motion->m_slicedTag = paper->m_slicedTag;
            motion->m_rigid = neg->GetComponent<engine::Rigidbody>();
        }
        // Cloned after the wiring, so both halves start with the same components and the same
        // throw force and differ only by what the step does to them.
        SceneObject* pos = rt.Clone(*neg, &parent->GetTransform());
        // The order of the arguments decides the sides: the first object becomes the POS half and
        // the second the NEG half. Both names are built on the name of the sheet.
        SliceNewObjectStep(*pos, *neg);
        EXPECT_EQ(pos->Name(), "Sheet_pos");
        EXPECT_EQ(neg->Name(), "Sheet_neg");
        for (SceneObject* half : {pos, neg})
            EXPECT_EQ(half->GetComponent<engine::Rigidbody>()->CollisionGroup(), CUT_PIECES_COLLISION_GROUP)
                << "cut halves never collide with each other";
        if (c.tagged) {
            EXPECT_EQ(pos->GetComponent<SlicedTag>()->SideTag, SlicedTag::Side::POS);
            EXPECT_EQ(neg->GetComponent<SlicedTag>()->SideTag, SlicedTag::Side::NEG);
        }
        if (!c.sliceable) continue;
        auto* posPaper = pos->GetComponent<SliceablePaper>();
        auto* negPaper = neg->GetComponent<SliceablePaper>();
        EXPECT_EQ(posPaper->m_throw, c.tagged) << "an untagged half is not thrown";
        if (!c.tagged) continue;
        // The throw force of 3 is applied along x with the sign of the side, so the halves part in
        // opposite directions.
        EXPECT_EQ(posPaper->m_force, glm::vec3(3.f, 0.f, 0.f));
        EXPECT_EQ(negPaper->m_force, glm::vec3(-3.f, 0.f, 0.f));
        EXPECT_NE(posPaper->m_meshRenderer->SharedMaterial(), negPaper->m_meshRenderer->SharedMaterial())
            << "each half dissolves on its own material";
        // Dissolving: the impulse lands on the first frame; the shader value reaches 1 after a second, then stays.
        rt.Step();
        for (SceneObject* half : {pos, neg}) EXPECT_TRUE(half->GetComponent<CutHalfMotion>()->Launched());
        // The push is read from the component instead of being fixed here. The velocity check then
        // shows that the throw of 3 and this push add up within the first frame.
        const float push = pos->GetComponent<CutHalfMotion>()->m_push;
        EXPECT_NEAR(pos->GetComponent<engine::Rigidbody>()->Velocity().x, 3.f + push, 1e-4f);
        // Together with the step above this makes 60 frames, exactly the second after which the
        // dissolve must reach 1.
        for (int i = 0; i < 59; ++i) rt.Step();
        for (SliceablePaper* p : {posPaper, negPaper})
            EXPECT_NEAR(p->m_meshRenderer->SharedMaterial()->GetFloat(engine::Material::DISSOLVE_AMOUNT), 1.f, 1e-4f);
        // Another half second shows that the dissolve value holds at 1 instead of running on, and
        // that the throw has ended.
        for (int i = 0; i < 30; ++i) rt.Step();
        EXPECT_FLOAT_EQ(posPaper->m_meshRenderer->SharedMaterial()->GetFloat(engine::Material::DISSOLVE_AMOUNT), 1.f);
        EXPECT_FALSE(posPaper->m_thrown);
        for (SceneObject* half : {pos, neg})
            EXPECT_FALSE(half->ActiveSelf()) << "a dissolved half leaves the world: nothing shows it";
    }
}

// The component stops time as soon as it is added and gives back the earlier scale when it is
// destroyed.
TEST(TimeStopper, RestoresTheScaleItFound) {
    engine::Runtime rt;
    // A scale other than 1 is needed here: with 1, a component that simply reset the scale to
    // normal would pass as well.
    engine::Time::SetTimeScale(0.5f);
    SceneObject* o = rt.CreateObject("Pause");
    auto* stopper = o->AddComponent<TimeStopper>();
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    rt.DestroyImmediate(stopper);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
}

// The distance between positions decides which objects are tested at all, and the collider overlap
// then decides the answer. An object without a collider counts as blocked, while an empty list
// counts as free.
TEST(CollisionHelper, TestsOnlyObjectsStrictlyCloserThanTheDistance) {
    engine::Runtime rt;
    auto box = [&](const char* name, glm::vec3 at) {
        SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(at);
        // Boxes 2 wide overlap whenever their centres are less than 2 apart along an axis. Those
        // at 1.5 and 1.4 both overlap the target, so a false result for them can come only from
        // the distance filter.
        o->AddComponent<engine::BoxCollider>()->SetSize({2.f, 2.f, 2.f});
        return o;
    };
    SceneObject* target = box("Target", {0, 0, 0});
    SceneObject* atDistance = box("AtDistance", {1.5f, 0, 0});
    SceneObject* inside = box("Inside", {1.4f, 0, 0});
    SceneObject* bare = rt.CreateObject("Bare");
    SceneObject* concave = rt.CreateObject("Concave");
    // A mesh collider not marked convex sits right on the target, yet it must be left out of the
    // answer and named in the log instead of counting as a hit.
    concave->AddComponent<engine::MeshCollider>()->SetSharedMesh(engine::shapes::Box({2.f, 2.f, 2.f}));

    engine::LogCapture log;
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {atDistance}, 1.5f))
        << "an object exactly at the distance is not tested";
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {atDistance}, 1.6f));
    // The list may hold the target itself and a null entry. The real neighbour, at 1.4 and so
    // under the limit of 1.5, stands behind both.
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {target, nullptr, inside}, 1.5f));
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(bare, {inside}, 5.f)) << "no collider: not free";
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {}, 5.f));
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {concave}, 5.f));
    EXPECT_TRUE(log.Contains("Concave needs a convex mesh collider"));
}

// The torch alone, with a painter it switches and a brush it sets.
class Torch : public ::testing::Test {
protected:
    // The painter starts disabled, so finding it enabled later proves that the controller did it.
    // Painter, brush and gradient are assigned before EndBatch. The gradient runs from yellow at
    // heat 0 to red at heat 1, and the start position is the one INTRO must restore.
    void SetUp() override {
        auto config = std::make_shared<GameplayConfig>();
        GameplayConfig::SetInstance(config);
        rt.BeginBatch();
        SceneObject* o = rt.CreateObject("Torch");
        o->GetTransform().SetPosition({1.f, 2.f, 3.f});
        painter = o->AddComponent<engine::HitBetweenPainter>();
        painter->SetEnabled(false);
        torch = o->AddComponent<BlowTorchController>();
        torch->m_painter = painter;
        torch->m_paintbrush = o->AddComponent<engine::SphereBrush>();
        torch->m_gradient.keys = {{0.f, {1, 1, 0, 1}}, {1.f, {1, 0, 0, 1}}};
        rt.EndBatch();
    }
    void TearDown() override { GameplayConfig::SetInstance(nullptr); }
    // One frame of finger movement. The torch reacts to the change since the pointer's previous
    // position, so passing the same point again counts as holding still.
    void Move(glm::vec2 to) {
        rt.GetInput().PointerMove(0, to);
        rt.Step();
    }
    engine::Runtime rt;
    engine::HitBetweenPainter* painter = nullptr;
    BlowTorchController* torch = nullptr;
};

// The press arrives before the heating state, so the controller has to remember it and begin once
// the state comes. After one still frame the heat is 1/60, and the radius has covered that share
// of the way from 0.35 to 0.75.
TEST_F(Torch, AFingerAlreadyDownStartsHeatingFromZeroWhenHeatingBegins) {
    rt.GetInput().PointerDown(0, {100, 100});
    rt.Step();
    torch->Touch_Input(OVGameplay::TouchArea::PressType::DOWN);
    rt.Step();
    EXPECT_FALSE(painter->Enabled()) << "no heating before KNIFE_HEATING";
    torch->Gameplay_State(GameStates::KNIFE_HEATING);
    rt.Step();
    EXPECT_TRUE(painter->Enabled());
    EXPECT_NEAR(torch->m_colourLerp, 1.f / 60.f, 1e-6f);
    EXPECT_NEAR(torch->m_paintbrush->Radius(), 0.35f + 0.4f / 60.f, 1e-5f);
}

// A moving finger cools from any heat of 0 or more, which may dip below 0 for one frame; the next
// moving frame sets it back to 0, and the brush never shrinks below its start radius.
TEST_F(Torch, CoolingMayDipBelowZeroForOneFrameOnly) {
    rt.GetInput().PointerDown(0, {100, 100});
    torch->Gameplay_State(GameStates::KNIFE_HEATING);
    rt.Step();
    torch->Touch_Input(OVGameplay::TouchArea::PressType::DOWN);
    struct Case {
        // Moving cools by 6 a second, which is 0.1 a frame. From 0.15 the heat goes to 0.05 and
        // then to −0.05. From 0.05 it goes to −0.05, and the next frame sets it to 0 instead of
        // cooling further.
        float heat, afterOne, afterTwo;
    } cases[] = {{0.f, -0.1f, 0.f}, {0.05f, -0.05f, 0.f}, {0.15f, 0.05f, -0.05f}};
    glm::vec2 p{100, 100};
    for (const Case& c : cases) {
        torch->m_colourLerp = c.heat;
        // The point keeps advancing from case to case, so every call is a real drag of 5 pixels
        // and none is taken for stillness.
        Move(p += glm::vec2(5.f, 0.f));
        EXPECT_NEAR(torch->m_colourLerp, c.afterOne, 1e-5f) << "from " << c.heat;
        EXPECT_FLOAT_EQ(torch->m_paintbrush->Radius(), glm::mix(0.35f, 0.75f, std::max(c.afterOne, 0.f)));
        Move(p += glm::vec2(5.f, 0.f));
        EXPECT_NEAR(torch->m_colourLerp, c.afterTwo, 1e-5f) << "from " << c.heat;
    }
}

// Follows one finger through holding, dragging, lifting, touching again and leaving the state,
// with the torch's heat and position carried along. The later checks rely on the exact drags made
// before them.
TEST_F(Torch, StillnessHeatsWithoutMovingAndMotionCools) {
    rt.GetInput().PointerDown(0, {100, 100});
    torch->Gameplay_State(GameStates::KNIFE_HEATING);
    rt.Step();
    torch->Touch_Input(OVGameplay::TouchArea::PressType::DOWN);
    const glm::vec3 start = torch->GetTransform().Position();
    struct Case {
        float dx;
        bool heats;
    } cases[] = {{0.f, true}, {0.1f, true}, {0.2f, false}};
    glm::vec2 p{100, 100};
    for (const Case& c : cases) {
        torch->m_colourLerp = 0.5f;
        p.x += c.dx;
        Move(p);
        EXPECT_NEAR(torch->m_colourLerp, c.heats ? 0.5f + 1.f / 60.f : 0.5f - 6.f / 60.f, 1e-5f) << "drag " << c.dx;
    }
    // The heat itself may grow past 1, but brush radius and colour stay at their values for heat
    // 1, which are 0.75 and the red end of the gradient.
    torch->m_colourLerp = 5.f;
    for (int i = 0; i < 10; ++i) Move(p);
    EXPECT_GT(torch->m_colourLerp, 5.f) << "no upper bound";
    EXPECT_EQ(torch->m_paintbrush->Radius(), 0.75f);
    EXPECT_EQ(torch->m_paintbrush->Color(), glm::vec4(1, 0, 0, 1));
    // Without a knife model the sideways axis is -z: a drag to the right moves it towards -z.
    EXPECT_NEAR(torch->GetTransform().Position().z, start.z - 0.3f / 540.f * 30.f / 60.f, 1e-6f)
        << "only the drags moved it; stillness leaves it where it is";

    // Lifting disables at once; touching again restarts at heat 0; leaving the state switches it off.
    torch->Touch_Input(OVGameplay::TouchArea::PressType::UP);
    EXPECT_FALSE(painter->Enabled());
    torch->Touch_Input(OVGameplay::TouchArea::PressType::DOWN);
    EXPECT_EQ(torch->m_colourLerp, 0.f);
    // One more heating frame, so that leaving the state has a running torch to switch off.
    Move(p);
    torch->Gameplay_State(GameStates::SUNSET);
    EXPECT_FALSE(painter->Enabled());
    const float heat = torch->m_colourLerp;
    // The first pass keeps the finger still and the later ones drag it, so neither heating nor
    // cooling may happen outside the heating state.
    for (int i = 0; i < 5; ++i) Move(p + glm::vec2(50.f * static_cast<float>(i), 0.f));
    EXPECT_FALSE(painter->Enabled());
    EXPECT_EQ(torch->m_colourLerp, heat);
    torch->Gameplay_State(GameStates::INTRO);
    EXPECT_EQ(torch->GetTransform().Position(), glm::vec3(1.f, 2.f, 3.f));
}

// The drag is a distance: one swipe moves the torch the same way whether it arrives in 60, 30 or 11
// frames a second, and however far it goes the torch stays over the knife's heating area.
TEST_F(Torch, ASwipeMovesTheSameDistanceAtAnyFrameRateAndStaysInTheHeatingArea) {
    rt.GetInput().PointerDown(0, {100, 100});
    torch->Gameplay_State(GameStates::KNIFE_HEATING);
    rt.Step();
    torch->Touch_Input(OVGameplay::TouchArea::PressType::DOWN);
    const glm::vec3 start = torch->GetTransform().Position();
    const float swipe = 0.2f * 540.f;  // a fifth of the screen, to the right, over a third of a second
    for (float fps : {60.f, 30.f, 11.f}) {
        // The 108 pixels are split over 20, 10 or 3 frames, as 11 ÷ 3 is cut to 3. Each run must
        // still end 0.2 × 0.5 = 0.1 units away.
        const int frames = static_cast<int>(fps / 3.f);
        glm::vec2 p{100, 100};
        // Bringing the pointer back to its starting point is itself a drag. It gets a frame of its
        // own and the torch is put back afterwards, otherwise the next swipe would start from a
        // displaced torch.
        rt.GetInput().PointerMove(0, p);
        rt.StepFor(1.f / fps);
        torch->GetTransform().SetPosition(start);
        for (int i = 0; i < frames; ++i) {
            p.x += swipe / static_cast<float>(frames);
            rt.GetInput().PointerMove(0, p);
            rt.StepFor(1.f / fps);
        }
        EXPECT_NEAR(torch->GetTransform().Position().z, start.z - 0.2f * 30.f / 60.f, 1e-4f) << fps << " fps";
    }

    // A knife model turned as in the heating pose (tip towards -x) with a small area around its blade.
    SceneObject* model = rt.CreateObject("Model");
    model->GetTransform().SetPosition({1.f, 2.f, 3.5f});
    model->GetTransform().SetEulerAngles({0.f, -90.f, 0.f});
    torch->m_knifeModelTransform = &model->GetTransform();
    torch->m_heatingAreaMin = {-1.f, -0.1f, 0.f};
    torch->m_heatingAreaMax = {1.f, 0.1f, 0.6f};
    // In the model's turned frame this point is (−0.5, 0, 0.3), the middle of the area in y and z,
    // so the torch has room on every side before the swipes push it to the edges.
    torch->GetTransform().SetPosition({0.7f, 2.f, 3.f});
    glm::vec2 p{100, 100};
    // The swipes are meant to overrun the area: at the rate above, 900 pixels would be about 0.83
    // units against a z range of 0.6. Each ends in a check that the torch was held inside.
    for (glm::vec2 step : {glm::vec2(-400.f, 0.f), glm::vec2(0.f, 600.f), glm::vec2(900.f, -900.f), glm::vec2(0.f, 300.f)}) {
        p += step;
        Move(p);
        const glm::vec3 local = model->GetTransform().InverseTransformPoint(torch->GetTransform().Position());
        EXPECT_GE(local.z, -1e-4f);
        EXPECT_LE(local.z, 0.6f + 1e-4f);
        EXPECT_GE(local.y, -0.1f - 1e-4f);
        EXPECT_LE(local.y, 0.1f + 1e-4f);
        EXPECT_NEAR(local.x, -0.5f, 1e-4f) << "the distance from the blade is left alone";
    }
    // The last two swipes went to the far corner: tip-most and spine-most.
    const glm::vec3 local = model->GetTransform().InverseTransformPoint(torch->GetTransform().Position());
    EXPECT_NEAR(local.z, 0.f, 1e-4f);
    // The last three vertical drags sum to 600 − 900 + 300 = 0, so a torch that kept its overrun
    // would be back in the middle. Ending at 0.1 shows that each drag starts from the position
    // already held to the area.
    EXPECT_NEAR(local.y, 0.1f, 1e-4f);
}

}  // namespace
