// settings_bench.cpp: one durable settings write, committed before it returns (goal: under 50 us),
// beside its baseline: the same write as one bare SQLite statement on a table of the same shape; and
// one write while another process holds the database (goal: under 50 us; it waits on the store's
// own thread, where before the queue it held the frame for the 2 s busy time-out).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "engine/log.h"
#include "engine/settings.h"
#include "goal_reporter.h"
#include "support/temp_folder.h"

namespace {

void SettingsWrite(benchmark::State& state)
{
    rgtest::TempFolder folder("ropeguard-bench-settings-");
    engine::Log log({}, false);
    engine::Settings settings(folder / "settings.db", log);
    std::int32_t coins = 0;
    for (auto _ : state) settings.SetInt("Coins", ++coins);
    if (settings.GetInt("Coins") != coins) state.SkipWithError("the last write did not land");
    state.counters["goal_us"] = 50;
}
BENCHMARK(SettingsWrite)->Unit(benchmark::kMicrosecond);

// The floor under a settings write: SQLite alone, in the same journal and sync modes.
void SettingsWrite_Baseline(benchmark::State& state)
{
    rgtest::TempFolder folder("ropeguard-bench-sqlite-");
    sqlite3* db = nullptr;
    if (sqlite3_open((folder / "bare.db").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("no SQLite database");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES ('Coins', ?)", -1, &put, nullptr);
    std::int32_t coins = 0;
    for (auto _ : state) {
        sqlite3_bind_int(put, 1, ++coins);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}
BENCHMARK(SettingsWrite_Baseline)->Unit(benchmark::kMicrosecond);

void SettingsWriteWhileAnotherProcessHoldsTheLock(benchmark::State& state)
{
    rgtest::TempFolder folder("ropeguard-bench-settings-");
    engine::Log log({}, false);
    engine::Settings settings(folder / "settings.db", log);
    settings.SetInt("Coins", 0);
    sqlite3* other = nullptr;
    sqlite3_open((folder / "settings.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(other, "INSERT INTO settings(key, value) VALUES('Other', 1)", nullptr, nullptr, nullptr);
    std::int32_t coins = 0;
    for (auto _ : state) settings.SetInt("Coins", ++coins);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (!settings.Flush(std::chrono::seconds(30))) state.SkipWithError("the queued writes did not land");
    state.counters["goal_us"] = 50;
    state.SetLabel("baseline before the queue: 2000000 us (the busy time-out on the frame)");
}
BENCHMARK(SettingsWriteWhileAnotherProcessHoldsTheLock)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGoals(argc, argv); }
