/*
 * Drives scene loads, unloads and object teardown through a runtime and checks the order of
 * creation and destruction hooks. Scene builders are registered by name; LoadSceneAsync and
 * UnloadSceneAsync just queue work, which the next Step carries out, so the tests request, step,
 * then look. Small components write what happens to them into a log owned by the test, which has
 * to outlive them because their destruction hooks write to it, at shutdown too. Refs watch objects
 * whose raw pointers would dangle once they are destroyed.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneSingleton.h"

namespace {

// A marker without a log stays silent. Both hooks read `log` and `name` when they run, so these
// may be set after AddComponent as long as the hook comes later, as it does inside a scene
// builder.
struct Marker : engine::Component {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnCreate() override {
        if (log) log->push_back("create " + name);
    }
    void OnDestroy() override {
        if (log) log->push_back("destroy " + name);
    }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // `name` is captured by value because the loop variable is gone when the builder runs.
        for (std::string name : {"A", "B", "C"})
            rt.RegisterScene(name, [this, name](engine::Runtime& r, engine::Scene&) {
                auto* m = r.CreateObject(name + "-root")->AddComponent<Marker>();
                m->log = &log;
                m->name = name;
            });
    }
    // Declared before `rt` and so destroyed after it: markers still write here from the runtime's
    // destructor.
    std::vector<std::string> log;
    engine::Runtime rt;
};

TEST_F(Scenes, AdditiveLoadsTakeEffectNextFrameInRequestOrder) {
    std::vector<std::string> done;
    // C is asked for before A, so request order differs from both registration and alphabetical
    // order.
    auto c = rt.LoadSceneAsync("C");
    auto a = rt.LoadSceneAsync("A");
    c->OnCompleted([&](engine::AsyncOperation& op) { done.push_back(op.SceneName()); });
    a->OnCompleted([&](engine::AsyncOperation& op) { done.push_back(op.SceneName()); });
    EXPECT_FALSE(c->IsDone());
    EXPECT_EQ(rt.GetSceneByName("C"), nullptr);
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"create C", "create A"}));
    EXPECT_EQ(done, (std::vector<std::string>{"C", "A"}));
    ASSERT_NE(rt.GetSceneByName("A"), nullptr);
    EXPECT_EQ(rt.ActiveScene()->Name(), "Untitled") << "additive loads leave the active scene";
    EXPECT_EQ(rt.Find("A-root")->GetScene(), rt.GetSceneByName("A"));
}

TEST_F(Scenes, UnloadIsAsynchronousAndDestroysTheScenesObjects) {
    rt.LoadSceneAsync("A");
    rt.LoadSceneAsync("B");
    rt.Step();
    engine::Ref<engine::SceneObject> aRoot(rt.Find("A-root"));
    bool completed = false;
    auto op = rt.UnloadSceneAsync("A");
    ASSERT_TRUE(op);
    op->OnCompleted([&](engine::AsyncOperation&) { completed = true; });
    EXPECT_TRUE(aRoot) << "objects live until the end of the frame";
    rt.Step();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(aRoot);
    EXPECT_EQ(rt.GetSceneByName("A"), nullptr);
    EXPECT_NE(rt.GetSceneByName("B"), nullptr);

    // Starts after the valid unload. The two errors are the unload of A, by now gone, and the load
    // of an unknown name; the CanLoadScene queries add none.
    engine::LogCapture capture;
    EXPECT_EQ(rt.UnloadSceneAsync("A"), nullptr);
    EXPECT_EQ(rt.LoadSceneAsync("Nope"), nullptr);
    EXPECT_FALSE(rt.CanLoadScene("Nope"));
    EXPECT_TRUE(rt.CanLoadScene("A"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

// A builder that throws is reported and its scene is not loaded (nothing it built stays, its load
// completes without a scene); the other loads of that frame still happen, in order.
TEST_F(Scenes, ThrowingBuilderFailsItsOwnLoadOnly) {
    rt.RegisterScene("Broken", [](engine::Runtime& r, engine::Scene&) {
        r.CreateObject("half-built");
        throw std::runtime_error("bad level data");
    });
    rt.LoadSceneAsync("A");
    auto broken = rt.LoadSceneAsync("Broken");
    rt.LoadSceneAsync("B");
    engine::Scene* builtBroken = nullptr;
    broken->OnCompleted([&](engine::AsyncOperation& op) { builtBroken = op.GetScene(); });
    engine::LogCapture capture;
    EXPECT_NO_THROW(rt.Step());
    EXPECT_EQ(log, (std::vector<std::string>{"create A", "create B"}));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad level data"));
    EXPECT_TRUE(broken->IsDone());
    EXPECT_EQ(builtBroken, nullptr);
    EXPECT_EQ(rt.GetSceneByName("Broken"), nullptr);
    std::vector<std::string> loaded;
    for (engine::Scene* scene : rt.LoadedScenes()) loaded.push_back(scene->Name());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Untitled", "A", "B"}));
    EXPECT_EQ(rt.Find("half-built"), nullptr);
    // A-root and B-root; a leftover "half-built" would make it 3.
    EXPECT_EQ(rt.ObjectCount(), 2u);
}

// An unload requested in the frame of the load (the scene is not built yet) takes effect once it is:
// the scene loads and goes again in the next frame, instead of staying for ever.
TEST_F(Scenes, UnloadOfASceneStillLoadingFollowsTheLoad) {
    rt.LoadSceneAsync("A");
    rt.LoadSceneAsync("A");
    engine::LogCapture capture;
    // Two scenes of the same name are pending and this request takes one of them: both are built
    // in the next step, then a single one is destroyed.
    auto first = rt.UnloadSceneAsync("A");
    ASSERT_TRUE(first);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"create A", "create A", "destroy A"}));
    EXPECT_TRUE(first->IsDone());
    ASSERT_NE(rt.GetSceneByName("A"), nullptr) << "only one of the two loads was unloaded";
    auto second = rt.UnloadSceneAsync("A");
    rt.Step();
    EXPECT_TRUE(second && second->IsDone());
    EXPECT_EQ(rt.GetSceneByName("A"), nullptr);
    EXPECT_EQ(rt.UnloadSceneAsync("A"), nullptr) << "nothing of that name is loaded or loading";
}

TEST_F(Scenes, SingleLoadReplacesEverythingButSurvivors) {
    rt.LoadSceneAsync("A");
    rt.Step();
    auto* keeper = rt.CreateObject("keeper");
    rt.SurviveSceneLoads(keeper);
    engine::Ref<engine::SceneObject> keep(keeper);
    rt.LoadSceneAsync("B", engine::LoadSceneMode::Single);
    rt.RunFrames(5);
    EXPECT_EQ(rt.ActiveScene()->Name(), "B");
    EXPECT_EQ(rt.GetSceneByName("A"), nullptr);
    EXPECT_TRUE(keep);
    EXPECT_TRUE(keep->GetScene()->IsPersistent());
    // B arrives in the first of the five frames, so the other four count: 4 / 60 s.
    EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 4.0 / 60.0, 1e-6);
}

// Counts its initialisations, so that a second one on the same instance shows.
class Manager : public engine::SceneSingleton<Manager> {
public:
    int inits = 0;

protected:
    void Init() override { ++inits; }
};

TEST_F(Scenes, SingletonFirstInstanceWinsAndSurvives) {
    auto* first = rt.CreateObject("first")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->inits, 1);
    auto* dupObject = rt.CreateObject("dup");
    // Taken before AddComponent, because the duplicate destroys its object inside that call and
    // leaves `dupObject` dangling.
    engine::Ref<engine::SceneObject> dup(dupObject);
    dupObject->AddComponent<Manager>();
    EXPECT_FALSE(dup) << "a duplicate destroys itself at once";
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_TRUE(first->Owner().GetScene()->IsPersistent());
    first->Owner().SetActive(false);
    first->Owner().SetActive(true);
    EXPECT_EQ(first->inits, 1);
}

TEST_F(Scenes, SingletonIsFoundOrCreatedButNotWhileQuitting) {
    {
        // The fixture's `rt` exists as well, but Instance() takes no runtime and answers for the
        // local one, here and in the blocks below.
        engine::Runtime local;
        auto* inactive = local.CreateObject("inactive");
        inactive->SetActive(false);
        auto* m = inactive->AddComponent<Manager>();
        EXPECT_EQ(Manager::Instance(), m) << "found among loaded objects, even before its creation hook";
    }
    {
        engine::Runtime local;
        // No manager exists yet, so the read makes one, with an object of its own: the count is 1.
        Manager* made = Manager::Instance();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->inits, 1);
        EXPECT_EQ(local.ObjectCount(), 1u);
    }
    {
        engine::Runtime local;
        // After Quit a read gives null instead of making an object during shutdown.
        local.Quit();
        EXPECT_EQ(Manager::Instance(), nullptr);
        EXPECT_EQ(local.ObjectCount(), 0u);
    }
}

// Read from inside a scene or template builder, whose objects get their hooks only when it ends:
// the first read already gives an initialised instance, whether it is made for the read or is one
// the builder made just before; the builder's end initialises nothing twice.
TEST_F(Scenes, SingletonReadInsideABuilderIsInitialisedAtOnce) {
    struct Case {
        const char* name;
        bool builderMakesOne;
        bool asTemplate;
    };
    for (const Case& c : {Case{"made for the read, scene", false, false}, Case{"made for the read, template", false, true},
                          Case{"the builder's own, scene", true, false}, Case{"the builder's own, template", true, true}}) {
        SCOPED_TRACE(c.name);
        engine::Runtime local;
        Manager* first = nullptr;
        Manager* second = nullptr;
        // -1 means no instance, 0 one that is not initialised. It is sampled inside the builder
        // because a check afterwards could not tell an initialisation at the read from one at the
        // builder's end.
        int initsAtRead = -1;
        // Shared by both kinds of builder: a template has to return its root, a scene builder
        // ignores it.
        auto build = [&](engine::Runtime& r) {
            engine::SceneObject* root = r.CreateObject("built");
            if (c.builderMakesOne) r.CreateObject("manager")->AddComponent<Manager>();
            first = Manager::Instance();
            initsAtRead = first ? first->inits : -1;
            second = Manager::Instance();
            return root;
        };
        local.RegisterScene("S", [&](engine::Runtime& r, engine::Scene&) { build(r); });
        local.RegisterTemplate("T", [&](engine::Runtime& r) { return build(r); });
        if (c.asTemplate) {
            // Instantiate builds within the call, whereas a scene waits for the next step.
            local.Instantiate("T");
        } else {
            local.LoadSceneAsync("S");
            local.Step();
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(initsAtRead, 1);
        EXPECT_EQ(second, first);
        EXPECT_EQ(Manager::Instance(), first);
        EXPECT_EQ(first->inits, 1);
        EXPECT_EQ(local.FindObjectsOfType<Manager>(true).size(), 1u);
        EXPECT_TRUE(first->Owner().GetScene()->IsPersistent());
    }
}

// An OnDestroy hook that leaves something behind: a new root in the current scene, or a child of
// its own dying object.
struct Spawner : engine::Component {
    std::vector<std::string>* log = nullptr;
    // Receives the new object, so the test can tell whether it outlived the teardown; not passed
    // on to further spawners.
    engine::Ref<engine::SceneObject>* made = nullptr;
    bool asChild = false;
    int more = 0;  // how many spawners the debris carries on
    void OnDestroy() override {
        // The new object is made while this one is being destroyed; as a child it hangs under a
        // parent already on its way out.
        auto* o = GetRuntime().CreateObject("debris", asChild ? &GetTransform() : nullptr);
        auto* m = o->AddComponent<Marker>();
        m->log = log;
        m->name = "debris";
        if (more > 0) {
            // Its `asChild` stays false, so the following debris is a root wherever the first one
            // was put.
            auto* next = o->AddComponent<Spawner>();
            next->log = log;
            next->more = more - 1;
        }
        if (made) *made = o;
    }
};

TEST_F(Scenes, ObjectsMadeWhileTearingDownGoWithWhatIsTornDown) {
    enum Teardown { Unload, SingleLoad, DestroyParent };
    struct Case {
        const char* name;
        Teardown how;
        bool asChild;
    } cases[] = {
        {"unload, new root", Unload, false},
        {"unload, new child", Unload, true},
        {"single load, new root", SingleLoad, false},
        {"single load, new child", SingleLoad, true},
        {"destroyed parent, new child", DestroyParent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime local;
        std::vector<std::string> events;
        engine::Ref<engine::SceneObject> debris;
        local.RegisterScene("S", [&](engine::Runtime& r, engine::Scene&) {
            auto* s = r.CreateObject("spawner")->AddComponent<Spawner>();
            s->log = &events;
            s->made = &debris;
            s->asChild = c.asChild;
        });
        local.RegisterScene("Next", [](engine::Runtime& r, engine::Scene&) { r.CreateObject("next"); });
        // A single load, so that S and not the start-up scene is active when its teardown begins.
        local.LoadSceneAsync("S", engine::LoadSceneMode::Single);
        local.Step();
        ASSERT_EQ(local.ActiveScene()->Name(), "S");
        if (c.how == Unload) local.UnloadSceneAsync("S");
        if (c.how == SingleLoad) local.LoadSceneAsync("Next", engine::LoadSceneMode::Single);
        if (c.how == DestroyParent) local.Destroy(local.Find("spawner"));
        local.Step();
        EXPECT_FALSE(debris) << "left behind by a teardown";
        // The spawner itself has no marker, so the one entry is the debris, destroyed once.
        EXPECT_EQ(events, std::vector<std::string>{"destroy debris"});
        // No root may be listed by a scene it does not belong to, which an object made this late
        // could bring about.
        for (engine::Scene* scene : local.LoadedScenes())
            for (engine::Transform* root : scene->Roots()) EXPECT_EQ(root->Owner().GetScene(), scene);
        // "next" is the one object left after a single load; the other teardowns leave none.
        EXPECT_EQ(local.ObjectCount(), c.how == SingleLoad ? 1u : 0u);
    }
}

TEST_F(Scenes, ObjectsMadeWhileTheRuntimeShutsDownAreDestroyedToo) {
    // Outside the block, so that it outlives the runtime whose destructor writes to it.
    std::vector<std::string> events;
    {
        engine::Runtime local;
        auto* s = local.CreateObject("spawner")->AddComponent<Spawner>();
        s->log = &events;
        s->more = 40;  // enough new objects to move the runtime's object list
    }
    // Spawners with `more` from 40 down to 0 run their hook once each, and each makes one debris:
    // 41.
    EXPECT_EQ(std::count(events.begin(), events.end(), "destroy debris"), 41);
}

}  // namespace

namespace {

// Services live on objects that survive scene loads; ordinary scene objects may still use them in
// their destruction hooks (saving, for one), so at shutdown the scenes go first and the survivors
// last, the earliest survivor (the start-up, which others lean on) last of all.
TEST(RuntimeShutdown, SceneObjectsGoBeforeSurvivorsWhichGoLastInFirstOut) {
    std::vector<std::string> log;
    {
        engine::Runtime rt;
        auto add = [&](const std::string& name, bool survives) {
            engine::SceneObject* o = rt.CreateObject(name);
            auto* m = o->AddComponent<Marker>();
            m->log = &log;
            m->name = name;
            if (survives) rt.SurviveSceneLoads(o);
        };
        // Survivors and scene objects are interleaved, so plainly reversing the creation order
        // (screen, manager, level object, services) would not match what is expected below.
        add("services", true);
        add("level object", false);
        add("manager", true);
        add("screen", false);
        // Drops what was logged during the set-up, so the log holds the shutdown alone.
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"destroy screen", "destroy level object", "destroy manager", "destroy services"}));
}

}  // namespace

namespace {

// Destroys another object from its destruction hook, at once.
struct DestroysInHook : engine::Component {
    // Must be set before the object is destroyed: the hook writes to it without a null check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    engine::Ref<engine::SceneObject> target;
    void OnDestroy() override {
        log->push_back("destroy " + name);
        // A target that is already gone gives null here, so the hook does not destroy it again.
        if (engine::SceneObject* t = target.Get()) GetRuntime().DestroyImmediate(t);
    }
};

// A child whose hook destroys its parent while the child itself is being destroyed: every hook of
// the family runs once (the child's second component and its own child included), and the object
// count drops once per object.
TEST(DestroyFromAHook, ChildDestroyingItsParentRunsEveryHookOnce) {
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "child destroyed at the end of the frame" : "child destroyed at once");
        engine::Runtime rt;
        std::vector<std::string> log;
        auto marker = [&](engine::SceneObject* o, const std::string& name) {
            auto* m = o->AddComponent<Marker>();
            m->log = &log;
            m->name = name;
        };
        engine::SceneObject* bystander = rt.CreateObject("bystander");
        engine::SceneObject* parent = rt.CreateObject("parent");
        marker(parent, "parent");
        engine::SceneObject* child = rt.CreateObject("child", &parent->GetTransform());
        auto* killer = child->AddComponent<DestroysInHook>();
        killer->log = &log;
        killer->name = "child";
        killer->target = parent;
        marker(child, "child's second");
        marker(rt.CreateObject("grandchild", &child->GetTransform()), "grandchild");
        engine::Ref<engine::SceneObject> parentRef(parent), childRef(child);
        log.clear();
        // Destroy waits for the end of the frame and needs a step; DestroyImmediate runs the hooks
        // within the call.
        if (deferred) {
            rt.Destroy(child);
            rt.Step();
        } else {
            rt.DestroyImmediate(child);
        }
        // Sorted because the order of the hooks is left open; a hook run twice would still show as
        // an extra entry.
        std::vector<std::string> sorted = log;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"destroy child", "destroy child's second", "destroy grandchild", "destroy parent"}));
        EXPECT_FALSE(parentRef);
        EXPECT_FALSE(childRef);
        // Four objects less the family of three; counting one of them twice would give less than
        // 1.
        EXPECT_EQ(rt.ObjectCount(), 1u);
        EXPECT_EQ(rt.Find("bystander"), bystander);
        rt.Step();
    }
}

}  // namespace
