// log.cpp: writes each line at once, so a crash keeps everything logged before it.
#include "engine/log.h"

#include <cstdio>

namespace engine {

Log::Log(const std::filesystem::path& path, bool echo) : echo(echo)
{
    if (!path.empty()) file.open(path, std::ios::app);
}

void Log::Line(std::string_view text)
{
    if (echo) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (file) {
        file << text << '\n';
        file.flush();
    }
    for (auto& sink : sinks) sink(text);
}

void Log::AddSink(std::function<void(std::string_view)> sink) { sinks.push_back(std::move(sink)); }

}  // namespace engine
