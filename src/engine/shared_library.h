// shared_library.h: a library opened at run time and its functions found by name, so that the game
// starts without what it needs only later (libcurl, SDL2_ttf) and the libraries those bring.
#pragma once

#include <string>

namespace engine {

/// One opening of a shared library, closed when destroyed. Its first failure (the file, or a function
/// it lacks) stays in `Error`, in a few words with the loader's own reason.
class SharedLibrary {
public:
    /// Opens `file`: a name the system's loader finds, or a path.
    explicit SharedLibrary(const std::string& file);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Opened() const { return handle != nullptr; }
    /// Points `target` at the function `name`; false when the library lacks it (or was not opened).
    template <class Function>
    bool Find(const char* name, Function& target)
    {
        target = reinterpret_cast<Function>(Symbol(name));
        return target != nullptr;
    }
    const std::string& Error() const { return error; }

private:
    void* Symbol(const char* name);

    void* handle = nullptr;
    std::string error;
};

}  // namespace engine
