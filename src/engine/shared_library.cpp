// shared_library.cpp: the system's loader (dlopen), which Linux and Android share.
#include "engine/shared_library.h"

#include <dlfcn.h>

namespace engine {

namespace {

std::string LoaderError()
{
    const char* reason = dlerror();
    return reason ? reason : "no reason given";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& file)
{
    // Never unmapped once loaded: the TLS libraries libcurl brings keep thread-local blocks that an
    // unload leaves dangling (LeakSanitizer's scan at exit crashed on them).
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) error = file + " cannot be loaded (" + LoaderError() + ")";
}

SharedLibrary::~SharedLibrary()
{
    if (handle) dlclose(handle);
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!handle) return nullptr;
    dlerror();  // a null function is told from a missing one by the loader's word alone
    void* found = dlsym(handle, name);
    if (!found && error.empty()) error = std::string("it has no ") + name + " (" + LoaderError() + ")";
    return found;
}

}  // namespace engine
