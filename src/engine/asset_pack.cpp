// asset_pack.cpp: the pack's layout: "RGPACK1\n", the entry count, each entry (path, hash of its text,
// packed bytes), and the hash of everything before it, so a torn or damaged file is refused whole.
#include "engine/asset_pack.h"

#include <cstring>

#include "engine/byte_stream.h"
#include "engine/whole_file.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "RGPACK1\n";

}  // namespace

std::uint64_t AssetPack::HashOf(std::string_view text)
{
    // Eight bytes a step, each mixed in by a multiply and a shift (both one-to-one, so a changed word
    // always changes the result): a start hashes the text of every packed file it reads.
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 32);
}

void AssetPack::Writer::Add(std::string_view path, std::string_view text, std::string_view packed)
{
    ByteWriter w;
    w.Str(path);
    w.U64(HashOf(text));
    w.Str(packed);
    entries += w.Bytes();
    ++count;
}

std::string AssetPack::Writer::Bytes() const
{
    ByteWriter w;
    w.Bytes() = kMagic;
    w.U32(count);
    w.Bytes() += entries;
    w.U64(HashOf(w.Bytes()));
    return std::move(w.Bytes());
}

std::optional<AssetPack> AssetPack::FromBytes(std::string bytes, std::string& problem)
{
    if (bytes.size() < kMagic.size() + 12 || std::string_view(bytes).substr(0, kMagic.size()) != kMagic) {
        problem = "not an asset pack";
        return std::nullopt;
    }
    const std::string_view body = std::string_view(bytes).substr(0, bytes.size() - 8);
    if (ByteReader(std::string_view(bytes).substr(body.size())).U64() != HashOf(body)) {
        problem = "damaged (its check sum does not match)";
        return std::nullopt;
    }
    AssetPack pack;
    pack.bytes = std::make_shared<const std::string>(std::move(bytes));
    ByteReader r(std::string_view(*pack.bytes).substr(kMagic.size(), body.size() - kMagic.size()));
    for (std::uint32_t n = r.Count(16); n > 0 && !r.Failed(); --n) {
        const std::string_view path = r.View();
        const std::uint64_t hash = r.U64();
        pack.entries[path] = {hash, r.View()};
    }
    if (!r.Done()) {
        problem = "damaged (its entries do not add up)";
        return std::nullopt;
    }
    return pack;
}

std::optional<AssetPack> AssetPack::Open(const std::filesystem::path& file, std::string& problem)
{
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        problem = "not found";
        return std::nullopt;
    }
    return FromBytes(std::move(*bytes), problem);
}

AssetPack::Lookup AssetPack::Find(std::string_view path, std::string_view text) const
{
    const auto it = entries.find(path);
    if (it == entries.end()) return {};
    if (it->second.hash != HashOf(text)) return {Lookup::Kind::Stale, {}};
    return {Lookup::Kind::Found, it->second.bytes};
}

}  // namespace engine
