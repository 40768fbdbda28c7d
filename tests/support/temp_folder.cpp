// temp_folder.cpp: mkdtemp for a unique name, remove_all on the way out.
#include "support/temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace rgtest {

// Owns one uniquely named folder from construction to destruction, which `Write` fills with files
// at names relative to it.
TempFolder::TempFolder(const std::string& prefix)
{
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-ended copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary folder from " + pattern);
    path = name.data();
}

TempFolder::~TempFolder()
{
    // The error code keeps a failed deletion from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void TempFolder::Write(const std::string& name, const std::string& contents) const
{
    const std::filesystem::path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace rgtest
