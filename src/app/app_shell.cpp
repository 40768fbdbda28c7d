// app_shell.cpp: on the desktop the data folder is the disk's own, SDL reports the window's events and
// main's return ends the process.
#include "app/app_shell.h"

namespace app {

bool OpenDataStorage(const std::filesystem::path&) { return true; }

void ReportLeavingTheForeground() {}  // SDL sends them where there are any (Android)

int Finish(int code) { return code; }

}  // namespace app
