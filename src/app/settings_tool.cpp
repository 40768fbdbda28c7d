// settings_tool.cpp: list, get, set-int, set-string and delete on the settings store.
#include "app/settings_tool.h"

#include <charconv>
#include <cstdint>
#include <iostream>

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace app {

namespace {

// Runs one command against the settings database in the data folder and returns the exit code: 0
// when done, 1 for a key that get cannot find, 2 for wrong usage. RunSettingsTool matches the verb
// together with its word count, and whatever matches nothing ends in Usage. Quoted serves list
// alone, keeping each entry on one line: a line break prints as \n and a backslash is doubled.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

int Usage()
{
    std::cerr << "usage: ropeguard settings [--data-dir DIR] list | get KEY | set-int KEY N | set-string KEY TEXT | "
                 "delete KEY\n";
    return 2;
}

}  // namespace

int RunSettingsTool(const std::filesystem::path& dataDir, const std::vector<std::string>& command)
{
    // Index 0 holds "settings", so a verb needs at least two words.
    if (command.size() < 2) return Usage();
    const std::string& verb = command[1];
    const std::size_t words = command.size() - 2;
    engine::DataFolder folder(dataDir);
    engine::Log log(dataDir / "log.txt", false);
    // Log lines go to stderr, which leaves stdout to the values for a script to read.
    log.AddSink([](std::string_view line) { std::cerr << line << '\n'; });
    engine::Settings settings(dataDir / "settings.db", log);

    if (verb == "list" && words == 0) {
        for (const auto& entry : settings.All())
            std::cout << entry.key << '=' << (entry.isInt ? std::to_string(entry.intValue) : Quoted(entry.stringValue))
                      << '\n';
        return 0;
    }
    if (verb == "get" && words == 1) {
        const std::string& key = command[2];
        // Searching the entries tells a missing key from a stored 0 or empty text, and gives the
        // type. Text prints raw here, unlike in list.
        for (const auto& entry : settings.All())
            if (entry.key == key) {
                std::cout << (entry.isInt ? std::to_string(entry.intValue) : entry.stringValue) << '\n';
                return 0;
            }
        std::cerr << "no key " << key << '\n';
        return 1;
    }
    if (verb == "set-int" && words == 2) {
        const std::string& text = command[3];
        std::int32_t value = 0;
        // 2147483648 is out of range and "12x" stops early; both are refused before anything is
        // stored.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) {
            std::cerr << "not a 32-bit integer: " << text << '\n';
            return 2;
        }
        settings.SetInt(command[2], value);
        return 0;
    }
    if (verb == "set-string" && words == 2) {
        settings.SetString(command[2], command[3]);
        return 0;
    }
    if (verb == "delete" && words == 1) {
        settings.DeleteKey(command[2]);
        return 0;
    }
    return Usage();
}

}  // namespace app
