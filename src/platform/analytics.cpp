// analytics.cpp: the local analytics file, written off the frame's path.
#include "platform/analytics.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "ropeguard/utc_stamp.h"

namespace platform {

namespace {

// A launch that finds the file this large keeps it as analytics.jsonl.1 and starts a new one.
constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

}  // namespace

// The size check runs here, before any writer thread exists, so nothing is appending while the
// file is replaced.
LocalAnalytics::LocalAnalytics(std::filesystem::path path) : file(std::move(path))
{
    engine::StartAfreshWhenLarger(file, kMaxFileBytes);
}

// The flag is set under the lock so the writer cannot miss it between testing its condition and
// going to sleep. The lock is released before the join because the writer needs it to drain the
// queue.
LocalAnalytics::~LocalAnalytics()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable()) writer.join();
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
{
    // The ordered type keeps keys as inserted; a repeated parameter name keeps its first place but
    // takes the last value.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["event"] = name;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : parameters) values[parameter.name] = parameter.value;
    line["parameters"] = std::move(values);
    line["time"] = ropeguard::UtcMillisStamp();  // "2026-12-23T13:45:07.123Z"
    // Text from outside (a user name) may hold any bytes: replace what is not UTF-8 rather than throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    {
        std::lock_guard lock(mutex);
        // Counts only waiting lines, not the batch being written: with 4096 queued, the next event
        // is dropped.
        if (queued.size() >= kMaxQueued) {
            ++dropped;
            if (!overflowing) {
                problems.emplace_back("Analytics: too many events waiting for the disk; events are dropped");
                hasProblems = true;
            }
            // Keeps one stretch of overflow to a single report; the next event that fits resets
            // it.
            overflowing = true;
            return;
        }
        overflowing = false;
        queued.push_back(std::move(text));
        // Tested and started under the lock, so concurrent callers cannot start two writers.
        if (!writer.joinable()) writer = std::thread([this] { Write(); });
    }
    wake.notify_one();
}

void LocalAnalytics::Write()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queued.empty(); });
        if (queued.empty()) return;  // stopping, and everything is written
        std::vector<std::string> batch;
        batch.swap(queued);
        // Set under the same lock as the swap, so Flush does not take an empty queue for finished
        // work.
        inFlight = batch.size();
        // The disk is touched without the lock, so LogEvent can keep queuing meanwhile.
        lock.unlock();

        std::string text;
        for (const std::string& line : batch) text += line + '\n';
        bool written = false;
        if (std::FILE* out = std::fopen(file.c_str(), "ab")) {
            written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
            // fclose stands first so that it runs even after a short write; its own failure also
            // counts, as buffered bytes may be lost there.
            written = std::fclose(out) == 0 && written;
        }

        lock.lock();
        inFlight = 0;
        if (!written) {
            // The whole batch counts as dropped, even if part of it reached the file.
            dropped += batch.size();
            if (!failing) {
                problems.push_back("Analytics: cannot write " + file.string() + "; events are dropped");
                hasProblems = true;
            }
            failing = true;
        } else {
            failing = false;
        }
        done.notify_all();
    }
}

void LocalAnalytics::Pump()
{
    if (!hasProblems) return;  // most frames: no lock taken
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex);
        // Cleared under the lock, so a problem added afterwards raises it again.
        hasProblems = false;
        if (problems.empty()) return;
        lines.swap(problems);
    }
    if (log)
        for (const std::string& line : lines) log->Line(line);
}

void LocalAnalytics::Flush()
{
    std::unique_lock lock(mutex);
    // Returns at once when no event ever started the writer; otherwise each finished batch,
    // written or dropped, wakes it to test again.
    done.wait(lock, [this] { return !writer.joinable() || (queued.empty() && inFlight == 0); });
}

}  // namespace platform
