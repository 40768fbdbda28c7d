// assets_copy.h: a copy of the game's assets that a battle test may break on purpose (a screen taken
// away, an object of the shared battle actors renamed or removed), and a base that makes it before
// the fixture's engine.
#pragma once

#include <filesystem>
#include <string>

#include "support/screen_harness.h"
#include "support/temp_folder.h"

namespace battletest {

class AssetsCopy {
public:
    AssetsCopy();
    const std::filesystem::path& Path() const { return folder.Path(); }
    /// Harness options that load from this copy.
    rgtest::HarnessOptions Options() const;

    /// Removes `assets/screens/<name>.json`.
    void RemoveScreen(const std::string& name) const;
    /// Gives the first object named `object` in the shared battle actors the name `object` + "X";
    /// throws std::logic_error when none has it.
    void RenameActor(const std::string& object) const;
    /// Removes every object named `object` from the shared battle actors; throws std::logic_error
    /// when none has it.
    void RemoveActor(const std::string& object) const;

private:
    std::filesystem::path Actors() const { return folder.Path() / "screens/shared/BattleActors.json"; }
    rgtest::TempFolder folder{"ropeguard-assets-"};
};

/// Holds the copy; a base of the fixture, so it is there before the fixture's engine is made.
struct WithAssetsCopy {
    AssetsCopy assets;
};

}  // namespace battletest
