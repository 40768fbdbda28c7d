// log.h: the game's log: plain text lines with no levels, to stdout and log.txt in the data folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    /// Lines go to stdout when echo is on, and to `file` when it is not empty.
    explicit Log(const std::filesystem::path& file = {}, bool echo = true);

    void Line(std::string_view text);

    /// Adds a listener that sees every line (tests, the in-game console); lives as long as the log.
    void AddSink(std::function<void(std::string_view)> sink);

private:
    std::ofstream file;
    bool echo;
    std::vector<std::function<void(std::string_view)>> sinks;
};

}  // namespace engine
