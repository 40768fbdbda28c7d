// engine_test.h: the engine tests' fixture: a ScreenHarness over the engine fixtures' assets, with
// the Probe behaviour registered.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "probe.h"
#include "support/screen_harness.h"

namespace rgtest {

inline HarnessOptions FixtureOptions()
{
    HarnessOptions options;
    options.assets = ROPEGUARD_TEST_FIXTURES "/engine";
    return options;
}

class EngineTest : public testing::Test {
protected:
    explicit EngineTest(HarnessOptions options = FixtureOptions()) : harness(std::move(options))
    {
        RegisterProbe(harness.Registry());
    }

    /// Boots `screen` and fails the test at once when it does not load.
    void BootOrFail(const std::string& screen)
    {
        ASSERT_TRUE(harness.Boot(screen)) << "screen " << screen << " did not load";
    }

    /// The probe on the named object; throws when there is none, so the test stops there.
    Probe& ProbeOn(const std::string& name)
    {
        Probe* probe = harness.Get<Probe>(name);
        if (!probe) throw std::logic_error("no probe on " + name);
        return *probe;
    }

    const engine::Time& Time() { return harness.Engine().GetTime(); }

    ScreenHarness harness;
};

}  // namespace rgtest
