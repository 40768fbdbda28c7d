// asset_pack.h: the asset pack, made at build time from assets/ (`ropeguard-pack`): each clip and
// skeleton already parsed and checked, under its path and the hash of the text it was made from. The
// JSON text stays the source: an entry is used only for the very text it was made from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class AssetPack {
public:
    /// The pack held in `bytes`, or nothing with `problem` set when they are not a whole pack.
    static std::optional<AssetPack> FromBytes(std::string bytes, std::string& problem);
    /// The pack in `file`, or nothing with `problem` set (missing, not a pack, damaged).
    static std::optional<AssetPack> Open(const std::filesystem::path& file, std::string& problem);

    /// What the pack says of the asset at `path` (as the resources name it, "clips/<name>.json").
    struct Lookup {
        enum class Kind { Absent, Stale, Found } kind = Kind::Absent;
        std::string_view bytes;  // the packed form when found
    };
    /// The packed form of `path` when it was made from exactly `text`; Stale when the text changed since.
    Lookup Find(std::string_view path, std::string_view text) const;

    /// The hash an entry keeps of its text, and the pack of its bytes (64 bits, not for secrets).
    static std::uint64_t HashOf(std::string_view text);

    /// Builds a pack's bytes, one entry at a time.
    class Writer {
    public:
        void Add(std::string_view path, std::string_view text, std::string_view packed);
        /// The whole pack, its check sum last.
        std::string Bytes() const;

    private:
        std::string entries;
        std::uint32_t count = 0;
    };

private:
    struct Entry {
        std::uint64_t hash;
        std::string_view bytes;
    };
    std::shared_ptr<const std::string> bytes;
    std::unordered_map<std::string_view, Entry> entries;  // views into `bytes`
};

}  // namespace engine
