// The preference-store commands over a store of N plain entries: `prefs export` (the whole store as
// one JSON object) and `prefs import` of that export. Both should grow with N, not with N squared:
// compare the time per entry across the sizes.
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/Cli.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

// A data folder holding n entries, of the three kinds in turn.
void Fill(const std::filesystem::path& dir, int n) {
    engine::PreferenceStore prefs(dir);
    for (int i = 0; i < n; ++i) {
        const std::string key = "entry_" + std::to_string(i);
        if (i % 3 == 0) prefs.SetInt(key, i);
        else if (i % 3 == 1) prefs.SetFloat(key, static_cast<float>(i) * 0.25f);
        else prefs.SetString(key, "text \"" + std::to_string(i) + "\"");
    }
    prefs.Flush();
}

int Run(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::ostringstream out, err;
    const int code = app::RunCli(args, out, err);
    if (output) *output = out.str();
    return code;
}

void BM_PrefsExport(benchmark::State& state) {
    engine::LogCapture quiet;
    testsupport::TempDir dir;
    Fill(dir.Path(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (Run({"--data-dir", dir.Path().string(), "prefs", "export"}) != 0) state.SkipWithError("export failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrefsExport)->Arg(10'000)->Arg(80'000)->Arg(320'000)->Unit(benchmark::kMillisecond);

void BM_PrefsImport(benchmark::State& state) {
    engine::LogCapture quiet;
    testsupport::TempDir source;
    Fill(source.Path(), static_cast<int>(state.range(0)));
    std::string text;
    Run({"--data-dir", source.Path().string(), "prefs", "export"}, &text);
    const auto file = source.Path() / "export.json";
    testsupport::WriteFile(file, text);
    int run = 0;
    for (auto _ : state) {
        const auto data = source.Path() / ("into-" + std::to_string(run++));
        if (Run({"--data-dir", data.string(), "prefs", "import", file.string()}) != 0) state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrefsImport)->Arg(10'000)->Arg(80'000)->Arg(320'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
