/*
 * Tests the static service hub and the Orvane facade, whose calls reach the save store and input
 * gate installed in that hub. Fixture tests install the services first, directly or through
 * RestartWithHub, then write through the facade and read from the store, or the reverse, so that a
 * mismatch in key, sub key or argument order shows. The hub is state shared across calls, and the
 * first test relies on finding it empty. The advertising test runs without the fixture and looks
 * only at which callbacks have run.
 */
#include "framework/core/ServiceHub.h"

#include <gtest/gtest.h>

#include "framework/audio/AudioAccess.h"
#include "framework/core/InputGate.h"
#include "framework/core/Orvane.h"
#include "framework/haptics/HapticsAccess.h"
#include "support/SaveStoreFixture.h"

namespace {

using OVCore::ServiceHub;

// Each query answers true for a different finger, so a hub that forwarded to the wrong one of the
// three would be noticed: finger 1 gives false for down but true for held.
class FakeInput : public OVCore::IInputGate {
public:
    bool GetMouseButtonDown(int finger) const override { return finger == 0; }
    bool GetMouseButton(int finger) const override { return finger == 1; }
    bool GetMouseButtonUp(int finger) const override { return finger == 2; }
};

class Facade : public testsupport::SaveStoreFixture {};

TEST_F(Facade, AccessorsFailBeforeTheStartUpAndTheFirstInitialiserWins) {
    // With no core services installed, even a read that carries a default throws instead of
    // returning that default.
    EXPECT_THROW(ServiceHub::Core(), std::logic_error);
    EXPECT_THROW(Orvane::GetInt("current_xp", 0), std::logic_error);
    EXPECT_THROW(Orvane::Save(), std::logic_error);
    EXPECT_THROW(ServiceHub::Audio(), std::logic_error);
    EXPECT_THROW(ServiceHub::Haptics(), std::logic_error);
    EXPECT_THROW(ServiceHub::Ads(), std::logic_error);

    ServiceHub::InitialiseCoreServiceHub(store.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // If this second call replaced the first, the store read back below would be null.
    ServiceHub::InitialiseCoreServiceHub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ServiceHub::Core().GetSaveDataManager(), store.get());

    // The address is only a tag to compare, with no object behind it, so nothing on this path may
    // dereference it.
    auto* firstAudio = reinterpret_cast<OVAudio::AudioManager*>(0x10);
    ServiceHub::InitialiseAudioServiceHub(firstAudio);
    ServiceHub::InitialiseAudioServiceHub(nullptr);
    EXPECT_EQ(ServiceHub::Audio().GetAudioManager(), firstAudio);
    auto* firstHaptics = reinterpret_cast<OVHaptics::Haptics::HapticsManager*>(0x20);
    ServiceHub::InitialiseHapticsServiceHub(firstHaptics);
    ServiceHub::InitialiseHapticsServiceHub(nullptr);
    EXPECT_EQ(ServiceHub::Haptics().GetHapticsManager(), firstHaptics);

    ServiceHub::InitialiseAdsServiceHub();
    // This initialiser takes no argument that could be compared later, so the accessor's own
    // address shows that the second call kept the first object.
    ServiceHub::AdsAccess* ads = &ServiceHub::Ads();
    ServiceHub::InitialiseAdsServiceHub();
    EXPECT_EQ(&ServiceHub::Ads(), ads);

    // Reset drops every accessor, those defined beside their services too; the next start-up wins again.
    ServiceHub::Reset();
    EXPECT_THROW(ServiceHub::Audio(), std::logic_error);
    EXPECT_THROW(ServiceHub::Haptics(), std::logic_error);
    // A tag different from the earlier 0x10, so a pointer that survived the reset would fail the
    // comparison.
    auto* secondAudio = reinterpret_cast<OVAudio::AudioManager*>(0x30);
    ServiceHub::InitialiseAudioServiceHub(secondAudio);
    EXPECT_EQ(ServiceHub::Audio().GetAudioManager(), secondAudio);
    auto* secondHaptics = reinterpret_cast<OVHaptics::Haptics::HapticsManager*>(0x40);
    ServiceHub::InitialiseHapticsServiceHub(secondHaptics);
    EXPECT_EQ(ServiceHub::Haptics().GetHapticsManager(), secondHaptics);
}

TEST_F(Facade, CoreAccessWithoutAStoreGivesDefaultsAndDoesNothing) {
    // A hub initialised with null services differs from an uninitialised one: the accessor exists,
    // so calls no longer throw but fall back to defaults.
    ServiceHub::InitialiseCoreServiceHub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Orvane::GetInt("current_xp", 5), 5);
    EXPECT_EQ(Orvane::GetString("current_cosmetic", "d"), "d");
    EXPECT_TRUE(Orvane::GetList<std::string>("unlocked_items").empty());
    // With a real store an unregistered key throws std::invalid_argument; without one the write is
    // dropped and the key is not rejected.
    EXPECT_NO_THROW(Orvane::SetInt("not even registered", 1));
    EXPECT_NO_THROW(Orvane::Save());
    // The input gate is null as well, and the queries then answer false.
    EXPECT_FALSE(ServiceHub::Core().GetMouseButtonDown(0));
    EXPECT_FALSE(ServiceHub::Core().GetMouseButton(0));
    EXPECT_FALSE(ServiceHub::Core().GetMouseButtonUp(0));
}

TEST_F(Facade, InputQueriesForwardToTheInputController) {
    FakeInput input;
    // The gate is a local passed by address as the last argument, and it outlives the queries
    // below.
    ServiceHub::InitialiseCoreServiceHub(store.get(), nullptr, nullptr, nullptr, nullptr, nullptr, &input);
    auto& core = ServiceHub::Core();
    EXPECT_TRUE(core.GetMouseButtonDown(0));
    EXPECT_FALSE(core.GetMouseButtonDown(1));
    EXPECT_TRUE(core.GetMouseButton(1));
    EXPECT_TRUE(core.GetMouseButtonUp(2));
    EXPECT_FALSE(core.GetMouseButtonUp(0));
}

TEST_F(Facade, StoreOperationsTakeKeyValueThenSubKey) {
    RestartWithHub();
    // The value comes before the sub key. The result is read through both the store and the
    // facade, so an error made alike in the facade's setter and getter cannot hide.
    Orvane::SetInt("upgrade_purchased", 3, "speed");
    EXPECT_EQ(store->GetInt("upgrade_purchased", 0, "speed"), 3);
    EXPECT_EQ(Orvane::GetInt("upgrade_purchased", 0, "speed"), 3);
    // The value does not fit in 32 bits, so truncation would show, and the string read expects the
    // long as plain decimal text.
    Orvane::SetLong("simple_bank_money", 1234567890123);
    EXPECT_EQ(store->GetString("simple_bank_money", ""), "1234567890123");
    Orvane::SetFloat("current_xp", 1.5f);
    EXPECT_EQ(Orvane::GetFloat("current_xp", 0.f), 1.5f);
    Orvane::SetBool("haptic_enabled", false);
    // The default is the opposite of the stored value, so an entry that was not found would fail
    // here.
    EXPECT_FALSE(Orvane::GetBool("haptic_enabled", true));
    Orvane::SetString("current_cosmetic", "x", "s");
    EXPECT_EQ(Orvane::GetString("current_cosmetic", "", "s"), "x");
    Orvane::SetList<std::string>("unlocked_items", {"a", "b"});
    EXPECT_EQ(Orvane::GetList<std::string>("unlocked_items"), (std::vector<std::string>{"a", "b"}));
    Orvane::SetDictionary<std::string, int>("seen_cosmetics", {{"k", 1}});
    // The extra parentheses keep the commas inside the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((Orvane::GetDictionary<std::string, int>("seen_cosmetics")), (std::map<std::string, int>{{"k", 1}}));
    ServiceHub::Core().DeleteKey("upgrade_purchased", "speed");
    // The default of -1 can be neither the deleted 3 nor a zero left behind, so it proves that the
    // entry is gone.
    EXPECT_EQ(Orvane::GetInt("upgrade_purchased", -1, "speed"), -1);
    EXPECT_THROW(Orvane::SetInt("typo_key", 1), std::invalid_argument);
}

TEST_F(Facade, IncrementAndSetIntCountsFromZero) {
    RestartWithHub();
    // A missing entry counts as 0, the step defaults to 1 and the new value is returned: 0 + 1 =
    // 1, then 2, then 2 - 5 = -3.
    EXPECT_EQ(Orvane::IncrementAndSetInt("upgrade_afford_cost", "s"), 1);
    EXPECT_EQ(store->GetInt("upgrade_afford_cost", 0, "s"), 1);
    EXPECT_EQ(Orvane::IncrementAndSetInt("upgrade_afford_cost", "s"), 2);
    EXPECT_EQ(Orvane::IncrementAndSetInt("upgrade_afford_cost", "s", -5), -3);
    EXPECT_EQ(Orvane::GetInt("upgrade_afford_cost", 0), 0);  // without the sub key: untouched
}

TEST_F(Facade, SaveWritesOnlyChangedBucketsThenFlushes) {
    RestartWithHub();
    // The two keys belong to different buckets, which lets the second save below change one and
    // leave the other alone.
    Orvane::SetInt("current_xp", 1);
    Orvane::SetBool("SFX_ENABLED", true);
    Orvane::Save();
    const std::string audioText = prefs->GetString("Audio");
    ASSERT_FALSE(audioText.empty());
    EXPECT_FALSE(prefs->HasPendingChanges());  // flushed
    {
        engine::PreferenceStore onDisk(dir.Path());  // what another run would read now
        EXPECT_EQ(onDisk.GetString("Audio"), audioText);
    }

    Orvane::SetInt("current_xp", 2);
    prefs->SetString("Audio", "marker");  // a rewrite of the unchanged bucket would replace this
    Orvane::Save();
    EXPECT_EQ(prefs->GetString("Audio"), "marker");
    // Reading 2 after a restart shows that the changed bucket was written, so the second save did
    // not simply skip everything.
    RestartWithHub();
    EXPECT_EQ(Orvane::GetInt("current_xp", 0), 2);
}

TEST(FacadeAds, AdvertisingCompletesAtOnce) {
    int success = 0, fail = 0, finished = 0;
    // The counters are checked straight after the call, so the success callback must have run
    // before it returned.
    Orvane::ShowRewardAd("shop", [&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    // A null success callback and an omitted failure callback are both accepted.
    Orvane::ShowRewardAd("shop", nullptr);
    Orvane::ShowInterstitialAd("level_end", [&] { ++finished; });
    Orvane::ShowInterstitialAd("level_end");
    EXPECT_EQ(finished, 1);
    Orvane::EnableBannerAds(true);
    Orvane::IncreaseRewardAdOfferedCount();
    Orvane::ShowRateUs();
}

// The store and the facade take their arguments in one order, so code moving between them (the
// audio switches, tools, tests) cannot swap a sub key and a value: a string one compiles either way.
TEST_F(Facade, TheStoreAndTheFacadeTakeKeyValueSubKeyInOneOrder) {
    RestartWithHub();
    store->SetString("current_cosmetic", "knife_chef", "slot");
    EXPECT_EQ(Orvane::GetString("current_cosmetic", "none", "slot"), "knife_chef");
    // An entry under a sub key is separate from the one under the bare key, so this read falls
    // back to its default.
    EXPECT_EQ(Orvane::GetString("current_cosmetic", "none"), "none") << "the sub key kept its entry apart";
    Orvane::SetString("current_cosmetic", "knife_saw", "other");
    EXPECT_EQ(store->GetString("current_cosmetic", "none", "other"), "knife_saw");
}

TEST_F(Facade, EveryTypedStoreOperationTakesTheFacadesOrderWithAnOptionalSubKey) {
    RestartWithHub();
    store->SetInt("upgrade_afford_cost", 4, "offline_earnings");
    EXPECT_EQ(Orvane::GetInt("upgrade_afford_cost", 0, "offline_earnings"), 4);
    // For lists the sub key follows the value when writing and the key when reading, as a list
    // read takes no default.
    store->SetList<std::string>("unlocked_items", {"a"}, "set");
    EXPECT_EQ(Orvane::GetList<std::string>("unlocked_items", "set"), (std::vector<std::string>{"a"}));
    store->SetLong("simple_bank_money", 1520);
    EXPECT_EQ(Orvane::GetLong("simple_bank_money", 0), 1520) << "no sub key by default";
}

}  // namespace
