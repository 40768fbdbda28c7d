// sdl_test_support.cpp: the helpers of the SDL backend's tests.
#include "sdl/sdl_test_support.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rgsdl {

// Gives tests throwaway folders, generated picture and sound files, and a complete game whose
// output can be read back pixel by pixel. A fixture folder is filled first, then a screen is
// booted on it, stepped through time, drawn, and sampled by output pixel or canvas point. Stepping
// and drawing are separate, so samples show the last draw, not the last step. Log lines are
// gathered from before the boot, which lets tests count what was reported.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ropeguard-sdl-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, and the
    // path is taken from it afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

TempDir::~TempDir()
{
    // With an error code the removal reports failure without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void TempDir::Write(const std::string& name, const std::string& contents) const
{
    const auto file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a 16-bit PCM file in memory, with the samples of several channels interleaved. Four mono
// samples make 8 data bytes, a RIFF size of 36 + 8 = 44 and a file of 52 bytes, as that size
// leaves out the first 8.
std::string WavFile(std::uint32_t rate, std::uint16_t channels, const std::vector<std::int16_t>& samples)
{
    std::string data;
    for (const std::int16_t v : samples) {
        // Low byte first, as WAV requires: -2 is stored as FE FF.
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(channels) +
           u32(rate) + u32(rate * blockAlign) + u16(blockAlign) + u16(16) + "data" +
           u32(static_cast<std::uint32_t>(data.size())) + data;
}

void WriteTwoTonePng(const std::filesystem::path& file, int width, int height)
{
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(SDL_GetError());
    // The right half takes the odd column: a width of 5 splits into 2 red and 3 blue.
    const SDL_Rect left{0, 0, width / 2, height}, right{width / 2, 0, width - width / 2, height};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    // The result is kept so that the surface is freed before a failure throws.
    const int saved = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (saved != 0) throw std::runtime_error(IMG_GetError());
}

FixtureAssets::FixtureAssets()
{
    const std::filesystem::path fixtures = std::filesystem::path(ROPEGUARD_TEST_FIXTURES) / "sdl";
    // Tests work on a copy, so files they add or replace never touch the fixtures in the source
    // tree.
    std::filesystem::copy(fixtures, dir.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir.Path() / "fonts");
    // copy_file throws if the target exists, so the fixtures must not hold a font of this name.
    std::filesystem::copy_file(std::filesystem::path(ROPEGUARD_ASSETS_DIR) / "fonts" / "DejaVuSans-Bold.ttf",
                               dir.Path() / "fonts" / "DejaVuSans-Bold.ttf");
    WriteTwoTonePng(dir.Path() / "images" / "two_tone.png");
    WriteTwoTonePng(dir.Path() / "images" / "big_two_tone.png", 1024, 512);
}

DrawnScreen::DrawnScreen(const std::filesystem::path& assets, const std::string& screen, int width, int height,
                         void (*registerBehaviours)(engine::BehaviourRegistry&))
{
    game::RunOptions run;
    run.assets = assets;
    run.dataDir = data.Path();
    run.echoLog = false;
    runtime = std::make_unique<game::GameRuntime>(run, host);
    // Extra behaviours are registered ahead of the boot, so they are known when the screen loads.
    if (registerBehaviours) registerBehaviours(runtime->Registry());
    // The sink holds this object's address, so the object must stay where it was built.
    Engine().GetLog().AddSink([this](std::string_view line) { lines.emplace_back(line); });
    Engine().GetInput().SetScreenSize(width, height);
    canvas = std::make_unique<engine::sdl::OffscreenCanvas>(width, height);
    if (!canvas->Ok()) throw std::runtime_error(SDL_GetError());
    renderer = std::make_unique<engine::sdl::ScreenRenderer>(canvas->Renderer(), Engine().GetResources());
    // A failed boot is recorded, not thrown, and tests check it themselves.
    booted = Engine().Boot(screen);
}

void DrawnScreen::Step(int frames)
{
    for (int i = 0; i < frames; ++i) Engine().Frame(1.0 / 60);
}

void DrawnScreen::Draw()
{
    renderer->BeginFrame();
    renderer->DrawEngine(Engine());
    renderer->EndFrame();
}

SDL_Color DrawnScreen::At(int x, int y) const
{
    SDL_Surface& surface = canvas->Pixels();
    if (x < 0 || y < 0 || x >= surface.w || y >= surface.h) throw std::out_of_range("pixel outside the output");
    // The pitch counts bytes and may include padding, so the row is found in bytes before it is
    // read as 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    SDL_Color c{0, 0, 0, 255};
    SDL_GetRGB(pixel, surface.format, &c.r, &c.g, &c.b);
    return c;
}

SDL_Color DrawnScreen::AtCanvas(engine::Vec2 point) const
{
    const SDL_FPoint p = renderer->View().ToPixels(point);
    // Fractions are cut off: 12.7 reads pixel 12. A point outside the output throws in At.
    return At(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The far edges are excluded: x 260 with width 200 covers 260 to 459. An area reaching past the
// output throws.
int DrawnScreen::Count(SDL_Rect area, SDL_Color color, int tolerance) const
{
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (Near(At(x, y), color, tolerance)) ++count;
    return count;
}

// A line holding the text twice counts once.
int DrawnScreen::LinesWith(const std::string& text) const
{
    int count = 0;
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

std::vector<std::string> ShippedScreens()
{
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ROPEGUARD_ASSETS_DIR) / "screens"))
        if (entry.path().extension() == ".json" && entry.path().stem() != "Demo")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the list the same between runs.
    std::sort(names.begin(), names.end());
    return names;
}

// Each channel is compared by itself and alpha is ignored. The limit is inclusive: with tolerance
// 8, 41 matches 49 but not 50.
bool Near(SDL_Color a, SDL_Color b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace rgsdl
