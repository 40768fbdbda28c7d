// command_line.cpp: strict parsing: an unknown option or a bad number is an error, never a guess.
#include "app/command_line.h"

#include <charconv>
#include <cstdlib>

#include "app/program_folders.h"
#include "runtime/replay.h"

namespace app {

// Turns the command's words into Options in one pass, then refuses combinations that do not go
// together. Options that take a value pull it through the lambdas value, number or real, which
// fill error and report failure, so a failing branch mostly just returns nullopt.
// SimulatedPlayerOf and RunOptionsOf later translate the finished Options for the game and can
// count on the checks made here, such as bot and human not both being set.
const char* const kUsage =
    "usage: ropeguard [--data-dir DIR] [--screen NAME] [--seed N] [--signed-out] [--bestscore-url URL]\n"
    "                 [--games-dir DIR] [--seconds S] [--screenshot FILE] [--bot MS | --bot-careless MS]\n"
    "                 [--human MS] [--keys] [--replay FILE] [--assets DIR] [--speed X]\n"
    "       ropeguard --headless [--seed N] [--fps 60] [--data-dir DIR] [--screen NAME] [--script FILE]\n"
    "                 [--seconds S] [--until-screen NAME] [--screenshot FILE] [--bot MS | --bot-careless MS]\n"
    "                 [--human MS] [--keys] [--signed-out] [--bestscore-url URL] [--games-dir DIR]\n"
    "                 [--replay FILE] [--assets DIR] [--state-hash]\n"
    "       ropeguard settings [--data-dir DIR] list | get KEY | set-int KEY N | set-string KEY TEXT | delete KEY\n";

namespace {

// from_chars takes no leading space or plus sign, and ptr must reach the end, so "12x" fails with
// ptr at the x. A number too large for T fails through ec, as does a minus sign when T is
// unsigned, as it is for --seed.
template <class T>
bool ParseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// strtod stops at the first character it can't use: "1.5s" leaves end on the s and fails. An empty
// text would pass that test, since end and the text's end are then the same place, so it is
// refused separately.
bool ParseDouble(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv, std::string& error)
{
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool settingsTool = !args.empty() && args[0] == "settings";
    for (std::size_t i = settingsTool ? 1 : 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            // Moving i on keeps the loop from reading the value as an option. The next word is
            // taken whatever it looks like: in "--screen --keys" the screen is named --keys.
            return args[++i];
        };
        auto number = [&](auto& target) {
            const auto text = value();
            if (!text) return false;
            if (!ParseNumber(*text, target)) {
                error = arg + ": not a whole number: " + *text;
                return false;
            }
            return true;
        };
        auto real = [&](auto& target) {
            const auto text = value();
            double parsed = 0;
            if (!text) return false;
            if (!ParseDouble(*text, parsed) || parsed < 0) {
                error = arg + ": not a number of seconds: " + *text;
                return false;
            }
            target = parsed;
            return true;
        };
        if (arg == "--data-dir") {
            // The test is whether a word followed, not what it holds: an empty argument is
            // accepted as an empty folder name.
            if (!(options.dataDir = value())) return std::nullopt;
        } else if (settingsTool) {
            // Reached before the other options are compared, so the tool's words are kept as they
            // come, dashes included. "settings --data-dir d get k" leaves get and k here, with d
            // in dataDir.
            options.settingsCommand.push_back(arg);
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--signed-out") {
            options.signedOut = true;
        } else if (arg == "--seed") {
            if (!number(options.seed)) return std::nullopt;
        } else if (arg == "--fps") {
            if (!real(options.fps)) return std::nullopt;
            // real lets 0 through, which --seconds accepts but a frame rate can't.
            if (options.fps <= 0) {
                error = "--fps must be above 0";
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            double seconds = 0;
            if (!real(seconds)) return std::nullopt;
            options.seconds = seconds;
        } else if (arg == "--speed") {
            // strtod also reads "nan", and an ordering comparison with it is false. The range
            // below is therefore written as a negated condition, which refuses it; 0.5 and 21 are
            // refused as well, 1 and 20 accepted.
            const auto text = value();
            if (!text) return std::nullopt;
            // Never slower than the wall clock: a slowed battle would be an easier one.
            if (!ParseDouble(*text, options.speed) || !(options.speed >= 1 && options.speed <= kMostSpeed)) {
                error = "--speed: not a number from 1 to " + std::to_string(kMostSpeed) + ": " + *text;
                return std::nullopt;
            }
        } else if (arg == "--bot" || arg == "--bot-careless") {
            int ms = 0;
            if (!number(ms)) return std::nullopt;
            // Both forms write both fields, so the last one given wins: "--bot 200 --bot-careless
            // 300" ends as 300 and careless.
            options.botMilliseconds = ms;
            options.botCareless = arg == "--bot-careless";
        } else if (arg == "--human") {
            int ms = 0;
            if (!number(ms)) return std::nullopt;
            options.humanMilliseconds = ms;
        } else if (arg == "--keys") {
            options.simulatedKeys = true;
        } else if (arg == "--assets") {
            if (!(options.assetsDir = value())) return std::nullopt;
        } else if (arg == "--screen") {
            if (!(options.screen = value())) return std::nullopt;
        } else if (arg == "--script") {
            if (!(options.script = value())) return std::nullopt;
        } else if (arg == "--replay") {
            if (!(options.replay = value())) return std::nullopt;
        } else if (arg == "--until-screen") {
            if (!(options.untilScreen = value())) return std::nullopt;
        } else if (arg == "--state-hash") {
            options.stateHash = true;
        } else if (arg == "--screenshot") {
            if (!(options.screenshot = value())) return std::nullopt;
        } else if (arg == "--games-dir") {
            if (!(options.gamesDir = value())) return std::nullopt;
        } else if (arg == "--bestscore-url") {
            if (!(options.bestScoreUrl = value())) return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Checked before "settings" is put at the front, after which the list could not be empty. An
    // empty list in the result thus means the command is not the settings tool.
    if (settingsTool && options.settingsCommand.empty()) {
        error = "settings needs a command";
        return std::nullopt;
    }
    if (settingsTool) options.settingsCommand.insert(options.settingsCommand.begin(), "settings");
    if (options.stateHash && !options.headless) {
        error = "--state-hash is for a headless run";
        return std::nullopt;
    }
    if (options.headless && options.speed != 1) {
        error = "--speed is for a window: a headless run goes as fast as it can";
        return std::nullopt;
    }
    // An optional counts as given even when it holds 0, so --bot 0 is refused here too.
    if (options.replay && (options.botMilliseconds || options.humanMilliseconds || options.script || options.screen)) {
        error = "--replay plays its own battle and input: it takes no --bot, --human, --script or --screen";
        return std::nullopt;
    }
    if (options.botMilliseconds && options.humanMilliseconds) {
        error = "--bot and --human are two players: choose one";
        return std::nullopt;
    }
    // With --replay this refuses --keys as well, because the check above leaves neither player
    // set.
    if (options.simulatedKeys && !options.botMilliseconds && !options.humanMilliseconds) {
        error = "--keys is how --bot or --human plays";
        return std::nullopt;
    }
    return options;
}

std::optional<game::SimulatedPlayer> SimulatedPlayerOf(const Options& options)
{
    const auto hands = options.simulatedKeys ? game::PlayerHands::Keys : game::PlayerHands::Taps;
    // Dividing by 1000.0 keeps the fraction: 250 becomes 0.25, where whole-number division would
    // give 0.
    if (options.humanMilliseconds)
        return game::SimulatedPlayer::Person(*options.humanMilliseconds / 1000.0, options.seed, hands);
    if (options.botMilliseconds)
        return game::SimulatedPlayer(*options.botMilliseconds / 1000.0, options.botCareless, hands);
    return std::nullopt;
}

game::RunOptions RunOptionsOf(const Options& options, const std::filesystem::path& assets,
                              const std::filesystem::path& dataDir)
{
    game::RunOptions run;
    run.assets = assets;
    run.dataDir = dataDir;
    run.seed = options.seed;
    run.signedOut = options.signedOut;
    run.bestScoreUrl = options.bestScoreUrl;
    if (options.botMilliseconds) run.player = game::kSimulatedPlayer;  // its replays say so
    // Without the option, gamesDir keeps whatever value RunOptions starts with.
    if (options.gamesDir) run.gamesDir = *options.gamesDir;
#ifdef ROPEGUARD_ASSET_PACK
    // The build puts the pack of its own assets beside the game; other assets go without it.
    if (!options.assetsDir && !std::getenv("ROPEGUARD_ASSETS"))
        if (const auto folder = ExecutableFolder()) run.assetPack = *folder / "assets.pack";
#endif
    return run;
}

}  // namespace app
