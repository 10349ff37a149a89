// The frame loop: hook order, activation cascades, deferred destroy and handles.
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Points at the running fixture's trace and is null between tests, so hooks that fire outside a
// test body record nothing instead of writing to a vector that is gone.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Writes one line per hook, building it from the tag at the moment the hook fires. A tag set after
// AddComponent therefore shows in the creation lines only if those hooks were held back, as on an
// inactive branch or inside a scene builder; elsewhere pass it to the constructor.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    // Mutes only the update, late and fixed hooks. The create, enable, start, disable and destroy
    // lines are written regardless, so a test about lifetime can run frames without noise.
    bool traceFrames = true;
    void OnCreate() override { Trace(tag + ".create"); }
    void OnEnable() override { Trace(tag + ".enable"); }
    void OnStart() override { Trace(tag + ".start"); }
    void OnUpdate() override {
        if (traceFrames) Trace(tag + ".update");
    }
    void OnLateUpdate() override {
        if (traceFrames) Trace(tag + ".late");
    }
    void OnFixedUpdate() override {
        if (traceFrames) Trace(tag + ".fixed");
    }
    void OnDisable() override { Trace(tag + ".disable"); }
    void OnDestroy() override { Trace(tag + ".destroy"); }
};

// Marks where the systems' input, physics and render phases fall among the component hooks, in the
// same trace.
class TraceSystem : public engine::RuntimeSystem {
public:
    void SampleInput(engine::Runtime&) override { Trace("input"); }
    void FixedStep(engine::Runtime&, float) override { Trace("physics"); }
    void Render(engine::Runtime&) override { Trace("render"); }
};

// Never finishes by itself: it writes one line each time it is resumed, then waits for the next
// frame.
engine::Routine Looping() {
    for (;;) {
        Trace("routine");
        co_await engine::NextFrame{};
    }
}

// Waits before it writes, unlike Looping, so its line can only appear once an end of frame has
// been reached.
engine::Routine AtEndOfFrame() {
    for (;;) {
        co_await engine::EndOfFrame{};
        Trace("endofframe");
    }
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // Runs before the fixture's members are destroyed, so whatever hooks the runtime fires while
    // being torn down are not traced.
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    engine::Runtime rt;
};

TEST_F(FrameLoop, PhasesRunInDocumentedOrder) {
    rt.AddSystem<TraceSystem>();
    rt.GetTime().fixedDeltaTime = 1.f / 60.f;  // exactly one fixed step per frame
    // The tag is set after AddComponent, yet the trace below reads a.create: creation hooks wait
    // until the builder has finished. They also come before "input", so the requested scene is
    // loaded at the start of the step.
    rt.RegisterScene("S", [](engine::Runtime& r, engine::Scene&) {
        auto* o = r.CreateObject("o");
        o->AddComponent<Recorder>()->tag = "a";
    });
    rt.LoadSceneAsync("S");
    rt.Step();
    // A component created this frame has not started yet, so its first fixed hook waits a frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.create", "a.enable", "input", "physics", "a.start", "a.update",
                                               "a.late", "render"}));

    auto* a = rt.FindObjectOfType<Recorder>();
    a->StartRoutine(Looping());
    a->StartRoutine(AtEndOfFrame());
    // Drops the first frame and anything the routines wrote when they were started, leaving
    // exactly one frame to compare.
    trace.clear();
    rt.Step();
    // The component has started by now, so its fixed hook runs, ahead of the physics step. The
    // routine waiting for the next frame resumes between update and late update, and the
    // end-of-frame one after rendering.
    EXPECT_EQ(trace, (std::vector<std::string>{"input", "a.fixed", "physics", "a.update", "routine", "a.late",
                                               "render", "endofframe"}));
}

TEST_F(FrameLoop, ActivationCascadesThroughTheHierarchy) {
    auto* parent = rt.CreateObject("parent");
    auto* child = rt.CreateObject("child", &parent->GetTransform());
    auto* grandchild = rt.CreateObject("grandchild", &child->GetTransform());
    // Switched off before the recorders are added, so their creation hooks are still pending when
    // the branch is switched on. The grandchild keeps its own active flag and is inactive only
    // through its parent.
    child->SetActive(false);
    auto* rc = child->AddComponent<Recorder>();
    rc->tag = "c";
    auto* rg = grandchild->AddComponent<Recorder>();
    rg->tag = "g";
    EXPECT_TRUE(trace.empty()) << "no hooks run on an inactive branch";
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    EXPECT_TRUE(grandchild->ActiveSelf());

    child->SetActive(true);
    // Each object finishes create and enable before the cascade goes down to its child, and the
    // tags set meanwhile are the ones traced.
    EXPECT_EQ(trace, (std::vector<std::string>{"c.create", "c.enable", "g.create", "g.enable"}));

    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.disable", "g.disable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());

    trace.clear();
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.enable", "g.enable"})) << "creation runs once only";

    trace.clear();
    // Disabling the component writes g.disable at once. The two SetActive calls after it then
    // touch only c, which gives three lines rather than five.
    rg->SetEnabled(false);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"g.disable", "c.disable", "c.enable"}))
        << "a disabled component stays out of the cascade";
}

TEST_F(FrameLoop, ReparentingUnderInactiveParentDisables) {
    auto* off = rt.CreateObject("off");
    off->SetActive(false);
    auto* o = rt.CreateObject("o");
    o->AddComponent<Recorder>()->tag = "o";
    trace.clear();
    // The object's own flag is never changed here; gaining an inactive parent is enough to make it
    // inactive in the hierarchy and fire the disable hook.
    o->GetTransform().SetParent(&off->GetTransform());
    EXPECT_EQ(trace, (std::vector<std::string>{"o.disable"}));
    // The object already sits under "off", so this call would make a cycle of the two. It must be
    // refused with a throw.
    EXPECT_THROW(off->GetTransform().SetParent(&o->GetTransform()), std::logic_error);
}

TEST_F(FrameLoop, StartRunsOnceBeforeTheFirstUpdate) {
    auto* o = rt.CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    // Creation and enabling have already happened by this point, so the first step shows that
    // being disabled holds back the start hook and the update.
    r->SetEnabled(false);
    rt.Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.start"), 0) << "a disabled component does not start";
    r->SetEnabled(true);
    rt.Step();
    // Off and on again between frames must not bring a second start. Of the three steps only the
    // last two find the component enabled, hence one start and two updates.
    r->SetEnabled(false);
    r->SetEnabled(true);
    rt.Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.start"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.update"), 2);
}

TEST_F(FrameLoop, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
    auto* parent = rt.CreateObject("parent");
    auto* child = rt.CreateObject("child", &parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    r->traceFrames = false;
    engine::Ref<engine::SceneObject> parentRef(parent);
    engine::Ref<engine::SceneObject> childRef(child);
    engine::Ref<Recorder> compRef(r);

    // Only the parent is named; the child and its component go with it, which the three handles
    // and the object count check below.
    rt.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
    trace.clear();
    rt.Step();
    // The doomed object still lives through the whole frame: its component gets its start hook
    // first, and only at the end of the frame is it disabled and then destroyed.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.start", "r.disable", "r.destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    // An emptied handle tests false, and going through it throws instead of reaching freed memory.
    EXPECT_THROW(compRef->tag, std::logic_error);
    EXPECT_EQ(rt.ObjectCount(), 0u);
}

TEST_F(FrameLoop, DelayedDestroyWaitsForScaledTime) {
    auto* o = rt.CreateObject("o");
    engine::Ref<engine::SceneObject> ref(o);
    // Frames last 1/60 s here, so the half second is up at frame 30. The checks sit at 29 frames
    // (0.483 s) and 31 frames (0.517 s), so rounding at exactly 30 cannot decide the outcome.
    rt.Destroy(o, 0.5f);
    rt.RunFrames(29);  // 29/60 s
    EXPECT_TRUE(ref);
    rt.RunFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(FrameLoop, ComponentsAddedDuringAnUpdateStartNextFrame) {
    struct Spawner : engine::Component {
        bool done = false;
        void OnUpdate() override {
            // Without this guard each update would add another recorder, and the second frame's
            // trace would no longer be about one component.
            if (done) return;
            done = true;
            Owner().AddComponent<Recorder>("late");
        }
    };
    rt.CreateObject("o")->AddComponent<Spawner>();
    rt.Step();
    // The new component is created and enabled on the spot, but neither its start nor its update
    // runs in the frame that added it.
    EXPECT_EQ(trace, (std::vector<std::string>{"late.create", "late.enable"}));
    trace.clear();
    rt.Step();
    EXPECT_EQ(trace.front(), "late.start");
}

// The loop passes over classes that declare no per-frame hook. They must not disturb the others:
// hooks still run in creation order through destroys, copies and the lists' compaction.
TEST_F(FrameLoop, HooksKeepCreationOrderAmongComponentsThatHaveNone) {
    struct Quiet : engine::Component {};                       // no per-frame hook
    struct UpdateOnly : engine::Component {
        std::string tag;
        void OnUpdate() override { Trace(tag + ".update"); }
    };
    std::vector<engine::SceneObject*> objects;
    // Builds 120 quiet components with a few noisy ones among them: recorders on objects 0, 10, 20
    // and 30, update-only ones on 5, 15, 25 and 35. That makes eight update lines per frame, in
    // object order.
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject* o = rt.CreateObject("o" + std::to_string(i));
        for (int k = 0; k < 3; ++k) o->AddComponent<Quiet>();
        if (i % 10 == 0) o->AddComponent<Recorder>("r" + std::to_string(i))->traceFrames = true;
        if (i % 10 == 5) o->AddComponent<UpdateOnly>()->tag = "u" + std::to_string(i);
        objects.push_back(o);
    }
    // Keeps only the update lines and empties the trace, so each call reports just the frames
    // stepped since the previous call.
    auto updatesOf = [&] {
        std::vector<std::string> out;
        for (const std::string& t : trace)
            if (t.ends_with(".update")) out.push_back(t);
        trace.clear();
        return out;
    };
    rt.Step();
    EXPECT_EQ(updatesOf(), (std::vector<std::string>{"r0.update", "u5.update", "r10.update", "u15.update", "r20.update",
                                                     "u25.update", "r30.update", "u35.update"}));

    // Quiet ones made after the first frame, a copy in the middle of the order, a
    // destroyed one, and enough holes for the lists to close up.
    rt.DestroyImmediate(objects[0]);
    rt.DestroyImmediate(objects[10]);
    for (int i = 1; i < 30; ++i) objects[static_cast<size_t>(i)]->AddComponent<Quiet>();
    // Added to an object already destroyed (it is freed at the end of the next frame): never called,
    // and no list may keep it past then (the sanitizer build sees a list that does).
    objects[10]->AddComponent<UpdateOnly>()->tag = "on the dead";
    // Cloned from object 25 but created after all forty, so its update comes after u35. The
    // component added to object 30 two lines on is newer still and comes last, although its object
    // is old.
    engine::SceneObject* copy = rt.Clone(*objects[25]);
    copy->GetComponent<UpdateOnly>()->tag = "copy";
    objects[30]->AddComponent<UpdateOnly>()->tag = "u30b";
    rt.Step();
    EXPECT_EQ(updatesOf(), (std::vector<std::string>{"u5.update", "u15.update", "r20.update", "u25.update", "r30.update",
                                                     "u35.update", "copy.update", "u30b.update"}));
    for (int i = 0; i < 3; ++i) rt.Step();
    // Two recorders went and two update-only components came, so there are still eight updates a
    // frame: 3 * 8 = 24.
    EXPECT_EQ(updatesOf().size(), 24u);
}

// Off, a component is out of the per-frame lists; on again (itself or with its object), it runs where
// its creation put it in every list, not after the components made later.
TEST_F(FrameLoop, AComponentTurnedOnAgainRunsInItsCreationPlace) {
    std::vector<Recorder*> r;
    for (const char* tag : {"a", "b", "c", "d"}) r.push_back(rt.CreateObject(tag)->AddComponent<Recorder>(tag));
    auto phase = [&](const std::string& suffix) {
        std::vector<std::string> out;
        for (const std::string& t : trace)
            if (t.ends_with(suffix)) out.push_back(t.substr(0, t.size() - suffix.size()));
        return out;
    };
    rt.RunFrames(3);
    trace.clear();
    r[1]->SetEnabled(false);
    r[2]->Owner().SetActive(false);
    rt.RunFrames(3);
    EXPECT_EQ(phase(".update"), (std::vector<std::string>{"a", "d", "a", "d", "a", "d"}));
    trace.clear();
    r[2]->Owner().SetActive(true);
    r[1]->SetEnabled(true);
    r[0]->SetEnabled(false);  // off and on within one frame: still first
    r[0]->SetEnabled(true);
    rt.Step();
    for (const char* suffix : {".update", ".late"})
        EXPECT_EQ(phase(suffix), (std::vector<std::string>{"a", "b", "c", "d"})) << suffix;
    trace.clear();
    rt.RunFrames(3);  // the fixed step is 50 Hz: at least two of them
    const std::vector<std::string> fixed = phase(".fixed");
    ASSERT_GE(fixed.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(fixed.begin(), fixed.begin() + 4), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FrameLoop, CloneRemapsReferencesInsideTheHierarchy) {
    struct Linker : engine::Component {
        engine::Ref<engine::SceneObject> inside;
        engine::Ref<engine::SceneObject> outside;
        engine::Ref<Recorder> sibling;
    };
    auto* outsider = rt.CreateObject("outsider");
    auto* root = rt.CreateObject("root");
    auto* kid = rt.CreateObject("kid", &root->GetTransform());
    auto* rec = kid->AddComponent<Recorder>();
    rec->traceFrames = false;
    auto* link = root->AddComponent<Linker>();
    // Three kinds of reference are set up: an object inside the cloned hierarchy, an object
    // outside it, and a component on the inner object. The first and third must follow the copy;
    // the second must stay.
    link->inside = kid;
    link->outside = outsider;
    link->sibling = rec;
    root->GetTransform().SetLocalPosition({1, 2, 3});

    engine::SceneObject* copy = rt.Clone(*root);
    auto* copyLink = copy->GetComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    // Found by walking the copy's own transform, so the reference checks below compare against
    // something independent of the Refs.
    engine::SceneObject* copyKid = &copy->GetTransform().GetChild(0)->Owner();
    EXPECT_NE(copyKid, kid);
    EXPECT_EQ(copyLink->inside.Get(), copyKid);
    EXPECT_EQ(copyLink->outside.Get(), outsider) << "references outside the hierarchy stay";
    EXPECT_EQ(copyLink->sibling.Get(), copyKid->GetComponent<Recorder>());
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(link->inside.Get(), kid) << "the original is untouched";
}

// However a component's copy builds its Refs (a list grown one by one, which moves the ones already
// in it; an assignment in the copy's body) they end up naming the copies, and nothing writes to a
// Ref that has moved away.
TEST_F(FrameLoop, CloneRemapsRefsThatMoveOrAreAssignedWhileCopying) {
    struct Lister : engine::Component {
        std::vector<engine::Ref<engine::SceneObject>> items;
        engine::Ref<engine::SceneObject> first;
        Lister() = default;
        Lister(const Lister& other) : engine::Component(other) {
            for (const auto& item : other.items) items.push_back(item);  // reallocates as it grows
            first = other.first;
        }
    };
    auto* root = rt.CreateObject("root");
    auto* lister = root->AddComponent<Lister>();
    // Item i names child i, so the copied list can be checked by index against the copy's
    // children. Nine items make the list grow several times while the copy constructor fills it.
    for (int i = 0; i < 9; ++i) lister->items.emplace_back(rt.CreateObject("item", &root->GetTransform()));
    lister->first = lister->items.front().Get();

    engine::SceneObject* copy = rt.Clone(*root);
    auto* copied = copy->GetComponent<Lister>();
    ASSERT_EQ(copied->items.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(copied->items[static_cast<size_t>(i)].Get(), &copy->GetTransform().GetChild(i)->Owner()) << i;
    EXPECT_EQ(copied->first.Get(), &copy->GetTransform().GetChild(0)->Owner());
    EXPECT_EQ(lister->items[3].Get(), &root->GetTransform().GetChild(3)->Owner()) << "the original is untouched";
}

// A copy starts out sharing its original's material and mesh, even ones the original owns: asking
// for its own then gives it a copy instead of changing its sibling's (a cut half's dissolve).
TEST_F(FrameLoop, CloneSharesMaterialAndMeshUntilTheCopyAsksForItsOwn) {
    auto* root = rt.CreateObject("root");
    auto* renderer = root->AddComponent<engine::MeshRenderer>(engine::Material::Create(glm::vec4(1.f)));
    auto* filter = root->AddComponent<engine::MeshFilter>();
    filter->SetSharedMesh(engine::shapes::Box(glm::vec3(1.f)));
    // GetMaterial gives the renderer a material of its own to write to, while SharedMaterial only
    // reads the current one. This write therefore puts the original in the owning state before it
    // is cloned.
    renderer->GetMaterial()->SetFloat(engine::Material::DISSOLVE_AMOUNT, 0.25f);
    filter->MutableMesh();  // the original owns both now

    engine::SceneObject* copy = rt.Clone(*root);
    auto* copyRenderer = copy->GetComponent<engine::MeshRenderer>();
    auto* copyFilter = copy->GetComponent<engine::MeshFilter>();
    EXPECT_EQ(copyRenderer->SharedMaterial(), renderer->SharedMaterial());
    // The copy asks for its own material here and must get a new one. If it wrote to the shared
    // one, the original would read 0.75 instead of 0.25.
    copyRenderer->GetMaterial()->SetFloat(engine::Material::DISSOLVE_AMOUNT, 0.75f);
    EXPECT_NE(copyRenderer->SharedMaterial(), renderer->SharedMaterial());
    EXPECT_FLOAT_EQ(renderer->SharedMaterial()->GetFloat(engine::Material::DISSOLVE_AMOUNT), 0.25f);
    EXPECT_FLOAT_EQ(copyRenderer->SharedMaterial()->GetFloat(engine::Material::DISSOLVE_AMOUNT), 0.75f);
    // The same rule for meshes: the copy's request for a writable mesh must not hand back the one
    // the original is using.
    EXPECT_NE(copyFilter->MutableMesh(), filter->SharedMesh().get());
}

TEST_F(FrameLoop, TemplatesBuildFreshCopiesWithHooksAfterWiring) {
    struct Wired : engine::Component {
        int value = 0;
        // Three outcomes can be told apart: -1 if the hook never ran, 0 if it ran inside
        // AddComponent before the value was set, and 7 if it waited for the builder.
        int seenAtCreate = -1;
        void OnCreate() override { seenAtCreate = value; }
    };
    rt.RegisterTemplate("Prefabs/Thing", [](engine::Runtime& r) {
        auto* o = r.CreateObject("Thing");
        o->AddComponent<Wired>()->value = 7;
        return o;
    });
    auto* a = rt.Instantiate("Prefabs/Thing");
    auto* b = rt.Instantiate("Prefabs/Thing");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetComponent<Wired>()->seenAtCreate, 7) << "creation hooks run after the builder wired the fields";
    // Has to exist before the failing call in order to catch its error. An unknown template path
    // returns null and logs the path rather than throwing.
    engine::LogCapture log;
    EXPECT_EQ(rt.Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Prefabs/Missing"));
}

TEST_F(FrameLoop, TimeScaleScalesFrameTimeButNotRealTime) {
    // Sixty frames of 1/60 s make one real second; at half scale the game clock shows 0.5. The
    // frame count is not scaled.
    rt.GetTime().timeScale = 0.5f;
    rt.RunFrames(60);
    EXPECT_NEAR(rt.GetTime().time, 0.5, 1e-6);
    EXPECT_NEAR(rt.GetTime().realtimeSinceStartup, 1.0, 1e-6);
    EXPECT_EQ(rt.GetTime().frameCount, 60);
}

}  // namespace

// Whether a class takes part in a per-frame hook follows from what it declares, never from what an
// override does at run time: calling the base version (an ordinary C++ habit) keeps the class
// in, for this instance and every later one.
namespace hooks {
int g_calls[4] = {};
struct CallsBase : engine::Component {
    void OnUpdate() override {
        engine::Component::OnUpdate();
        ++g_calls[0];
    }
};
struct Plain : engine::Component {
    void OnUpdate() override { ++g_calls[1]; }
};
struct Inherits : Plain {};  // the hook comes from a class between it and Component
class Private : public engine::Component {
    void OnUpdate() override { ++g_calls[3]; }
};
}  // namespace hooks

TEST_F(FrameLoop, EveryClassThatDeclaresAHookKeepsItWhatEverItsOverrideCalls) {
    using namespace hooks;
    std::fill(std::begin(g_calls), std::end(g_calls), 0);
    auto addAll = [&](engine::SceneObject* o) {
        o->AddComponent<CallsBase>();
        o->AddComponent<Plain>();
        o->AddComponent<Inherits>();
        o->AddComponent<Private>();
    };
    addAll(rt.CreateObject("first"));
    rt.RunFrames(2);
    addAll(rt.CreateObject("later"));  // made after every class has run its hook
    rt.RunFrames(3);
    // Plain counts both Plain and Inherits: 2 + 3 frames of the first, 3 of the later, twice.
    EXPECT_EQ(g_calls[0], 8) << "a class whose override calls the base hook";
    EXPECT_EQ(g_calls[1], 16) << "a plain override and a class inheriting it";
    EXPECT_EQ(g_calls[3], 8) << "a private override";
}

// An exception from any hook: logged once with the hook, the object, the class and the message;
// that component is out of play (no hook again but OnDestroy, events pass it over); the rest of the
// frame and the later frames run; the application still quits through every other component.
namespace faults {
struct Throwing : engine::Component {
    std::string in;  // the hook that throws
    int updates = 0;
    std::vector<std::string>* trace = nullptr;
    void Check(const char* hook) {
        if (in == hook) throw std::invalid_argument(std::string("no bucket registered the key in ") + hook);
    }
    void OnCreate() override { Check("OnCreate"); }
    void OnEnable() override { Check("OnEnable"); }
    void OnStart() override { Check("OnStart"); }
    void OnFixedUpdate() override { Check("OnFixedUpdate"); }
    void OnUpdate() override {
        ++updates;
        Check("OnUpdate");
    }
    void OnLateUpdate() override { Check("OnLateUpdate"); }
    void OnApplicationPause(bool) override { Check("OnApplicationPause"); }
    void OnApplicationQuit() override {
        if (trace) trace->push_back("quit " + in);
        Check("OnApplicationQuit");
    }
    void OnDestroy() override {
        if (trace) trace->push_back("destroy " + in);
    }
};
struct Bystander : engine::Component {
    int updates = 0;
    bool quit = false;
    void OnUpdate() override { ++updates; }
    void OnApplicationQuit() override { quit = true; }
};
}  // namespace faults

TEST_F(FrameLoop, AHookThatThrowsTakesItsComponentOutOfPlayAndTheLoopRunsOn) {
    using namespace faults;
    const char* hooks[] = {"OnCreate",      "OnEnable",     "OnStart",           "OnFixedUpdate",
                           "OnUpdate",      "OnLateUpdate", "OnApplicationPause", "OnApplicationQuit"};
    for (const char* hook : hooks) {
        SCOPED_TRACE(hook);
        engine::LogCapture log;
        std::vector<std::string> events;
        engine::Runtime local;
        auto* before = local.CreateObject("before")->AddComponent<Bystander>();
        engine::SceneObject* object = local.CreateObject("faulty");
        object->SetActive(false);
        auto* faulty = object->AddComponent<Throwing>();
        faulty->in = hook;
        faulty->trace = &events;
        engine::Event<> heard;
        int heardCalls = 0;
        heard.Add(faulty, [&heardCalls] { ++heardCalls; });
        EXPECT_NO_THROW(object->SetActive(true));
        auto* after = local.CreateObject("after")->AddComponent<Bystander>();
        EXPECT_NO_THROW(local.RunFrames(3));
        EXPECT_NO_THROW(local.SetPaused(true));
        EXPECT_NO_THROW(local.SetPaused(false));
        EXPECT_NO_THROW(local.RunFrames(2));
        EXPECT_NO_THROW(local.Quit());
        EXPECT_EQ(before->updates, 5);
        EXPECT_EQ(after->updates, 5);
        EXPECT_TRUE(before->quit && after->quit) << "the others still hear the quit";
        EXPECT_FALSE(faulty->IsActiveAndEnabled());
        if (std::string(hook) == "OnUpdate") {
            EXPECT_EQ(faulty->updates, 1) << "its hook runs no more";
        }
        heard.Invoke();
        EXPECT_EQ(heardCalls, 0) << "events pass it over";
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1) << "logged once";
        const std::string& message = log.Entries().back().message;
        EXPECT_NE(message.find(hook), std::string::npos) << message;
        EXPECT_NE(message.find("'faulty'"), std::string::npos) << message;
        EXPECT_NE(message.find("Throwing"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("no bucket registered the key in ") + hook), std::string::npos) << message;
        object->GetComponent<Throwing>()->trace = &events;
        local.DestroyImmediate(object);
        EXPECT_EQ(events.back(), std::string("destroy ") + hook) << "OnDestroy still runs, to let go of what it holds";
    }
}

TEST_F(FrameLoop, ARuntimeDestroyedWithoutQuitStillTellsItsComponentsTheApplicationEnds) {
    bool quit = false;
    {
        engine::Runtime local;
        local.CreateObject("a")->AddComponent<faults::Bystander>();
        local.RunFrames(1);
        auto* b = local.CreateObject("b")->AddComponent<faults::Bystander>();
        struct Watch : engine::Component {
            bool* out;
            explicit Watch(bool* o) : out(o) {}
            void OnApplicationQuit() override { *out = true; }
        };
        b->Owner().AddComponent<Watch>(&quit);
    }
    EXPECT_TRUE(quit);
}
