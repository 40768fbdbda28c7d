// options.cpp: parses the service's options; numbers are whole and within their ranges.
#include "options.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "cross_origin.h"

namespace scored {

const char* const kUsage =
    "usage: ropeguard-scored [--port 8787] [--bind 127.0.0.1] [--db FILE] [--max-score N] [--put-rate N]\n"
    "                        [--store postgresql://USER@HOST:PORT/DB] [--cert FILE --key FILE]\n"
    "                        [--verify --assets DIR] [--web DIR] [--allow-origin ORIGIN]...\n"
    "                        [--access-log FILE [--access-log-max-mb 64]]\n"
    "  --port N        TCP port, 0 picks a free one (default 8787)\n"
    "  --bind ADDR     address to listen on (default 127.0.0.1)\n"
    "  --db FILE       SQLite file holding the best score (default ./bestscore.db)\n"
    "  --store URL     a PostgreSQL database holding the best score instead of the SQLite file;\n"
    "                  any number of services may share it\n"
    "  --max-score N   largest score a PUT may carry (default 1000000, at most 2147483647)\n"
    "  --put-rate N    PUTs per client address per minute, 0 = no limit (default 30)\n"
    "  --cert/--key    PEM certificate and private key: serve HTTPS instead of HTTP\n"
    "  --verify        accept a raise only with the replay of a run that reaches it (X-Ropeguard-Replay),\n"
    "                  played with the game's assets from --assets DIR\n"
    "  --web DIR       serve the files of DIR (the game's web build) beside the best score\n"
    "  --allow-origin ORIGIN  let pages of ORIGIN (https://host[:port], or *) call the service\n"
    "                  from a browser (CORS); repeat it for more origins\n"
    "  --access-log FILE  the access log in FILE instead of stdout; SIGHUP reopens it (log rotation)\n"
    "  --access-log-max-mb N  past N MiB the log moves to FILE.1 and starts again (default 64;\n"
    "                  0 = no bound, when a log rotation keeps it)\n";

namespace {

bool ParseWhole(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--verify") {
            options.verify = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg.starts_with("--") ? arg + " needs a value" : "unexpected argument " + arg;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        auto whole = [&](std::int64_t low, std::int64_t high, auto& target) {
            std::int64_t parsed = 0;
            if (!ParseWhole(value, low, high, parsed)) {
                error = arg + ": not a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ": " + value;
                return false;
            }
            target = static_cast<std::remove_reference_t<decltype(target)>>(parsed);
            return true;
        };
        bool ok = true;
        if (arg == "--port")
            ok = whole(0, 65535, options.port);
        else if (arg == "--bind")
            options.bind = value;
        else if (arg == "--db")
            options.db = value;
        else if (arg == "--store") {
            if (!value.starts_with("postgresql://") && !value.starts_with("postgres://")) {
                error = "--store takes a postgresql:// address (a SQLite file is --db)";
                return std::nullopt;
            }
            options.store = value;
        } else if (arg == "--max-score")
            ok = whole(0, std::numeric_limits<std::int32_t>::max(), options.service.maxScore);
        else if (arg == "--put-rate")
            ok = whole(0, 1'000'000, options.service.putRate);
        else if (arg == "--cert")
            options.service.certFile = value;
        else if (arg == "--key")
            options.service.keyFile = value;
        else if (arg == "--assets")
            options.assets = value;
        else if (arg == "--web")
            options.web = value;
        else if (arg == "--access-log")
            options.accessLog = value;
        else if (arg == "--access-log-max-mb") {
            std::int64_t mebibytes = 0;
            ok = whole(0, 1'000'000, mebibytes);
            options.accessLogBoundBytes = static_cast<std::uint64_t>(mebibytes) << 20;
        } else if (arg == "--allow-origin") {
            const auto origin = NormalOrigin(value);
            if (!origin) {
                error = "--allow-origin takes an origin such as https://example.org:8443 (or *): " + value;
                return std::nullopt;
            }
            options.service.allowedOrigins.push_back(*origin);
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (!ok) return std::nullopt;
    }
    if (options.service.certFile.empty() != options.service.keyFile.empty()) {
        error = "--cert and --key go together";
        return std::nullopt;
    }
    if (options.verify && options.assets.empty()) {
        error = "--verify needs --assets DIR: the game's assets, to play the replays with";
        return std::nullopt;
    }
    if (options.bind.empty() || options.db.empty()) {
        error = "--bind and --db need a non-empty value";
        return std::nullopt;
    }
    return options;
}

}  // namespace scored
