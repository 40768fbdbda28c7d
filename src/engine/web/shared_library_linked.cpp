// shared_library_linked.cpp: engine::SharedLibrary where nothing is loaded at run time (the browser):
// a library is one of those linked in (engine/linked_libraries.h), found by its file name.
#include <cstring>

#include "engine/linked_libraries.h"
#include "engine/shared_library.h"

namespace engine {

namespace {

const LinkedLibrary* LinkedNamed(const std::string& file)
{
    for (const LinkedLibrary& library : LinkedLibraries())
        if (file == library.file) return &library;
    return nullptr;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& file)
{
    handle = const_cast<LinkedLibrary*>(LinkedNamed(file));
    if (!handle) error = file + " cannot be loaded (it is not linked into this build)";
}

SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::Symbol(const char* name)
{
    if (!handle) return nullptr;
    for (const LinkedFunction& function : static_cast<const LinkedLibrary*>(handle)->functions)
        if (std::strcmp(function.name, name) == 0) return function.address;
    if (error.empty()) error = std::string("it has no ") + name + " (not linked in)";
    return nullptr;
}

}  // namespace engine
