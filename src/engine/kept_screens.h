// kept_screens.h: screens read once and built again from what was read, for runs that load the same
// screens over and over from assets that do not change under them (the level balance, the replay
// verifier): a load then builds the screen without reading, expanding and checking its files again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Log;
class Screen;
class ScreenLoader;

class KeptScreens {
public:
    KeptScreens();
    ~KeptScreens();
    KeptScreens(const KeptScreens&) = delete;
    KeptScreens& operator=(const KeptScreens&) = delete;

    /// As `loader.Load(name, seed)`, from the kept reading of `name` when there is one: the lines the
    /// reading logged are logged again, so the log reads as if the files were read each time. Only a
    /// screen that was read and built is kept; a failed one is read again next time.
    std::unique_ptr<Screen> Load(ScreenLoader& loader, Log& log, const std::string& name, std::uint64_t seed);

private:
    struct Kept;
    std::unordered_map<std::string, std::unique_ptr<Kept>> kept;
};

}  // namespace engine
