// linked_libraries.h: where a build has no run-time loader (the browser's), the libraries the game would
// open by name are linked in, and engine::SharedLibrary finds their functions in this table instead.
#pragma once

#include <span>

namespace engine {

struct LinkedFunction {
    const char* name;
    void* address;
};

/// One library linked into the executable: the file name the game opens it by, and its functions.
struct LinkedLibrary {
    const char* file;
    std::span<const LinkedFunction> functions;
};

/// The libraries linked in; defined by the build that links them (the browser's backend).
std::span<const LinkedLibrary> LinkedLibraries();

}  // namespace engine
