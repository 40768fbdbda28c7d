// saved_game_folder.cpp: versions as small JSON files, heads found by who names whom, whole-file writes.
#include "platform/saved_game_folder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data_folder.h"
#include "engine/json_limits.h"

namespace platform {

namespace {

// Stores each commit of a saved game as a new JSON file that names the versions it builds on, with
// no lock and no index. Opening a game reads the folder, finds the heads, clears out long-replaced
// files and, if several heads remain, writes one version over all of them. The metadata it hands
// back carries that version's id, which a read uses to find the file and a commit records as its
// base. A commit returns its metadata closed, and closed metadata is refused by reads and commits,
// so the game has to be opened again first.
constexpr std::size_t kMaxNameLength = 100;
// Added to an id to make the file name, looked for when a folder is listed, and cut off again by
// `stem` in `ReadVersion`.
constexpr const char* kVersionExtension = ".json";
// One hour, in the same unit as `UnixMillis`.
constexpr std::int64_t kKeepReplacedMillis = 60 * 60 * 1000;
// However often the game syncs, an open reads at most this many versions besides the heads.
constexpr std::size_t kMaxReplacersKept = 32;

// The id is not in the JSON; it is the file's name. `bases` is empty for a first commit, holds one
// id for a later one and several for a resolved conflict.
struct Version {
    std::string id;
    std::vector<std::string> bases;
    PlayedTime played{0};
    std::string description;
    std::int64_t modified = 0;
    SavedGameData data;
};

// Wall-clock time, because the values are stored and compared across runs and installs, which a
// steady clock does not allow.
std::int64_t UnixMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// '%' is itself escaped, so two different names never give the same text. "a/b" becomes "a%2Fb",
// and ".." becomes "%2E.", which no longer means the parent folder.
std::string SafeName(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Unsigned, because isalnum is undefined for negative values and the shift below must give
        // an index from 0 to 15.
        const auto c = static_cast<unsigned char>(name[i]);
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            safe += static_cast<char>(c);
        } else {
            safe += '%';
            safe += kHex[c >> 4];
            safe += kHex[c & 15];
        }
    }
    return safe;
}

std::string Hex(const SavedGameData& data)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : data) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

// Accepts what `Hex` writes, lower-case digits only: "af" gives 10 * 16 + 15 = 175. Empty text is
// valid and gives empty data. After a false return `data` may hold the bytes read so far.
bool FromHex(const std::string& text, SavedGameData& data)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // An odd length would also make the loop read past the last digit.
    if (text.size() % 2) return false;
    data.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        data.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

/// A name no other install will pick: the time, the process and a random part.
std::string NewVersionId()
{
    // Keeps apart ids made by one process within the same millisecond, from several threads too.
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    std::ostringstream id;
    id << UnixMillis() << '-' << ::getpid() << '-' << counter++ << '-' << std::hex << device();
    return id.str();
}

// Refuses the whole file when a field is missing or of the wrong type. `version` may be partly
// filled after a false return, so callers must not use it then.
bool ReadVersion(const std::filesystem::path& file, Version& version)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    if (!engine::CheckJsonLimits(text.str()).empty()) return false;  // too large or too deep to parse
    const auto json = engine::ParseOrDiscarded(text.str());
    if (!json.is_object()) return false;
    const auto bases = json.find("bases");
    const auto played = json.find("playedMs");
    const auto description = json.find("description");
    const auto modified = json.find("modified");
    const auto data = json.find("data");
    // Types are checked before any `get`, which throws on a mismatch.
    if (bases == json.end() || !bases->is_array() || played == json.end() || !played->is_number_integer() ||
        description == json.end() || !description->is_string() || modified == json.end() ||
        !modified->is_number_integer() || data == json.end() || !data->is_string())
        return false;
    version.bases.clear();
    for (const auto& base : *bases) {
        if (!base.is_string()) return false;
        version.bases.push_back(base.get<std::string>());
    }
    version.id = file.stem().string();
    // A negative time in the file counts as zero, as it does in `Commit`.
    version.played = PlayedTime(std::max<std::int64_t>(0, played->get<std::int64_t>()));
    version.description = description->get<std::string>();
    version.modified = modified->get<std::int64_t>();
    return FromHex(data->get<std::string>(), version.data);
}

/// Removes the versions that a later version replaced over an hour ago, or that one of more than the
/// newest 32 versions replaced: a reader that opened one a moment ago still finds it, and the folder
/// stays small however often the game syncs. Heads are never removed.
void RemoveReplaced(const std::filesystem::path& folder, const std::vector<Version>& versions)
{
    const std::int64_t cutoff = UnixMillis() - kKeepReplacedMillis;
    std::vector<const Version*> newestFirst;
    for (const Version& version : versions) newestFirst.push_back(&version);
    // The id breaks ties between equal times, so the order does not depend on how the folder was
    // listed.
    std::sort(newestFirst.begin(), newestFirst.end(), [](const Version* a, const Version* b) {
        return std::tie(a->modified, a->id) > std::tie(b->modified, b->id);
    });
    std::set<std::string> replaced;
    // What counts is the replacer's age or place, not that of the version replaced. In a chain of
    // 40 commits made within the hour, places 0 to 31 are versions 40 to 9; versions 8 to 1 come
    // after them, so their bases, 7 to 1, are removed and 33 files stay.
    for (std::size_t i = 0; i < newestFirst.size(); ++i)
        if (newestFirst[i]->modified < cutoff || i >= kMaxReplacersKept)
            replaced.insert(newestFirst[i]->bases.begin(), newestFirst[i]->bases.end());
    for (const std::string& id : replaced) {
        std::error_code ignored;
        std::filesystem::remove(folder / (id + kVersionExtension), ignored);
    }
}

// The keys and types here must match what `ReadVersion` demands, or new versions would be skipped
// as unreadable.
bool WriteVersion(const std::filesystem::path& folder, const Version& version, std::string& problem)
{
    const nlohmann::json json = {{"bases", version.bases},
                                 {"playedMs", version.played.count()},
                                 {"description", version.description},
                                 {"modified", version.modified},
                                 {"data", Hex(version.data)}};
    return engine::WriteFileAtomically(folder / (version.id + kVersionExtension), engine::DumpJson(json, 2) + "\n",
                                       problem);
}

SavedGameMetadata MetadataOf(const std::string& filename, const Version& version, bool open)
{
    SavedGameMetadata metadata;
    metadata.filename = filename;
    metadata.description = version.description;
    metadata.totalTimePlayed = version.played;
    metadata.lastModified = version.modified;
    metadata.isOpen = open;
    metadata.version = version.id;
    return metadata;
}

// The length is counted in bytes, before any escaping.
bool UsableName(const std::string& name) { return !name.empty() && name.size() <= kMaxNameLength; }

// Appends instead of overwriting, so one open can report several skipped files and a resolved
// conflict together.
void Note(std::string& problem, const std::string& line)
{
    if (!problem.empty()) problem += "; ";
    problem += line;
}

}  // namespace

const char* StatusName(SavedGameStatus status)
{
    switch (status) {
    case SavedGameStatus::Success: return "Success";
    case SavedGameStatus::AuthenticationError: return "AuthenticationError";
    case SavedGameStatus::BadInputError: return "BadInputError";
    case SavedGameStatus::InternalError: return "InternalError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "InternalError";
}

std::filesystem::path SavedGameFolder::FolderOf(const std::string& account, const std::string& filename) const
{
    return root / SafeName(account) / SafeName(filename);
}

SavedGameStatus SavedGameFolder::Open(const std::string& account, const std::string& filename,
                                      SavedGameMetadata& opened, std::string& problem) const
{
    if (!UsableName(account) || !UsableName(filename)) {
        problem = "a saved game needs a name of 1 to 100 bytes";
        return SavedGameStatus::BadInputError;
    }
    const std::filesystem::path folder = FolderOf(account, filename);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        problem = "cannot make the saved-game folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return SavedGameStatus::InternalError;
    }

    std::vector<Version> versions;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != kVersionExtension) continue;
        Version version;
        // An unreadable version is left where it is, for a person to look at, and does not count.
        if (ReadVersion(entry.path(), version))
            versions.push_back(std::move(version));
        else
            Note(problem, "skipped the unreadable version " + entry.path().string());
    }
    if (ec) {
        problem = "cannot list " + folder.string() + ": " + ec.message();
        return SavedGameStatus::InternalError;
    }

    // A version is a head when its id is in no other's `bases`. If B and C both build on A, only A
    // is named, and B and C are heads.
    std::set<std::string> named;
    for (const Version& version : versions) named.insert(version.bases.begin(), version.bases.end());
    // These point into `versions`, which must not grow or be reordered from here on.
    std::vector<const Version*> heads;
    for (const Version& version : versions)
        if (!named.count(version.id)) heads.push_back(&version);

    // Works on the list read above, so heads merged further down keep their files at least until a
    // later open.
    RemoveReplaced(folder, versions);
    // The version id stays empty, which `Read` answers with empty data and `Commit` with a version
    // that has no base.
    if (heads.empty()) {
        opened = SavedGameMetadata{};
        opened.filename = filename;
        opened.isOpen = true;
        return SavedGameStatus::Success;
    }
    // Longest played time wins; then the later commit, then the name, so every install picks the same.
    const Version* keep = *std::max_element(heads.begin(), heads.end(), [](const Version* a, const Version* b) {
        // A head with 120 minutes played beats one with 90, even if the 90 was committed later.
        return std::tie(a->played, a->modified, a->id) < std::tie(b->played, b->modified, b->id);
    });
    // The ordinary case writes nothing.
    if (heads.size() == 1) {
        opened = MetadataOf(filename, *keep, true);
        return SavedGameStatus::Success;
    }
    // The resolution is itself a version on top of every head, so the conflict is settled for all.
    Version resolved = *keep;
    // Only the id and the bases change; the content, played time, description and modified time
    // stay the winner's.
    resolved.id = NewVersionId();
    resolved.bases.clear();
    // The winner is named as well as the losers; left out, it would still be a head beside its own
    // copy.
    for (const Version* head : heads) resolved.bases.push_back(head->id);
    std::string writeProblem;
    if (!WriteVersion(folder, resolved, writeProblem)) {
        Note(problem, writeProblem);
        return SavedGameStatus::InternalError;
    }
    Note(problem, "resolved a conflict of " + std::to_string(heads.size()) + " versions: kept " + keep->id +
                      " (longest played time)");
    // Hands out the new version's id, not the winner's: a commit based on the winner would start
    // another branch beside the resolution.
    opened = MetadataOf(filename, resolved, true);
    return SavedGameStatus::Success;
}

SavedGameStatus SavedGameFolder::Read(const std::string& account, const SavedGameMetadata& game, SavedGameData& data,
                                      std::string& problem) const
{
    if (!game.isOpen || !UsableName(game.filename)) {
        problem = "read of a saved game that is not open";
        return SavedGameStatus::BadInputError;
    }
    data.clear();
    // Never committed, so there is no file to look for; the empty content is a success.
    if (game.version.empty()) return SavedGameStatus::Success;
    const std::filesystem::path file = FolderOf(account, game.filename) / (game.version + kVersionExtension);
    Version version;
    if (!ReadVersion(file, version)) {
        problem = "cannot read " + file.string();
        return SavedGameStatus::InternalError;
    }
    data = std::move(version.data);
    return SavedGameStatus::Success;
}

// Does not look whether `game.version` is still a head. If another install has committed on the
// same base, both versions stand as heads until the next open settles them. `committed` is filled
// only on success.
SavedGameStatus SavedGameFolder::Commit(const std::string& account, const SavedGameMetadata& game,
                                        const SavedGameUpdate& update, const SavedGameData& data,
                                        SavedGameMetadata& committed, std::string& problem) const
{
    if (!game.isOpen || !UsableName(game.filename)) {
        problem = "commit to a saved game that is not open";
        return SavedGameStatus::BadInputError;
    }
    const std::filesystem::path folder = FolderOf(account, game.filename);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        problem = "cannot make the saved-game folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return SavedGameStatus::InternalError;
    }
    Version version;
    version.id = NewVersionId();
    // Without a base named here, the version just built on would remain a head and the next open
    // would see a conflict.
    if (!game.version.empty()) version.bases.push_back(game.version);
    version.played = std::max(update.totalTimePlayed, PlayedTime(0));
    version.description = update.description;
    version.modified = UnixMillis();
    version.data = data;
    if (!WriteVersion(folder, version, problem)) return SavedGameStatus::InternalError;
    committed = MetadataOf(game.filename, version, false);
    return SavedGameStatus::Success;
}

}  // namespace platform
