// Cost of the preference store's hot calls on a real file. The file lives in the system
// temp folder (TMPDIR), so point TMPDIR at the storage you want to measure.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

class StoreOnDisk {
public:
    StoreOnDisk() {
        std::string pattern = (fs::temp_directory_path() / "vantor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        store = vantor::SqlitePreferenceStore::Open(dir_ / "prefs.sqlite");
        for (int i = 0; i < 100; ++i) store->SetInt("filler-" + std::to_string(i), i);
        store->Save();
    }
    ~StoreOnDisk() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<vantor::SqlitePreferenceStore> store;

private:
    fs::path dir_;
};

void BM_SetInt(benchmark::State& state) {
    StoreOnDisk disk;
    int value = 0;
    for (auto _ : state) disk.store->SetInt("coins", ++value);
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    StoreOnDisk disk;
    disk.store->SetInt("coins", 42);
    for (auto _ : state) benchmark::DoNotOptimize(disk.store->GetInt("coins"));
}
BENCHMARK(BM_GetInt);

// The usual pattern: one change, then a flush at a checkpoint in the game.
void BM_SaveAfterOneWrite(benchmark::State& state) {
    StoreOnDisk disk;
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        disk.store->SetInt("coins", ++value);
        state.ResumeTiming();
        disk.store->Save();
    }
}
BENCHMARK(BM_SaveAfterOneWrite)->UseRealTime();

void BM_SaveWithNothingPending(benchmark::State& state) {
    StoreOnDisk disk;
    for (auto _ : state) disk.store->Save();
}
BENCHMARK(BM_SaveWithNothingPending)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
