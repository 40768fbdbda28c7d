// resources_test.cpp: paths stay inside assets/, and JSON records read what is absent as defaults.
#include "engine/resources.h"

#include <gtest/gtest.h>

#include "engine/json_record.h"
#include "engine/log.h"
#include "support/temp_folder.h"

namespace rgtest {
namespace {

struct PathCase {
    std::string path;
    std::optional<std::string> inside;  // the file below assets/, or none when refused
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }

class ResourcePaths : public testing::TestWithParam<PathCase> {
protected:
    // Declared before `resources`, which is constructed with it; members are built in order of
    // declaration.
    engine::Log log{{}, false};
    engine::Resources resources{"/game/assets", log};
};

TEST_P(ResourcePaths, StayInsideAssets)
{
    const auto resolved = resources.Resolve(GetParam().path);
    // The message's `*resolved` is evaluated only when the expectation fails, and then there is a
    // value to print.
    if (GetParam().inside)
        EXPECT_EQ(resolved, std::filesystem::path("/game/assets") / *GetParam().inside);
    else
        EXPECT_EQ(resolved, std::nullopt) << *resolved;
}

// What counts is whether the path ever climbs above the root. "clips/../screens/Demo.json" goes
// down one and up one, so it stays inside; "screens/../../secret.txt" goes down one and up two, so
// it is refused. "../assets/screens/Demo.json" is refused although it would come back to the same
// folder. Backslashes separate folders just as slashes do, and rooted or empty paths give none.
INSTANTIATE_TEST_SUITE_P(Table, ResourcePaths,
                         testing::Values(PathCase{"screens/Demo.json", "screens/Demo.json"},
                                         PathCase{"screens\\shared\\DemoFigure.json", "screens/shared/DemoFigure.json"},
                                         PathCase{"./clips//DemoSpin.json", "clips/DemoSpin.json"},
                                         PathCase{"clips/../screens/Demo.json", "screens/Demo.json"},
                                         PathCase{"..", std::nullopt},
                                         PathCase{"../assets/screens/Demo.json", std::nullopt},
                                         PathCase{"screens/../../secret.txt", std::nullopt},
                                         PathCase{"screens\\..\\..\\secret.txt", std::nullopt},
                                         PathCase{"/etc/passwd", std::nullopt}, PathCase{"\\etc\\passwd", std::nullopt},
                                         PathCase{"//server/share", std::nullopt}, PathCase{"", std::nullopt}));

TEST(ResourceFiles, AFileBesideAssetsCannotBeRead)
{
    TempFolder root;
    // The file really exists, so the empty results below come from refusing the path and not from
    // a missing file. The read of Plain.json shows that the same object can read what lies inside.
    root.Write("secret.txt", "password");
    root.Write("assets/screens/Plain.json", "{}");
    engine::Log log({}, false);
    engine::Resources resources(root / "assets", log);
    EXPECT_EQ(resources.ReadText("screens/Plain.json"), "{}");
    EXPECT_EQ(resources.ReadText("../secret.txt"), std::nullopt);
    EXPECT_EQ(resources.ReadText("screens/../../secret.txt"), std::nullopt);
    EXPECT_EQ(resources.ReadText(root.Path().string() + "/secret.txt"), std::nullopt);
}

struct Warrior {
    std::string name;
    int price = 0;
    bool bought = false;
    std::vector<int> levels;
};

// Each field is read on its own, so one unusable value does not spoil the others: in the "odd"
// record below, name, price and bought fall back to their defaults while levels still reads as {1,
// 2}.
void FromJson(const nlohmann::json& json, Warrior& w)
{
    w.name = engine::Field<std::string>(json, "name");
    w.price = engine::Field<int>(json, "price");
    w.bought = engine::Field<bool>(json, "bought");
    w.levels = engine::Field<std::vector<int>>(json, "levels");
}

// The keys must be the same as in FromJson. A key that differs would read back as absent, and the
// round trip would give that field its default.
void ToJson(nlohmann::json& json, const Warrior& w)
{
    json = {{"name", w.name}, {"price", w.price}, {"bought", w.bought}, {"levels", w.levels}};
}

TEST(JsonRecords, AbsentKeysReadAsZeroFalseOrEmptyAndUnknownKeysAreIgnored)
{
    const auto empty = engine::ReadRecord<Warrior>(R"({"colour": "red"})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->name, "");
    EXPECT_EQ(empty->price, 0);
    EXPECT_FALSE(empty->bought);
    EXPECT_TRUE(empty->levels.empty());

    // A value of the wrong kind reads as absent; null too.
    const auto odd = engine::ReadRecord<Warrior>(R"({"name": 7, "price": "many", "bought": null, "levels": [1, 2]})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, "");
    EXPECT_EQ(odd->price, 0);
    EXPECT_FALSE(odd->bought);
    EXPECT_EQ(odd->levels, (std::vector<int>{1, 2}));

    // Text that parses gives a record even when it is an array. Only text that is not JSON, such
    // as the cut-off object or the empty string below, gives none.
    EXPECT_TRUE(engine::ReadRecord<Warrior>("[1, 2, 3]"));  // not an object: every field absent
    EXPECT_FALSE(engine::ReadRecord<Warrior>("{\"name\": "));
    EXPECT_FALSE(engine::ReadRecord<Warrior>(""));
}

TEST(JsonRecords, WriteThenReadGivesTheSameRecord)
{
    // No field holds its default value, so one lost in writing or reading would show.
    const Warrior samurai{"Samurai", 300, true, {3, 5}};
    const auto back = engine::ReadRecord<Warrior>(engine::WriteRecord(samurai));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Samurai");
    EXPECT_EQ(back->price, 300);
    EXPECT_TRUE(back->bought);
    EXPECT_EQ(back->levels, (std::vector<int>{3, 5}));
}

}  // namespace
}  // namespace rgtest
