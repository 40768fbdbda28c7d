// kept_screens.cpp: a screen's checked description and the lines its reading logged, by name.
#include "engine/kept_screens.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log.h"
#include "engine/screen.h"
#include "engine/screen_loader.h"

namespace engine {

// NOLINTNEXTLINE(bugprone-exception-escape): a member-wise aggregate; json and vector own the throws
struct KeptScreens::Kept {
    nlohmann::json description;
    std::vector<std::string> lines;
};

KeptScreens::KeptScreens() = default;
KeptScreens::~KeptScreens() = default;

std::unique_ptr<Screen> KeptScreens::Load(ScreenLoader& loader, Log& log, const std::string& name, std::uint64_t seed)
{
    if (const auto found = kept.find(name); found != kept.end()) {
        for (const std::string& line : found->second->lines) log.Line(line);
        return loader.Build(found->second->description, seed);
    }
    auto reading = std::make_unique<Kept>();
    log.CopyLinesTo(&reading->lines);
    auto description = loader.Read(name);
    log.CopyLinesTo(nullptr);
    if (!description) return nullptr;
    auto screen = loader.Build(*description, seed);
    if (!screen) return nullptr;
    reading->description = std::move(*description);
    kept.emplace(name, std::move(reading));
    return screen;
}

}  // namespace engine
