// plausibility.h: whether a person's hand could have made a battle's presses. The game's own
// simulated player answers every leap after the same time and taps the very middle of every ninja;
// a person's answers spread, and so do the points a finger lands on. docs/plausibility.md gives the
// rules and how their thresholds were measured.
#pragma once

#include <optional>
#include <string>

#include "runtime/press_trace.h"

namespace game {

/// What the rules look at, worked out from a trace.
struct PressFigures {
    std::size_t reactions = 0;
    /// Seconds; 0 without reactions.
    double medianReaction = 0;
    /// The largest share of reactions that took the same number of frames.
    double sameFrameShare = 0;
    /// The middle half of the reactions spans this many seconds (the interquartile range).
    double reactionSpread = 0;
    /// Intervals between one press and the next, up to `kLongestGapJudged`; the largest share of them
    /// that took the same number of frames.
    std::size_t gaps = 0;
    double sameGapShare = 0;
    std::size_t offsets = 0;
    /// The share of taps within `kSamePoint` of the taps' median point.
    double samePointShare = 0;
    /// The most presses within any one second of play.
    std::size_t mostPressesInASecond = 0;
};

/// Reactions no person's median comes under (seconds).
inline constexpr double kFastestMedianReaction = 0.17;
/// The reactions needed before their regularity is judged, and the rules on it.
inline constexpr std::size_t kLeastReactionsJudged = 25;
inline constexpr double kMostSameFrameShare = 0.35;
inline constexpr double kLeastReactionSpread = 0.025;
/// The intervals between presses judged (seconds, a pause or a lull is longer), how many are needed,
/// and the share of them a person never keeps to the frame.
inline constexpr double kLongestGapJudged = 2.0;
inline constexpr std::size_t kLeastGapsJudged = 20;
inline constexpr double kMostSameGapShare = 0.3;
/// The taps needed before their spread is judged; "one point" is within this distance (halves of a
/// hit box); the share of taps on one point no finger reaches.
inline constexpr std::size_t kLeastTapsJudged = 8;
inline constexpr double kSamePoint = 0.05;
inline constexpr double kMostSamePointShare = 0.5;
/// Presses in one second no hand makes.
inline constexpr std::size_t kMostPressesInASecond = 15;

/// The rules' names, as a refusal gives them.
inline constexpr const char* kRuleFastReactions = "reactions faster than a person's";
inline constexpr const char* kRuleRegularReactions = "reaction times too regular";
inline constexpr const char* kRuleRegularRhythm = "presses in too regular a rhythm";
inline constexpr const char* kRuleOnePoint = "taps all on one point of the ninjas";
inline constexpr const char* kRulePressRate = "presses faster than a hand";

/// `step`: the battle's seconds a frame.
PressFigures FiguresOf(const PressTrace& trace, double step);
/// The first rule the presses break; nothing when a person could have made them.
std::optional<std::string> BrokenRule(const PressFigures& figures);

}  // namespace game
