// balance_curve.h: the balancer's figures (wins and stars per level and reaction time), the reaction
// time at which a level or a chapter falls to half its runs won, and the curve the levels must keep.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "level_run.h"

namespace bench {

inline constexpr int kLevels = 42;
/// From a sharp player to a finger too slow for any ninja: a strike lands 0.8 s after the leap
/// begins, so 700 ms still reaches one and the last column shows where nothing can be caught.
inline constexpr double kReactions[] = {0.25, 0.35, 0.45, 0.5, 0.6, 0.7, 0.8};
inline constexpr std::size_t kReactionCount = sizeof kReactions / sizeof kReactions[0];
/// The columns the curve names.
inline constexpr std::size_t k350 = 1, k600 = 4;

struct Chapter {
    int number = 0, first = 0, last = 0;
};
/// The chapters of "Levels/chapters.json" (the level select shows them), in order; empty, with
/// `problem` saying why, when the text is not a list of chapters that follow one another from level 1.
std::vector<Chapter> ReadChapters(const std::string& text, std::string& problem);

/// How far, in seconds, a chapter's 50% reaction time may rise above the chapter before it.
inline constexpr double kChapterRiseAllowed = 0.02;

struct Cell {
    int runs = 0, wins = 0, stars = 0, threeStars = 0;
    void Add(const LevelOutcome& outcome)
    {
        ++runs;
        wins += outcome.won;
        stars += outcome.stars;
        threeStars += outcome.stars == 3;
    }
    double WinRate() const { return runs ? static_cast<double>(wins) / runs : 0; }
    /// Over the won runs; 0 when none was won.
    double MeanStars() const { return wins ? static_cast<double>(stars) / wins : 0; }
    double ThreeStarRate() const { return runs ? static_cast<double>(threeStars) / runs : 0; }
};

struct LevelRow {
    int level = 0, target = 0;
    std::array<Cell, kReactionCount> cells{};
};

/// Where a win-rate curve falls to 50%: `seconds` interpolated between the two reaction times around
/// the fall; `below` when even the quickest column wins less than half, `above` when the slowest still
/// wins half or more (then `seconds` is that end of the table).
struct R50Value {
    double seconds = 0;
    bool below = false, above = false;
};

/// The curve given by one win rate per column of kReactions.
R50Value R50(const std::array<double, kReactionCount>& winRates);
R50Value R50(const LevelRow& row);
/// Of the chapter's mean win rate per column; nothing when the rows do not hold the whole chapter.
std::optional<R50Value> ChapterR50(const std::vector<LevelRow>& rows, const Chapter& chapter);
std::string FormatR50(const R50Value& value);

/// One line per level and reaction time: level,target,reaction_ms,runs,win_rate,mean_stars,three_star_rate.
void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows);

/// What the rows break of the curve, one line each; empty when it holds. Only the levels and chapters
/// the rows hold are judged.
std::vector<std::string> CurveProblems(const std::vector<LevelRow>& rows, const std::vector<Chapter>& chapters);

}  // namespace bench
