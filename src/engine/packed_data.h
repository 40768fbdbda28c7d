// packed_data.h: clip and skeleton data in the compact binary form the asset pack holds, written at
// build time from what parsing the JSON gave and read back at start without a JSON parse, bit for bit.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct ClipData;
struct SkeletonData;

/// `clip` as bytes for the pack.
std::string PackClip(const ClipData& clip);
/// The clip `PackClip` wrote, or null when `bytes` are not a whole, consistent one.
std::shared_ptr<const ClipData> UnpackClip(std::string_view bytes);

/// `skeleton` as bytes for the pack.
std::string PackSkeleton(const SkeletonData& skeleton);
/// The skeleton `PackSkeleton` wrote, or null when `bytes` are not a whole, consistent one (an index
/// out of its list, a count past the end).
std::shared_ptr<const SkeletonData> UnpackSkeleton(std::string_view bytes);

}  // namespace engine
