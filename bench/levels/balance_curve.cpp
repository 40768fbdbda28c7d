// balance_curve.cpp: the 50% reaction time by linear interpolation, the CSV and the curve's rules.
#include "balance_curve.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace bench {

namespace {

// Rounds to a whole percent, so 0.896 prints as 90% although it is under a 90% goal.
std::string Percent(double rate)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", rate * 100);
    return text;
}

// Returns the first row with this level, or null. The pointer leads into `rows` and is good only
// while that vector is unchanged.
const LevelRow* Find(const std::vector<LevelRow>& rows, int level)
{
    for (const LevelRow& row : rows)
        if (row.level == level) return &row;
    return nullptr;
}

}  // namespace

std::vector<Chapter> ReadChapters(const std::string& text, std::string& problem)
{
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so it ends in the same message as a wrong structure.
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    std::vector<Chapter> chapters;
    if (!file.is_object() || !file.contains("chapters") || !file["chapters"].is_array()) {
        problem = "not an object with a \"chapters\" list";
        return {};
    }
    // The level at which the coming chapter must begin. After a chapter 1-8 it is 9, so a gap, an
    // overlap or a wrong order is refused.
    int next = 1;
    for (const nlohmann::json& entry : file["chapters"]) {
        // The order of the tests matters: presence and type are checked before get<int>, which
        // would throw on a string, for example.
        if (!entry.is_object() || !entry.contains("first") || !entry.contains("last") ||
            !entry["first"].is_number_integer() || !entry["last"].is_number_integer() ||
            entry["first"].get<int>() != next || entry["last"].get<int>() < next) {
            // One bad entry discards the chapters already read, so a caller never gets part of a
            // list. The number in the message counts from 1.
            problem = "chapter " + std::to_string(chapters.size() + 1) + " does not begin at level " +
                      std::to_string(next) + " with a first and a last level";
            return {};
        }
        chapters.push_back({static_cast<int>(chapters.size()) + 1, next, entry["last"].get<int>()});
        next = chapters.back().last + 1;
    }
    return chapters;
}

R50Value R50(const std::array<double, kReactionCount>& winRates)
{
    // Exactly one half still counts as won, here and in the loop, so only a rate under 0.5 is a
    // fall.
    if (winRates[0] < 0.5) return {kReactions[0], true, false};
    for (std::size_t i = 0; i + 1 < kReactionCount; ++i) {
        const double a = winRates[i], b = winRates[i + 1];
        if (b >= 0.5) continue;
        // The first fall below one half, going from the quick player to the slow.
        const double t = (a - 0.5) / (a - b);
        return {kReactions[i] + t * (kReactions[i + 1] - kReactions[i]), false, false};
    }
    return {kReactions[kReactionCount - 1], false, true};
}

// A cell without runs has a win rate of 0, so it counts as lost.
R50Value R50(const LevelRow& row)
{
    std::array<double, kReactionCount> rates{};
    for (std::size_t i = 0; i < kReactionCount; ++i) rates[i] = row.cells[i].WinRate();
    return R50(rates);
}

std::optional<R50Value> ChapterR50(const std::vector<LevelRow>& rows, const Chapter& chapter)
{
    std::array<double, kReactionCount> rates{};
    for (int level = chapter.first; level <= chapter.last; ++level) {
        const LevelRow* row = Find(rows, level);
        // A mean over part of a chapter could not be compared with that of a whole one, so one
        // missing level gives no value at all.
        if (!row) return std::nullopt;
        for (std::size_t i = 0; i < kReactionCount; ++i) rates[i] += row->cells[i].WinRate();
    }
    // Each level weighs the same, however many runs it had. ReadChapters ensures last >= first, so
    // the divisor is at least 1.
    for (double& rate : rates) rate /= chapter.last - chapter.first + 1;
    return R50(rates);
}

std::string FormatR50(const R50Value& value)
{
    // 0.42 gives "420 ms"; the ends of the table give "below 250 ms" and "above 700 ms".
    char text[32];
    std::snprintf(text, sizeof text, "%s%.0f ms",
                  value.below   ? "below "
                  : value.above ? "above "
                                : "",
                  value.seconds * 1000);
    return text;
}

void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows)
{
    out << "level,target,reaction_ms,runs,win_rate,mean_stars,three_star_rate\n";
    for (const LevelRow& row : rows)
        for (std::size_t i = 0; i < kReactionCount; ++i) {
            const Cell& cell = row.cells[i];
            char line[128];
            std::snprintf(line, sizeof line, "%d,%d,%.0f,%d,%.3f,%.3f,%.3f\n", row.level, row.target,
                          kReactions[i] * 1000, cell.runs, cell.WinRate(), cell.MeanStars(), cell.ThreeStarRate());
            out << line;
        }
}

std::vector<std::string> CurveProblems(const std::vector<LevelRow>& rows, const std::vector<Chapter>& chapters)
{
    std::vector<std::string> problems;
    auto level = [](const LevelRow& row) { return "level " + std::to_string(row.level) + ": "; };
    // Both counters cover the rows from level 30 on and are judged together after the loop.
    int lateLevels = 0, lateWithoutAllThreeStars = 0;
    for (const LevelRow& row : rows) {
        // Each level can be won at human speed.
        if (row.cells[k350].WinRate() < 0.9)
            problems.push_back(level(row) + "the 350 ms player wins " + Percent(row.cells[k350].WinRate()) +
                               " (goal: at least 90%)");
        // A beginner gets in.
        if (row.level <= 10 && row.cells[k600].WinRate() < 0.8)
            problems.push_back(level(row) + "the 600 ms player wins " + Percent(row.cells[k600].WinRate()) +
                               " (goal: at least 80%)");
        // The end needs skill.
        if (row.level >= 30) {
            // Winning exactly half still passes.
            if (row.cells[k600].WinRate() > 0.5)
                problems.push_back(level(row) + "the 600 ms player wins " + Percent(row.cells[k600].WinRate()) +
                                   " (goal: at most 50%)");
            ++lateLevels;
            // Adds 1 when at least one run fell short of three stars, lost runs included.
            lateWithoutAllThreeStars += row.cells[k350].threeStars < row.cells[k350].runs;
        }
    }
    // "Most" means more than half: of 12 late levels, 6 fail (6 * 2 <= 12) and 7 pass. Without any
    // late level the rule is not judged.
    if (lateLevels > 0 && lateWithoutAllThreeStars * 2 <= lateLevels)
        problems.push_back("from level 30: the 350 ms player misses three stars in some run on " +
                           std::to_string(lateWithoutAllThreeStars) + " of " + std::to_string(lateLevels) +
                           " levels (goal: most)");
    // Difficulty never drops back from one chapter to the next.
    for (std::size_t c = 1; c < chapters.size(); ++c) {
        // A higher 50% time means that slower players still win, so a rise is a drop in
        // difficulty. After a chapter at 480 ms, one at 495 ms passes and one at 505 ms is
        // reported. A pair is skipped when either chapter is not wholly in the rows.
        const auto before = ChapterR50(rows, chapters[c - 1]), after = ChapterR50(rows, chapters[c]);
        if (before && after && after->seconds > before->seconds + kChapterRiseAllowed)
            problems.push_back("chapter " + std::to_string(chapters[c].number) + " falls to 50% at " +
                               FormatR50(*after) + ", above chapter " + std::to_string(chapters[c - 1].number) + "'s " +
                               FormatR50(*before) + " (goal: at most " +
                               std::to_string(static_cast<int>(kChapterRiseAllowed * 1000 + 0.5)) + " ms above)");
    }
    return problems;
}

}  // namespace bench
