// store_under_test.h: the store the service's behaviour tests run on. Each test executable links
// one kind (SQLite or PostgreSQL), so the same tests hold for both.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "score_store.h"
#include "server/running_service.h"

namespace rgtest {

class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;
    /// Why this kind of store cannot be tested here, or nothing.
    virtual std::optional<std::string> Unavailable() = 0;
    /// A fresh, empty place for a store: a file, or a database.
    virtual std::string NewPlace() = 0;
    /// The store at `place`, opened again for a restart when it was opened before.
    virtual std::unique_ptr<scored::ScoreStore> Open(const std::string& place) = 0;
    /// Freezes the store's server (SIGSTOP), or thaws it; nothing for a store without a server.
    virtual void Freeze(bool /*frozen*/) {}
};

/// Defined once per test executable.
StoreUnderTest& TestedStore();

/// Skips, saying why, where the store cannot run; serves on a fresh or given place otherwise.
class StoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const auto why = TestedStore().Unavailable()) GTEST_SKIP() << *why;
    }
    static std::unique_ptr<RunningService> Serve(scored::ServiceOptions options, std::string place = {})
    {
        if (place.empty()) place = TestedStore().NewPlace();
        return std::make_unique<RunningService>(TestedStore().Open(place), std::move(options));
    }
};

}  // namespace rgtest
