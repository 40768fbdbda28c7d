// mutated_assets_test.cpp: every field of every shipped clip and skeleton, given a value of another
// kind, makes its reader refuse the file with a reason: none is read silently as a default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clip.h"
#include "engine/skeleton_data.h"
#include "support/json_mutations.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Ties an asset folder to the parser for its files. `read` puts the reason for a refusal into its
// second argument.
struct Reader {
    const char* folder;
    std::function<bool(const std::string&, std::string&)> read;  // true when read
};

class MutatedAssets : public testing::TestWithParam<Reader> {};

TEST_P(MutatedAssets, AreRefusedWithAReasonWhateverFieldIsOfAnotherKind)
{
    std::vector<std::string> silent;
    int mutations = 0;
    // Every entry of the folder is parsed as JSON, so a stray file of another kind there makes
    // json::parse throw and fails the test.
    for (const auto& entry : fs::directory_iterator(fs::path(ROPEGUARD_ASSETS_DIR) / GetParam().folder)) {
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        const json original = json::parse(text.str());
        std::string error;
        // The untouched file has to be read first: if it were refused already, the refusals below
        // would prove nothing about the changed field.
        ASSERT_TRUE(GetParam().read(text.str(), error)) << entry.path() << ": " << error;
        for (const auto& place : rgtest::Places(original, 3)) {
            // A fresh copy each time, so that each variant differs from the shipped file in one
            // place only.
            json mutated = original;
            mutated[place] = rgtest::OfAnotherKind(mutated[place]);
            ++mutations;
            // Without this, a reason left by the previous variant would pass for one given to this
            // variant.
            error.clear();
            // Two outcomes count as silent: the file was accepted, or it was refused with no
            // reason given.
            if (GetParam().read(mutated.dump(), error) || error.empty())
                silent.push_back(entry.path().filename().string() + " " + place.to_string());
        }
    }
    // Guards against an empty pass: with no files, or no places found in them, `silent` would be
    // empty as well.
    EXPECT_GT(mutations, 100);
    // Lists at most 20 places; the min keeps the range inside the vector when there are fewer.
    EXPECT_TRUE(silent.empty()) << silent.size() << " of " << mutations << " read silently, the first "
                                << testing::PrintToString(
                                       std::vector(silent.begin(),
                                                   silent.begin() + std::min<std::ptrdiff_t>(std::ssize(silent), 20)));
}

INSTANTIATE_TEST_SUITE_P(Shipped, MutatedAssets,
                         testing::Values(Reader{"clips",
                                                [](const std::string& text, std::string& error) {
                                                    // Only whether the result is null matters here; the
                                                    // parsed clip is dropped at once.
                                                    return engine::ParseClip(text, error) != nullptr;
                                                }},
                                         Reader{"skeletons",
                                                [](const std::string& text, std::string& error) {
                                                    return engine::ParseSkeleton(text, error) != nullptr;
                                                }}),
                         [](const testing::TestParamInfo<Reader>& tested) { return std::string(tested.param.folder); });

}  // namespace
