// platform_config.cpp: the build's values (CMake cache variables ROPEGUARD_*).
#include "platform/platform_config.h"

namespace platform::config {

const char* const kProductName = ROPEGUARD_PRODUCT_NAME;
const char* const kLeaderboardId = ROPEGUARD_LEADERBOARD_ID;
const char* const kAdApplicationId = ROPEGUARD_AD_APP_ID;
const char* const kAdInterstitialId = ROPEGUARD_AD_INTERSTITIAL_ID;
const char* const kAdTestDeviceId = ROPEGUARD_AD_TEST_DEVICE_ID;
const char* const kBestScoreBaseUrl = ROPEGUARD_BESTSCORE_URL;

}  // namespace platform::config
