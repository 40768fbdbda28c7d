// open_store.cpp: picks the store by the options.
#include "open_store.h"

#include "postgres_score_store.h"
#include "sqlite_score_store.h"

namespace scored {

std::unique_ptr<ScoreStore> OpenStore(const Options& options)
{
    if (!options.store.empty()) return std::make_unique<PostgresScoreStore>(options.store, options.service.threads);
    return std::make_unique<SqliteScoreStore>(options.db);
}

std::string StoreDescription(const Options& options)
{
    return options.store.empty() ? options.db : RedactedUrl(options.store);
}

}  // namespace scored
