// best_score_config.h: where the shared best-score document lives: the build's base address unless
// the command line gives another.
#pragma once

#include <string>

#include "platform/platform_config.h"

namespace platform {

struct BestScoreConfig {
    /// Base address of the best-score database, e.g. "http://127.0.0.1:8787".
    std::string BaseUrl = config::kBestScoreBaseUrl;

    /// The document: the base address (trailing '/' dropped) followed by "/BestScore.json".
    std::string DocumentUrl() const
    {
        std::string base = BaseUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base + "/BestScore.json";
    }
};

}  // namespace platform
