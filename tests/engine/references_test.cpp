// references_test.cpp: the loader's check that every button's target and operation, and every clip
// event's operation, is there on the screen: one line for each that is not, and the screen loads.
#include "engine_test.h"

namespace rgtest {
namespace {

using References = EngineTest;

TEST_F(References, EachMissingOneIsOneLineAndTheScreenStillLoads)
{
    BootOrFail("BrokenReferences");
    EXPECT_EQ(
        harness.LogLinesWith("Screen BrokenReferences: object "),
        (std::vector<std::string>{
            "Screen BrokenReferences: object NoTarget: the button's target \"Nobody\" is missing",
            "Screen BrokenReferences: object NoOperation: the button's operation \"Jump\" is missing on Receiver",
            "Screen BrokenReferences: object SelfButton: the button's operation \"Mark\" is missing on SelfButton",
            "Screen BrokenReferences: object Dancer: clip Beat calls operation \"Mark\", which is missing on "
            "Dancer"}));
    EXPECT_EQ(harness.Screen().Name(), "BrokenReferences");

    // A button without a target calls its own object, not the first of its name: no line for the
    // second "Twin". The button that is whole still works.
    harness.Screen().Click(*harness.Find("GoodButton"));
    EXPECT_EQ(ProbeOn("Receiver").Marks.size(), 1u);
}

TEST_F(References, AWholeScreenGivesNoLine)
{
    BootOrFail("Stage");
    EXPECT_EQ(harness.LogLinesWith(": object "), std::vector<std::string>{});
}

}  // namespace
}  // namespace rgtest
