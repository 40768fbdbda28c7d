// whole_file.h: a file read whole into memory with plain reads, for the files a start reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The file's bytes, or nothing when it cannot be opened. A read that fails partway (a folder) ends
/// the bytes there, as a stream would. No stream: with its buffer and locale, a stream cost several
/// times the read itself, and a start reads some thirty files.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine
