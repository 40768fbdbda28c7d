// assets_copy.cpp: the copy and the ways a test breaks it.
#include "assets_copy.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace battletest {

namespace {

// A file that cannot be opened reads as empty text, so RenameActor then finds no match and
// RemoveActor fails to parse.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

/// Drops every object named `name` from the lists under `node`; counts them in `removed`.
void Strip(nlohmann::json& node, const std::string& name, int& removed)
{
    if (node.is_array()) {
        const auto before = node.size();
        // The object check comes first because value() throws on anything else. A match goes with
        // its whole subtree, so matches nested inside it are not counted.
        node.erase(
            std::remove_if(node.begin(), node.end(),
                           [&](const nlohmann::json& o) { return o.is_object() && o.value("name", "") == name; }),
            node.end());
        removed += static_cast<int>(before - node.size());
    }
    // Recursion runs over what survived, through objects as well as arrays; plain values end it.
    if (node.is_structured())
        for (auto& child : node) Strip(child, name, removed);
}

}  // namespace

AssetsCopy::AssetsCopy()
{
    std::filesystem::copy(ROPEGUARD_ASSETS_DIR, folder.Path(), std::filesystem::copy_options::recursive);
}

rgtest::HarnessOptions AssetsCopy::Options() const
{
    rgtest::HarnessOptions options;
    options.assets = Path();
    return options;
}

void AssetsCopy::RemoveScreen(const std::string& name) const
{
    // A name that has no file is not an error: remove() only returns false.
    std::filesystem::remove(folder.Path() / "screens" / (name + ".json"));
}

void AssetsCopy::RenameActor(const std::string& object) const
{
    std::string screen = ReadAll(Actors());
    // The quotes are part of the match, so heart1 does not hit heart10.
    const std::string quoted = "\"" + object + "\"";
    const auto at = screen.find(quoted);
    if (at == std::string::npos) throw std::logic_error("the battle actors name no " + object);
    screen.replace(at, quoted.size(), "\"" + object + "X\"");
    std::ofstream(Actors()) << screen;
}

void AssetsCopy::RemoveActor(const std::string& object) const
{
    nlohmann::json screen = nlohmann::json::parse(ReadAll(Actors()));
    int removed = 0;
    Strip(screen, object, removed);
    // Thrown before the write, so the file stays as it was.
    if (removed == 0) throw std::logic_error("the battle actors hold no " + object);
    std::ofstream(Actors()) << screen.dump();
}

}  // namespace battletest
