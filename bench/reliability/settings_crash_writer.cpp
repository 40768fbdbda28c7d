// settings_crash_writer.cpp: writes the settings store as fast as it can until it is killed, each
// round one transaction in the score screen's shape (a round counter, coins credited for it, a line
// naming it), so that any state but a whole round is visible afterwards. With "busy", another
// connection keeps taking the write lock, so rounds also go through the store's retry queue.
// Usage: settings_crash_writer FILE [busy]
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/settings.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_crash_writer FILE [busy]\n");
        return 2;
    }
    const std::string file = argv[1];
    const bool busy = argc > 2 && std::string(argv[2]) == "busy";
    engine::Log log({}, false);
    engine::Settings settings(file, log);
    std::thread holder;
    if (busy) {
        holder = std::thread([file] {
            sqlite3* other = nullptr;
            sqlite3_open(file.c_str(), &other);
            sqlite3_busy_timeout(other, 1000);
            while (true) {  // 20 ms of every 50 the store is someone else's
                if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        });
    }
    while (true) {
        std::int32_t round = 0;
        settings.Transaction([&] {
            round = settings.GetInt("Round") + 1;
            settings.SetInt("Round", round);
            settings.SetInt("PlayerCoins", settings.GetInt("PlayerCoins") + 10);
            settings.SetString("LastRound", "round " + std::to_string(round));
        });
        settings.SetInt("Heartbeat", round);  // a lone write between transactions
        settings.Poll();
        if (!busy) std::printf("%d\n", round);  // committed before it returned
        std::fflush(stdout);
    }
}
