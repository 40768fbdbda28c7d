// replay_header_test.cpp: a replay packed into its header comes back whole; a header that is too
// long, not base64, not zlib, cut short or a bomb is refused before it costs memory.
#include <gtest/gtest.h>

#include <string>

#include "platform/replay_header.h"

namespace {

TEST(ReplayHeader, PacksAndUnpacksAReplaysText)
{
    std::string text;
    for (int i = 0; i < 300; ++i) text += "[" + std::to_string(i * 37) + ",\"down\",0,585.9898681640625,425.98986]";
    const auto packed = platform::PackReplayHeader(text);
    ASSERT_TRUE(packed);
    EXPECT_LE(packed->size(), platform::kMaxReplayHeaderBytes);
    std::string error;
    EXPECT_EQ(platform::UnpackReplayHeader(*packed, 1 << 20, error), text) << error;
}

TEST(ReplayHeader, IsStandardBase64OfAZlibStream)
{
    // Both ends of every padding: what other base64 and zlib implementations write and read.
    EXPECT_EQ(platform::PackReplayHeader("120"), "eNozNDIAAAEqAJQ=");
    EXPECT_EQ(platform::PackReplayHeader("ropeguard"), "eNoryi9ITS9NLEoBABMzA8o=");
    std::string error;
    EXPECT_EQ(platform::UnpackReplayHeader("eJxLTEoGAAJNASc=", 64, error), "abc") << error;
}

struct Refused {
    const char* name;
    std::string value;
    const char* reason;
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

class ReplayHeaderRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ReplayHeaderRefuses, WithItsReason)
{
    std::string error;
    EXPECT_FALSE(platform::UnpackReplayHeader(GetParam().value, 64 * 1024, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

std::string Bomb()
{
    return *platform::PackReplayHeader(std::string(1 << 20, 'a'));  // a megabyte of one letter packs small
}

std::string Truncated()
{
    std::string packed = *platform::PackReplayHeader(std::string(2000, 'x') + "the end");
    packed.resize(packed.size() / 2 / 4 * 4);
    return packed;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ReplayHeaderRefuses,
    testing::Values(Refused{"TooLong", std::string(platform::kMaxReplayHeaderBytes + 4, 'A'), "longer"},
                    Refused{"NotBase64", "not base64!", "not base64"}, Refused{"Empty", "", "not base64"},
                    Refused{"NotZlib", "AAAAAAAA", "zlib"}, Refused{"CutShort", Truncated(), "zlib"},
                    Refused{"Bomb", Bomb(), "more than"}),
    [](const testing::TestParamInfo<Refused>& tested) { return std::string(tested.param.name); });

}  // namespace
