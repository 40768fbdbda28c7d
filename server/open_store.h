// open_store.h: the store the command line names: a PostgreSQL database for --store, else the
// SQLite file of --db.
#pragma once

#include <memory>
#include <string>

#include "options.h"
#include "score_store.h"

namespace scored {

/// Throws StoreError when the store cannot be opened.
std::unique_ptr<ScoreStore> OpenStore(const Options& options);
/// Where the store is, for the start line; never shows a password.
std::string StoreDescription(const Options& options);

}  // namespace scored
