#pragma once
// A game run for the economy: a runtime over a data folder, the save store with the game's buckets
// behind the hub, a core canvas for popups with the back-key relay, an offline-earnings popup
// template, and a clock the test sets. Relaunch() is a new run of the game over the same folder.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Ui.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/ui/CoreUI.h"
#include "support/SaveStoreFixture.h"
#include "support/TempDir.h"

namespace economytest {

// 2026-12-24T00:00:00Z.
inline constexpr int64_t NOW = 1'798'070'400;

class EconomyRig : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::SetOverrideSeconds(NOW);
        Start();
    }
    void TearDown() override {
        Stop();
        engine::Clock::SetOverrideSeconds(std::nullopt);
    }

    void Start() {
        engine::RuntimeOptions options;
        options.dataDir = dir.Path();
        runtime = std::make_unique<engine::Runtime>(options);
        prefs = &engine::PreferenceStore::AddTo(*runtime);
        store = std::make_unique<OVCore::SaveData::SaveDataManager>(prefs);
        store->Initialise(&buckets);

        engine::SceneObject* core = runtime->CreateObject("CoreCanvas");
        core->AddComponent<engine::ui::RectTransform>();
        auto* canvas = core->AddComponent<engine::ui::Canvas>();
        canvas->m_sortOrder = 10;
        core->AddComponent<OVCore::UI::BackKeyRelay>();
        auto* coreInterface = core->AddComponent<OVCore::Interface::CoreUIInterface>();
        coreInterface->m_canvas = engine::Ref<engine::ui::Canvas>(canvas);
        coreUI = std::make_unique<OVCore::UI::CoreUI>();
        coreUI->SetDelegate(coreInterface);
        OVCore::ServiceHub::InitialiseCoreServiceHub(store.get(), nullptr, nullptr, nullptr, coreUI.get(), nullptr, nullptr);

        runtime->RegisterTemplate(OVGameplay::OfflineEarningsPopUp::PREFAB_NAME, [](engine::Runtime& rt) {
            engine::SceneObject* o = rt.CreateObject("OfflineEarningsPopUp");
            o->AddComponent<engine::ui::RectTransform>()->Stretch();
            auto* popup = o->AddComponent<OVGameplay::OfflineEarningsPopUp>();
            engine::SceneObject* amount = rt.CreateObject("Amount", &o->GetTransform());
            amount->AddComponent<engine::ui::RectTransform>();
            popup->m_amountUI = engine::Ref<engine::ui::Text>(amount->AddComponent<engine::ui::Text>());
            return o;
        });
        OVGameplay::OfflineEarningsPopUp::Install();
    }
    // The application quits as the start-up relays it: quit relay first, then the save store.
    void Quit() {
        OVCore::CoreEvents::SendHighPriorityOnApplicationQuitEvent();
        store->DoOnApplicationQuit();
    }
    void Stop() {
        OVCore::ServiceHub::Reset();
        runtime.reset();
        store.reset();
        coreUI.reset();
        prefs = nullptr;
    }
    // Quit, and start a new run over the same data folder.
    void Relaunch() {
        Quit();
        Stop();
        Start();
    }
    void Pause(bool paused) { OVCore::CoreEvents::SendHighPriorityOnApplicationPauseEvent(paused); }
    void PressBack() {
        runtime->GetInput().KeyDown(engine::Key::Escape);
        runtime->Step();
        runtime->GetInput().KeyUp(engine::Key::Escape);
        runtime->Step();
    }
    OVGameplay::OfflineEarningsPopUp* OpenPopUp() const { return runtime->FindObjectOfType<OVGameplay::OfflineEarningsPopUp>(); }

    testsupport::TempDir dir;
    testsupport::GameBuckets buckets;
    std::unique_ptr<engine::Runtime> runtime;
    engine::PreferenceStore* prefs = nullptr;
    std::unique_ptr<OVCore::SaveData::SaveDataManager> store;
    std::unique_ptr<OVCore::UI::CoreUI> coreUI;
};

}  // namespace economytest
