// platform_config.h: the configured identifiers of the outside services, fixed by the build.
#pragma once

namespace platform::config {

extern const char* const kProductName;
extern const char* const kLeaderboardId;
extern const char* const kAdApplicationId;
extern const char* const kAdInterstitialId;
extern const char* const kAdTestDeviceId;
/// Base address of the shared best-score database; "/BestScore.json" follows it.
extern const char* const kBestScoreBaseUrl;

}  // namespace platform::config
