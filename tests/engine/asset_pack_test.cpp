// asset_pack_test.cpp: the asset pack gives back exactly what parsing the shipped clips and skeletons
// gives, is used only for the very text it was made from, and a pack or entry that is missing,
// stale, torn or damaged falls back to the JSON with one log line, never a crash.
#include "engine/asset_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/clip.h"
#include "engine/engine.h"
#include "engine/headless/headless_host.h"
#include "engine/log.h"
#include "engine/packed_data.h"
#include "engine/resources.h"
#include "engine/skeleton_data.h"
#include "runtime/game_runtime.h"
#include "support/temp_folder.h"

namespace rgtest {
namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which then shows
// up as a failed parse or search in the caller.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anything reads it. Binary mode keeps the line ends as they are given.
    std::ofstream(file, std::ios::binary) << text;
}

// The order of the files is whatever the directory gives, so callers must not rely on it.
std::vector<std::filesystem::path> ShippedFiles(const char* folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ROPEGUARD_ASSETS_DIR) / folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    return files;
}

TEST(AssetPack, GivesBackWhatParsingGaveForEveryShippedClipAndSkeleton)
{
    std::string error;
    const auto clips = ShippedFiles("clips");
    const auto skeletons = ShippedFiles("skeletons");
    // An empty or wrong folder would let the loops below pass without checking anything, so a
    // minimum number of files is required first.
    ASSERT_GT(clips.size(), 20u);
    ASSERT_GE(skeletons.size(), 3u);
    for (const auto& file : clips) {
        const auto parsed = engine::ParseClip(ReadFile(file), error);
        ASSERT_TRUE(parsed) << file << ": " << error;
        const auto unpacked = engine::UnpackClip(engine::PackClip(*parsed));
        ASSERT_TRUE(unpacked) << file;
        // Compares the whole parsed data with what comes back after packing and unpacking, so a
        // field the pack drops or changes fails here, provided the type's comparison covers it.
        EXPECT_EQ(*unpacked, *parsed) << file;
    }
    for (const auto& file : skeletons) {
        const auto parsed = engine::ParseSkeleton(ReadFile(file), error);
        ASSERT_TRUE(parsed) << file << ": " << error;
        const auto unpacked = engine::UnpackSkeleton(engine::PackSkeleton(*parsed));
        ASSERT_TRUE(unpacked) << file;
        EXPECT_EQ(*unpacked, *parsed) << file;
        // Two skeletons without animations would also compare equal, so this makes sure there was
        // something to lose.
        EXPECT_FALSE(parsed->animations.empty()) << file;
    }
}

TEST(AssetPack, RefusesEveryTornOrChangedByteAndTornEntries)
{
    std::string error;
    const auto skeleton = engine::ParseSkeleton(ReadFile(ROPEGUARD_ASSETS_DIR "/skeletons/ninja.json"), error);
    const auto clip = engine::ParseClip(ReadFile(ROPEGUARD_ASSETS_DIR "/clips/SamuraiFall.json"), error);
    ASSERT_TRUE(skeleton && clip) << error;
    const std::string packedSkeleton = engine::PackSkeleton(*skeleton);
    const std::string packedClip = engine::PackClip(*clip);
    // An entry cut short anywhere gives nothing (and reads nothing past its end: the sanitizers watch).
    for (std::size_t size = 0; size < packedSkeleton.size(); ++size)
        ASSERT_FALSE(engine::UnpackSkeleton(std::string_view(packedSkeleton).substr(0, size))) << size;
    for (std::size_t size = 0; size < packedClip.size(); ++size)
        ASSERT_FALSE(engine::UnpackClip(std::string_view(packedClip).substr(0, size))) << size;
    // An entry is also refused when it is whole but of the other kind, so a mix-up of clips and
    // skeletons gives nothing rather than wrong data.
    EXPECT_FALSE(engine::UnpackSkeleton(packedClip));
    EXPECT_FALSE(engine::UnpackClip(packedSkeleton + "x"));

    engine::AssetPack::Writer writer;
    // The text is what the entry is checked against on lookup. It is not parsed here, so any words
    // will do.
    writer.Add("skeletons/ninja.json", "the ninja's text", packedSkeleton);
    writer.Add("clips/SamuraiFall.json", "the fall's text", packedClip);
    const std::string bytes = writer.Bytes();
    auto pack = engine::AssetPack::FromBytes(bytes, error);
    ASSERT_TRUE(pack) << error;
    using Kind = engine::AssetPack::Lookup::Kind;
    EXPECT_EQ(pack->Find("clips/SamuraiFall.json", "the fall's text").kind, Kind::Found);
    EXPECT_EQ(pack->Find("clips/SamuraiFall.json", "the fall's text").bytes, packedClip);
    // The path decides whether there is an entry at all, and the text whether it still applies: a
    // known path with edited text is Stale, an unknown path is Absent even with a known text.
    EXPECT_EQ(pack->Find("clips/SamuraiFall.json", "the fall's text, edited").kind, Kind::Stale);
    EXPECT_EQ(pack->Find("clips/Other.json", "the fall's text").kind, Kind::Absent);
    // Samples every seventh length, beginning with an empty pack. All of them must be refused,
    // wherever the cut falls.
    for (std::size_t size = 0; size < bytes.size(); size += 7)
        EXPECT_FALSE(engine::AssetPack::FromBytes(bytes.substr(0, size), error)) << size;
    // Flips one bit in every fifth byte, each time in a new copy, so that a single change is
    // tested at a time. The exclusive or with 0x20 cannot leave a byte as it was.
    for (std::size_t at = 0; at < bytes.size(); at += 5) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(engine::AssetPack::FromBytes(changed, error)) << at;
        // A refusal must also give a reason, since that text is what the log line about an unread
        // pack can show.
        EXPECT_FALSE(error.empty());
    }
}

// Resources over a folder of one clip, with a pack made by the test: what is loaded, and what is said.
class PackedResources : public testing::Test {
protected:
    PackedResources()
    {
        WriteFile(assets.Path() / "clips/Fall.json", kText);
        // Every log line is collected in `lines`, so the tests can compare exactly what was said
        // and also notice when nothing was.
        log.AddSink([this](std::string_view line) { lines.emplace_back(line); });
    }

    /// A pack holding `data` as the entry of clips/Fall.json made from `text`.
    static std::shared_ptr<const engine::AssetPack> PackOf(const std::string& text, const std::string& packed)
    {
        engine::AssetPack::Writer writer;
        writer.Add("clips/Fall.json", text, packed);
        std::string error;
        return std::make_shared<const engine::AssetPack>(*engine::AssetPack::FromBytes(writer.Bytes(), error));
    }

    // Packs a clip that has nothing but a length. The tests give it 7 while the JSON says 2.5, so
    // the length of a loaded clip tells which source it came from.
    static std::string PackedWithLength(double length)
    {
        engine::ClipData clip;
        clip.length = length;
        return engine::PackClip(clip);
    }

    static constexpr const char* kText = R"({"length": 2.5, "tracks": []})";
    TempFolder assets;
    // Members are built in the order they are declared, so the log and the folder must stay above
    // `resources`, which is constructed from both.
    engine::Log log{{}, false};
    engine::Resources resources{assets.Path(), log};
    std::vector<std::string> lines;
};

TEST_F(PackedResources, TakeTheEntryMadeFromTheVeryText)
{
    resources.UsePack(PackOf(kText, PackedWithLength(7)));  // not the text's length: shows where it came from
    const auto clip = resources.Clip("Fall");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length, 7);
    // Taking an entry from the pack is the normal case and must leave the log silent.
    EXPECT_TRUE(lines.empty());
}

TEST_F(PackedResources, ReadTheJsonWhenTheEntryIsStaleOrDamaged)
{
    struct Case {
        std::string madeFrom, packed, line;
    };
    // In the first case the entry is sound but made from another text. In the second the text
    // matches but the bytes do not unpack as a clip. Each must be told apart by its own log line.
    for (const Case& c :
         {Case{"an older text", PackedWithLength(7),
               "Asset pack: clips/Fall.json changed since the pack was made; its JSON is read instead"},
          Case{kText, "not a clip", "Asset pack: the entry of clips/Fall.json is damaged; its JSON is read instead"}}) {
        // New resources for each case, so that a clip loaded in the first cannot answer for the
        // second. The log is shared, which is why the lines are cleared.
        engine::Resources fresh{assets.Path(), log};
        lines.clear();
        fresh.UsePack(PackOf(c.madeFrom, c.packed));
        const auto clip = fresh.Clip("Fall");
        ASSERT_TRUE(clip) << c.line;
        // 2.5 is the length in the JSON; 7 would mean that the outdated entry had been used.
        EXPECT_EQ(clip->length, 2.5);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
}

TEST(AssetPackFile, MissingOrDamagedIsSaidOnceAndTheScreenStillLoads)
{
    TempFolder folder;
    const auto damaged = folder.Path() / "damaged.pack";
    // The pack itself is whole enough to be opened and read, but its contents fail the check sum,
    // which is the reason expected in the log.
    WriteFile(damaged, "RGPACK1\nnot a pack at all");
    // The first file is never written, so it stands for a missing pack. Each case pairs a file
    // with the reason that must appear in the log.
    for (const auto& [file, problem] : {std::pair{folder.Path() / "missing.pack", std::string("not found")},
                                        std::pair{damaged, std::string("damaged (its check sum does not match)")}}) {
        // A data folder for each case gives each its own log.txt, so a line from the first run
        // cannot be counted in the second.
        TempFolder data;
        {
            // The inner block ends the runtime before the log file is read, so its lines have been
            // written out by then.
            engine::HeadlessHost host;
            game::RunOptions options;
            options.assets = ROPEGUARD_ASSETS_DIR;
            options.dataDir = data.Path();
            options.echoLog = false;
            options.assetPack = file;
            game::GameRuntime runtime(options, host);
            // Boot must succeed in spite of the bad pack, because the clips and skeletons can
            // still be read from their JSON.
            ASSERT_TRUE(runtime.Engine().Boot("SampleScene")) << problem;
        }
        const std::string log = ReadFile(data.Path() / "log.txt");
        const std::string line = "Asset pack " + file.string() + " not read (" + problem +
                                 "): clips and skeletons are read from their JSON\n";
        const auto said = log.find(line);
        ASSERT_NE(said, std::string::npos) << log;
        // Searching again from just past the first match shows that the line was not written
        // twice, however many clips and skeletons the screen loaded.
        EXPECT_EQ(log.find(line, said + 1), std::string::npos) << log;
        EXPECT_NE(log.find("Screen loaded: SampleScene"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace rgtest
