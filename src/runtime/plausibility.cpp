// plausibility.cpp: each figure from the trace alone, each rule a comparison with one threshold.
#include "runtime/plausibility.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace game {

namespace {

// Reduces a trace of presses to a few figures, then names the first rule they break, if one is
// broken. FiguresOf takes medians and spreads through Quantile and finds the fullest frame bucket
// for reactions and gaps; BrokenRule sees only these figures and the header's thresholds. A figure
// with no data behind it stays 0, so the rules on shares and medians also ask for a least count.
double Quantile(std::vector<double> values, double q)
{
    if (values.empty()) return 0;
    // The rank is cut down, not interpolated: ten values at 0.75 give 6.75, so index 6.
    const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
    // This reorders the by-value copy, so the caller's values keep their order.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

}  // namespace

PressFigures FiguresOf(const PressTrace& trace, double step)
{
    PressFigures figures;
    figures.reactions = trace.reactions.size();
    if (!trace.reactions.empty()) {
        figures.medianReaction = Quantile(trace.reactions, 0.5);
        figures.reactionSpread = Quantile(trace.reactions, 0.75) - Quantile(trace.reactions, 0.25);
        std::map<long, std::size_t> byFrames;
        std::size_t most = 0;
        // Times are rounded to whole frames: at a step of 0.02, both 0.199 and 0.201 seconds land
        // in bucket 10.
        for (double r : trace.reactions) most = std::max(most, ++byFrames[std::lround(r / step)]);
        figures.sameFrameShare = static_cast<double>(most) / static_cast<double>(trace.reactions.size());
    }
    figures.offsets = trace.offsets.size();
    if (!trace.offsets.empty()) {
        std::vector<double> xs, ys;
        for (const auto& o : trace.offsets) {
            xs.push_back(o.x);
            ys.push_back(o.y);
        }
        const double mx = Quantile(xs, 0.5), my = Quantile(ys, 0.5);
        const auto near = std::count_if(trace.offsets.begin(), trace.offsets.end(), [&](const engine::Vec2& o) {
            return std::hypot(o.x - mx, o.y - my) <= kSamePoint;
        });
        figures.samePointShare = static_cast<double>(near) / static_cast<double>(trace.offsets.size());
    }
    std::map<long, std::size_t> byGap;
    std::size_t mostGaps = 0;
    for (std::size_t i = 1; i < trace.pressTimes.size(); ++i) {
        const double gap = trace.pressTimes[i] - trace.pressTimes[i - 1];
        // A long pause is left out of the count as well as the buckets, so it does not dilute the
        // share.
        if (gap > kLongestGapJudged) continue;
        ++figures.gaps;
        mostGaps = std::max(mostGaps, ++byGap[std::lround(gap / step)]);
    }
    if (figures.gaps > 0) figures.sameGapShare = static_cast<double>(mostGaps) / static_cast<double>(figures.gaps);
    // The presses are in time order: a window of one second slides over them.
    std::size_t first = 0;
    // The window is half-open: presses at 0, 0.5, 0.9 and 1.0 peak at 3, since the last pushes out
    // the first.
    for (std::size_t last = 0; last < trace.pressTimes.size(); ++last) {
        while (trace.pressTimes[last] - trace.pressTimes[first] >= 1.0) ++first;
        figures.mostPressesInASecond = std::max(figures.mostPressesInASecond, last - first + 1);
    }
    return figures;
}

std::optional<std::string> BrokenRule(const PressFigures& f)
{
    if (f.mostPressesInASecond > kMostPressesInASecond) return kRulePressRate;
    if (f.reactions >= 3 && f.medianReaction < kFastestMedianReaction) return kRuleFastReactions;
    // Either sign is enough. With 25 reactions, 9 in one bucket make 0.36 and break the limit,
    // while 8 make 0.32.
    if (f.reactions >= kLeastReactionsJudged &&
        (f.sameFrameShare > kMostSameFrameShare || f.reactionSpread < kLeastReactionSpread))
        return kRuleRegularReactions;
    if (f.gaps >= kLeastGapsJudged && f.sameGapShare > kMostSameGapShare) return kRuleRegularRhythm;
    if (f.offsets >= kLeastTapsJudged && f.samePointShare > kMostSamePointShare) return kRuleOnePoint;
    return std::nullopt;
}

}  // namespace game
