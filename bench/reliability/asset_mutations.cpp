// asset_mutations.cpp: damages one field of one shipped file at a time (a value given another kind:
// a number as text, a text as a number, a list as an object...) and loads it as the game does: a
// level through its definition, a clip and a skeleton through the resources, a screen (or the shared
// part a battle includes) by booting its screen. Counts the damages that were refused with a line
// naming the damaged file, those refused naming another, and those taken silently.
// Usage: asset_mutations [RUNS] [SEED]     (defaults 300 and 1)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "levels/level_definition.h"
#include "runtime/game_runtime.h"
#include "support/json_mutations.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Read(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A copy of `assets` made of links, but for `relative`, which holds `text`.
void Farm(const fs::path& assets, const fs::path& farm, const fs::path& relative, const std::string& text)
{
    fs::remove_all(farm);
    fs::create_directories(farm);
    for (const auto& top : fs::directory_iterator(assets))
        if (top.path().filename() != *relative.begin())
            fs::create_directory_symlink(top.path(), farm / top.path().filename());
    // The damaged file's folders are real, their other entries links.
    fs::path from = assets, to = farm;
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        from /= *part;
        to /= *part;
        if (std::next(part) == relative.end()) break;
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from)) {
            const auto next = std::next(part);
            if (entry.path().filename() == *next) continue;
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), to / entry.path().filename());
            else
                fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }
    std::ofstream(to) << text;
}

}  // namespace

int Run(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
    std::mt19937 random(argc > 2 ? static_cast<std::uint32_t>(std::atoi(argv[2])) : 1);
    const fs::path assets = ROPEGUARD_ASSETS_DIR;
    char pattern[] = "/tmp/ropeguard-mutations-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path work = pattern;
    std::vector<fs::path> files;
    for (const char* folder : {"Levels", "clips", "skeletons", "screens", "screens/shared"})
        for (const auto& entry : fs::directory_iterator(assets / folder))
            // In Levels/ only the level definitions are the game's: chapters.json feeds the tools.
            if (entry.is_regular_file() && entry.path().extension() == ".json" &&
                (std::string(folder) != "Levels" || entry.path().stem().string().rfind("level", 0) == 0))
                files.push_back(fs::relative(entry.path(), assets));
    int named = 0, other = 0, silent = 0;
    std::vector<std::string> silentOnes, otherOnes;
    for (int run = 0; run < runs; ++run) {
        const fs::path relative = files[random() % files.size()];
        const json original = json::parse(Read(assets / relative));
        const auto places = rgtest::Places(original);
        const auto& place = places[random() % places.size()];
        json damaged = original;
        damaged[place] = rgtest::OfAnotherKind(damaged[place]);
        const fs::path farm = work / "assets";
        Farm(assets, farm, relative, damaged.dump(2));
        std::vector<std::string> lines;
        engine::Log log({}, false);
        log.AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
        const std::string folder = relative.parent_path().string(), stem = relative.stem().string();
        bool refused = false;
        if (folder == "Levels") {
            engine::Resources resources(farm, log);
            std::string reason;
            refused = !game::LoadLevelDefinition(resources, stem.substr(5), reason);
            if (refused) lines.push_back(reason);
        } else if (folder == "clips" || folder == "skeletons") {
            engine::Resources resources(farm, log);
            std::string problem;
            refused = folder == "clips" ? !resources.Clip(stem, &problem) : !resources.Skeleton(stem, &problem);
            if (refused) lines.push_back(problem);
        } else {
            engine::HeadlessHost host;
            game::GameRuntime runtime(game::OfflineRunOptions(farm, work / "data"), host);
            runtime.Engine().GetLog().AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
            refused = !runtime.Engine().Boot(folder == "screens/shared" ? "SampleScene" : stem);
        }
        bool says = false, saysFile = false;
        std::string said;
        for (const auto& line : lines) {
            // A screen's fault is its "not loaded" line; a level's, clip's or skeleton's the reason given.
            if (folder.rfind("screens", 0) == 0 && line.find("not loaded") == std::string::npos) continue;
            says = true;
            said = line;
            if (line.find(relative.string()) != std::string::npos) saysFile = true;
        }
        if (refused && saysFile) {
            ++named;
        } else if (refused && says) {
            ++other;
            if (otherOnes.size() < 12) otherOnes.push_back(relative.string() + " " + place.to_string() + ": " + said);
        } else {
            ++silent;
            if (silentOnes.size() < 12) silentOnes.push_back(relative.string() + " " + place.to_string());
        }
    }
    fs::remove_all(work);
    std::printf("%d damages: %d refused naming the damaged file, %d refused naming another, %d taken silently\n", runs,
                named, other, silent);
    for (const auto& one : silentOnes) std::printf("  silent: %s\n", one.c_str());
    for (const auto& one : otherOnes) std::printf("  said of another file: %s\n", one.c_str());
    return silent == 0 ? 0 : 1;
}

// A measurement that cannot go on (a file it needs, a run that fails to start) says why and fails.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "asset_mutations: " << e.what() << '\n';
        return 1;
    }
}
