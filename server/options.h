// options.h: the command line of ropeguard-scored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "score_service.h"

namespace scored {

struct Options {
    int port = 8787;
    std::string bind = "127.0.0.1";
    std::string db = "bestscore.db";
    /// A postgresql:// address; when set, the best score lives there instead of in `db`.
    std::string store;
    ServiceOptions service;
    /// Raises need the replay of a run that reaches them, played with the game's `assets`.
    bool verify = false;
    std::string assets;
    /// --web: a folder whose files are served beside the best score (the game's web build).
    std::string web;
    /// --access-log: the access log's file (stdout when empty), moved to FILE.1 past the bound.
    std::string accessLog;
    std::uint64_t accessLogBoundBytes = 64ull << 20;
    bool help = false;
};

/// The options, or nothing with `error` saying which argument is wrong. Strict: an unknown option,
/// a bad number or a certificate without its key is an error, never a guess.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace scored
