// temp_folder.h: a fresh folder under the system's temporary folder, deleted with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace rgtest {

class TempFolder {
public:
    /// Creates "<tmp>/<prefix>XXXXXX"; throws std::runtime_error when it cannot.
    explicit TempFolder(const std::string& prefix = "ropeguard-test-");
    /// Deletes the folder and everything below it.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    /// Writes `contents` to `name` inside the folder, creating folders on the way.
    void Write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path path;
};

}  // namespace rgtest
