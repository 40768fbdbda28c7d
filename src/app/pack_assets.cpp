// pack_assets.cpp: `ropeguard-pack ASSETS OUT`, run by the build: every clip and skeleton under ASSETS
// parsed and checked as the game parses them, written to the asset pack OUT beside the game (through a
// temporary file and a rename). A file that does not parse is left out: the game then reads its JSON
// and says what is wrong with it, as without a pack.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/asset_pack.h"
#include "engine/clip.h"
#include "engine/packed_data.h"
#include "engine/skeleton_data.h"

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The JSON files under `root / folder`, by their path relative to `root` ('/' between folders), sorted
/// so the pack's bytes depend on the files alone.
std::vector<std::string> JsonFiles(const std::filesystem::path& root, const char* folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ropeguard-pack ASSETS OUT\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path out = argv[2];
    engine::AssetPack::Writer pack;
    const auto add = [&](const char* folder, auto parse, auto packed) {
        for (const std::string& path : JsonFiles(root, folder)) {
            const std::string text = ReadFile(root / path);
            std::string error;
            if (const auto data = parse(text, error))
                pack.Add(path, text, packed(*data));
            else
                std::cerr << "ropeguard-pack: " << path << " left out (" << error << ")\n";
        }
    };
    add("clips", engine::ParseClip, engine::PackClip);
    add("skeletons", engine::ParseSkeleton, engine::PackSkeleton);
    const std::filesystem::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        const std::string bytes = pack.Bytes();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::cerr << "ropeguard-pack: cannot write " << temporary << '\n';
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, out, ec);
    if (ec) {
        std::cerr << "ropeguard-pack: cannot rename " << temporary << " to " << out << ": " << ec.message() << '\n';
        return 1;
    }
    return 0;
}
