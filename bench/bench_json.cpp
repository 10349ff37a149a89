// The save store's JSON text against two common JSON libraries, on documents shaped like save
// buckets: snake_case keys (with sub keys appended), 32-bit integers, floats, 64-bit integers kept
// as decimal text, lists kept as escaped JSON text, and a few small real lists.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "framework/core/Compression.h"
#include "framework/core/JsonSerializer.h"

using namespace OVCore::Utils;

namespace {

// MakeBucket indexes this table with a literal 25, so the number of names here and that literal
// have to change together.
const char* const BASE_KEYS[] = {
    "simple_bank_money", "best_score", "current_xp", "current_level", "progress_manager_level",
    "progress_manager_stage", "upgrade_manager_upgrade", "while_away_time_stamp", "upgrade_purchased",
    "upgrade_unafford_cost", "unlocked_items", "skipped_items", "current_cosmetic", "prize_box_keys",
    "prize_box_current_index", "progress_reward_current_progress", "seen_cosmetics",
    "double_button_ignore_count", "visits_to_prize_box_screen", "cosmetic_unlock_index",
    "visits_to_prize_box_screen_no_cosmetic", "upgrade_afford_cost", "upgrade_decay", "stats_session_count",
    "stats_install_time"};

// Builds the same bucket for a given entry count on each call, so runs are comparable. The value
// kind follows i % 6 while the name follows i % 25, so a name that comes round again carries a
// different kind: entry 0 is the integer 0 and entry 25, under the same name, is the float 25.35.
JsonValue MakeBucket(int entries) {
    JsonDictionary bucket;
    for (int i = 0; i < entries; ++i) {
        std::string key = BASE_KEYS[i % 25];
        // Past the first 25 entries the round number keeps keys distinct. Entry 30 becomes
        // "progress_manager_stageoffline_earnings_1", entry 55 the same with a 2.
        if (i >= 25) key += "offline_earnings_" + std::to_string(i / 25);
        switch (i % 6) {
            case 0: bucket.Set(std::move(key), JsonValue(i * 37)); break;
            case 1: bucket.Set(std::move(key), JsonValue(0.35f + static_cast<float>(i))); break;
            // The number needs more than 32 bits, so it travels as a string: entry 2 holds
            // "1718035200125".
            case 2: bucket.Set(std::move(key), JsonValue(std::to_string(1718035200123LL + i))); break;
            case 3:
                // The inner quotes are part of the string value, so an encoder has to escape each
                // of them and a decoder has to undo that, which plain keys and numbers never
                // exercise.
                bucket.Set(std::move(key), JsonValue("{\"savedList\":[\"knife_" + std::to_string(i) +
                                                     "\",\"knife_gold\",\"torch_blue\"]}"));
                break;
            case 4: bucket.Set(std::move(key), JsonValue(JsonList{1, i, 3, "x"})); break;
            default: bucket.Set(std::move(key), JsonValue(i % 2)); break;
        }
    }
    return JsonValue(std::move(bucket));
}

// Holds one bucket as text and as each library's parsed tree. Both peers parse the text our
// encoder wrote, so the encoders start from the same content and the decoders read the same bytes.
struct Document {
    std::string text;
    JsonValue ours;
    rapidjson::Document rapid;
    nlohmann::json lohmann;

    // The tree has to exist before the body runs, because the text is encoded from it and the
    // other two trees are parsed from that text.
    explicit Document(int entries) : ours(MakeBucket(entries)) {
        text = *JsonSerializer::JsonEncode(ours, false);
        rapid.Parse(text.c_str(), text.size());
        lohmann = nlohmann::json::parse(text);
    }
};

// Both documents are built on the first call, whichever size is asked for, and are then shared
// read-only. Callers fetch theirs before the timed loop, so building stays out of the
// measurements. Any count other than 25 gets the 1000-entry document.
const Document& Doc(int entries) {
    static const Document small(25);
    static const Document large(1000);
    return entries == 25 ? small : large;
}

void OursEncode(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::optional<std::string> text = JsonSerializer::JsonEncode(doc.ours, false);
        benchmark::DoNotOptimize(text);
    }
    // Throughput is counted in bytes of the shared text, also for the peer encoders, whose own
    // output may differ in length. The rates therefore compare time per document.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

void OursDecode(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The decoded tree is destroyed inside the iteration, so freeing it is part of the
        // measured cost, as it is for the peers.
        std::optional<JsonValue> value = JsonSerializer::JsonDecode(doc.text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

void RapidEncode(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.rapid.Accept(writer);
        // Copying out of the buffer makes this end with an owned std::string, like the other two
        // encoders.
        std::string text(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

void RapidDecode(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh document each time means that no allocator memory is carried over from the
        // previous parse.
        rapidjson::Document value;
        value.Parse(doc.text.c_str(), doc.text.size());
        benchmark::DoNotOptimize(value.HasParseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

void LohmannEncode(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Without an indent argument dump() writes compact text, as rapidjson's plain Writer does.
        std::string text = doc.lohmann.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

void LohmannDecode(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(doc.text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

// The rest of a bucket's trip to and from the preference store.
void OursCompress(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string packed = Compression::CompressStringGZip(doc.text);
        benchmark::DoNotOptimize(packed);
    }
    // Counts uncompressed bytes, so the compress and decompress rates share one scale.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

void OursDecompress(benchmark::State& state) {
    const Document& doc = Doc(static_cast<int>(state.range(0)));
    // Packed once ahead of the loop, so only unpacking is timed.
    const std::string packed = Compression::CompressStringGZip(doc.text);
    for (auto _ : state) {
        std::optional<std::string> text = Compression::DecompressStringGZip(packed);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
}

}  // namespace

// The arguments have to be sizes that Doc knows: Arg(100) would silently measure the 1000-entry
// document.
BENCHMARK(OursCompress)->Arg(25)->Arg(1000);
BENCHMARK(OursDecompress)->Arg(25)->Arg(1000);
BENCHMARK(OursEncode)->Arg(25)->Arg(1000);
BENCHMARK(RapidEncode)->Arg(25)->Arg(1000);
BENCHMARK(LohmannEncode)->Arg(25)->Arg(1000);
BENCHMARK(OursDecode)->Arg(25)->Arg(1000);
BENCHMARK(RapidDecode)->Arg(25)->Arg(1000);
BENCHMARK(LohmannDecode)->Arg(25)->Arg(1000);

BENCHMARK_MAIN();
