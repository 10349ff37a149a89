#pragma once
// The framework's buckets: the services' own, and BUCKET_GAMEPLAY, which a game may add for itself.
// Keys are listed in registration order.
#include "framework/core/BucketBase.h"

namespace OVCore::SaveData {

#define OV_DECLARE_BUCKET(Name, bucketKey)                                  \
    class Name : public KeyListBucket {                                     \
    public:                                                                 \
        static constexpr const char* BUCKET_KEY = bucketKey;                \
        std::string GetBucketKey() const override { return BUCKET_KEY; }    \
        const std::vector<std::string>& Keys() const override;              \
    }

OV_DECLARE_BUCKET(BucketDevice, "BUCKET_DEVICE");
OV_DECLARE_BUCKET(BucketUseStats, "BUCKET_USE_STATS");
OV_DECLARE_BUCKET(BucketDebug, "BUCKET_DEBUG");
OV_DECLARE_BUCKET(BucketAudio, "Audio");
OV_DECLARE_BUCKET(BucketHaptic, "BUCKET_HAPTIC_MANAGER");
OV_DECLARE_BUCKET(BucketGameplaySubmodule, "BUCKET_GAMEPLAYSUBMODULE");
OV_DECLARE_BUCKET(BucketGameplay, "BUCKET_GAMEPLAY");

#undef OV_DECLARE_BUCKET

}  // namespace OVCore::SaveData
