// level_curve_test.cpp: each of the game's 42 levels, one test case each: its definition loads and keeps
// the rules the shipped levels follow, the 350 ms simulated player wins it, and from level 30 on the
// 600 ms player does not win it with three stars every time. A few seeds each; the balancer
// (bench/levels/level_balance) measures the whole curve over 20.
#include <gtest/gtest.h>

#include <string>

#include "level_run.h"

namespace {

constexpr int kLevels = 42;
constexpr int kSeeds = 3;

class GameLevel : public testing::TestWithParam<int> {
protected:
    bench::LevelPlayer& Player() { return player; }

private:
    bench::LevelPlayer player{ROPEGUARD_ASSETS_DIR};
};

TEST_P(GameLevel, LoadsAndKeepsTheRulesOfAShippedLevel)
{
    std::string reason;
    const auto level = Player().Definition(GetParam(), reason);
    ASSERT_TRUE(level) << reason;
    EXPECT_GE(level->levelScore, 1);
    EXPECT_GE(level->speedDetails.MarkAt(1).score, 1) << "mark1 is used";
    // Used marks come first, in rising score, each with a pace; the last reaches the target.
    int previous = 0;
    bool ended = false;
    for (std::size_t k = 1; k <= game::SpeedDetails::kMarkCount; ++k) {
        const game::Mark& mark = level->speedDetails.MarkAt(k);
        if (mark.score == 0) {
            ended = true;
            continue;
        }
        EXPECT_FALSE(ended) << "mark" << k << " follows an empty mark";
        EXPECT_GT(mark.score, previous) << "mark" << k;
        EXPECT_GT(mark.gameSpeed, 0) << "mark" << k;
        previous = mark.score;
    }
    EXPECT_EQ(previous, level->levelScore) << "the last mark sets the pace up to the target";
    if (level->allowFriendlyNinjas) {
        EXPECT_GE(level->friendlyNinjasAppearanceChance, 1);
    }
    if (level->allowDoubleHitNinjas) {
        EXPECT_GE(level->doubleHitNinjasAppearanceChance, 1);
    }
    EXPECT_FALSE(level->allowFriendlyNinjas && level->allowDoubleHitNinjas)
        << "with friendly ninjas allowed no double-hit one would come";
}

TEST_P(GameLevel, IsWonAtHumanSpeed)
{
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const bench::LevelOutcome outcome = Player().Play(GetParam(), static_cast<std::uint64_t>(seed), 0.35);
        EXPECT_TRUE(outcome.won) << "the 350 ms player loses with seed " << seed;
    }
}

/// From level 30 on: the end needs skill.
class LateLevel : public GameLevel {};

TEST_P(LateLevel, IsNotWonWithThreeStarsEveryTimeByASlowHand)
{
    int threeStars = 0;
    for (int seed = 1; seed <= kSeeds; ++seed)
        threeStars += Player().Play(GetParam(), static_cast<std::uint64_t>(seed), 0.6).stars == 3;
    EXPECT_LT(threeStars, kSeeds) << "the 600 ms player takes three stars in every run";
}

std::string LevelName(const testing::TestParamInfo<int>& info)
{
    return "Level" + std::string(info.param < 10 ? "0" : "") + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Shipped, GameLevel, testing::Range(1, kLevels + 1), LevelName);
INSTANTIATE_TEST_SUITE_P(Shipped, LateLevel, testing::Range(30, kLevels + 1), LevelName);

}  // namespace
