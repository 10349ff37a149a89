// Lookups by component type: the runtime's per-type lists must say what a scan of every component
// would say, whatever order components, lists and destroys come in.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Runtime.h"

namespace {

struct Walker : engine::Component {
    std::string id;
};
struct Runner : Walker {};
struct Talker {
    virtual ~Talker() = default;
    virtual std::string Say() const = 0;
};
struct Parrot : engine::Component, Talker {
    std::string Say() const override { return "hello"; }
};

template <class T>
std::vector<std::string> Ids(engine::Runtime& rt, bool includeInactive = false) {
    std::vector<std::string> out;
    for (T* t : rt.FindObjectsOfType<T>(includeInactive)) out.push_back(t->id);
    return out;
}

Walker* Add(engine::Runtime& rt, const std::string& id, bool runner = false) {
    Walker* w = runner ? rt.CreateObject(id)->AddComponent<Runner>() : rt.CreateObject(id)->AddComponent<Walker>();
    w->id = id;
    return w;
}

using Names = std::vector<std::string>;

TEST(ComponentTypes, ListsFollowCreationsAndDestroysInCreationOrder) {
    engine::Runtime rt;
    Add(rt, "a");
    Walker* b = Add(rt, "b", true);
    // The first lookup builds the lists from what exists; later ones follow changes.
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a", "b"}));
    EXPECT_EQ(Ids<Runner>(rt), (Names{"b"}));
    Walker* c = Add(rt, "c", true);
    Add(rt, "d");
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(Ids<Runner>(rt), (Names{"b", "c"}));

    rt.Destroy(&b->Owner());
    EXPECT_EQ(Ids<Runner>(rt), (Names{"b", "c"}));  // destroys wait for the end of the frame
    rt.Step();
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a", "c", "d"}));
    rt.DestroyImmediate(c);  // the component alone
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a", "d"}));
    EXPECT_TRUE(Ids<Runner>(rt).empty());
    // A runner made after both lists exist joins both.
    Add(rt, "e", true);
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a", "d", "e"}));
    EXPECT_EQ(Ids<Runner>(rt), (Names{"e"}));
    EXPECT_EQ(rt.FindObjectOfType<Runner>()->id, "e");
}

TEST(ComponentTypes, InactiveObjectsOnlyWhenAsked) {
    engine::Runtime rt;
    Add(rt, "a");
    Walker* b = Add(rt, "b");
    engine::SceneObject* child = rt.CreateObject("child", &b->GetTransform());
    child->AddComponent<Walker>()->id = "b/child";
    b->Owner().SetActive(false);
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a"}));
    EXPECT_EQ(Ids<Walker>(rt, true), (Names{"a", "b", "b/child"}));
    b->Owner().SetActive(true);
    EXPECT_EQ(Ids<Walker>(rt), (Names{"a", "b", "b/child"}));
}

TEST(ComponentTypes, InterfacesBesideComponentAreFoundAndCast) {
    engine::Runtime rt;
    engine::SceneObject* o = rt.CreateObject("o");
    o->AddComponent<Walker>();
    Parrot* parrot = o->AddComponent<Parrot>();
    Talker* talker = o->GetComponent<Talker>();
    ASSERT_NE(talker, nullptr);
    EXPECT_EQ(talker, static_cast<Talker*>(parrot));  // the cross cast, not a reinterpretation
    EXPECT_EQ(talker->Say(), "hello");
    EXPECT_EQ(o->GetComponents<Talker>().size(), 1u);
    EXPECT_EQ(rt.FindObjectsOfType<Talker>().size(), 1u);
    EXPECT_EQ(o->GetComponent<Runner>(), nullptr);
    EXPECT_TRUE(engine::IsA<engine::Component>(*parrot));
    EXPECT_FALSE(engine::IsA<Walker>(*parrot));
}

// Clones and objects of a runtime that comes after another keep their right types.
TEST(ComponentTypes, ClonesAndLaterRuntimesAgree) {
    {
        engine::Runtime first;
        Add(first, "x", true);
        EXPECT_EQ(Ids<Runner>(first), (Names{"x"}));
    }
    engine::Runtime rt;
    EXPECT_TRUE(Ids<Runner>(rt).empty());
    Walker* w = Add(rt, "w", true);
    engine::SceneObject* copy = rt.Clone(w->Owner());
    EXPECT_NE(copy->GetComponent<Runner>(), nullptr);
    EXPECT_EQ(Ids<Runner>(rt), (Names{"w", "w"}));
}

}  // namespace

namespace {
// Made on the thread before any type test and so torn down after that thread's own storage, as a
// runtime in static storage is at exit.
struct LateRuntime {
    std::unique_ptr<engine::Runtime> rt;
    bool* sawWalkers = nullptr;
    ~LateRuntime() {
        if (!rt) return;
        *sawWalkers = rt->FindObjectsOfType<Walker>(true).size() == 2;
        rt.reset();  // destroys components, which asks their types again
    }
};
}  // namespace

// The sanitizer build sees the type table freed under a late runtime's feet.
TEST(ComponentTypes, ARuntimeTornDownLateStillTellsTypesApart) {
    bool saw = false;
    std::thread([&saw] {
        thread_local LateRuntime late;
        late.sawWalkers = &saw;
        late.rt = std::make_unique<engine::Runtime>();
        engine::SceneObject* o = late.rt->CreateObject("o");
        o->AddComponent<Walker>();
        o->AddComponent<Runner>();
        o->AddComponent<Parrot>();
        EXPECT_EQ(late.rt->FindObjectsOfType<Runner>().size(), 1u);
    }).join();
    EXPECT_TRUE(saw);
}
