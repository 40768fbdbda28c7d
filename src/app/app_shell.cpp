// app_shell.cpp: on the desktop the data folder is the disk's own and main's return ends the process.
#include "app/app_shell.h"

namespace app {

bool OpenDataStorage(const std::filesystem::path&) { return true; }

int Finish(int code) { return code; }

}  // namespace app
