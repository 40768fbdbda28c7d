// picture_shrink.cpp: area averaging in premultiplied alpha, one axis after the other.
#include "engine/sdl/picture_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine::sdl {

namespace {

// For each new pixel along an axis of `from` pixels shrunk to `to`: the first old pixel it covers and
// the share of each old pixel it covers (shares of one new pixel sum to 1).
struct Span {
    int first = 0;
    std::vector<float> shares;
};

// Each new pixel i covers the old range from i * step to (i + 1) * step, and an old pixel cut by a
// border is split between both neighbours. Shrinking 5 to 2 gives a step of 2.5: the first span
// starts at 0 with shares 0.4, 0.4, 0.2, the second at 2 with 0.2, 0.4, 0.4. `to` must be at least
// 1.
std::vector<Span> SpansOf(int from, int to)
{
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        // Capped at `from`, so rounding in the product cannot add a share for an old pixel past
        // the edge, which ShrinkPicture would then read.
        const double start = i * step, end = std::min<double>((i + 1) * step, from);
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(start));
        for (int old = span.first; old < end; ++old) {
            const double covered = std::min<double>(old + 1, end) - std::max<double>(old, start);
            span.shares.push_back(static_cast<float>(covered / step));
        }
    }
    return spans;
}

// Clamped before the cast: the float shares may sum to slightly over 1, and a 256 would wrap to 0.
Uint8 RoundedByte(float v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

SurfaceHandle ShrinkPicture(const SDL_Surface& source, int width, int height)
{
    const int w = source.w, h = source.h;
    // A side equal to the source's passes: its step is 1 and each span is one old pixel with share
    // 1. Only the pixel size is checked here, while the shifts below rely on ARGB8888 order.
    if (width < 1 || height < 1 || width > w || height > h || source.format->BytesPerPixel != 4) return nullptr;
    SurfaceHandle shrunk(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shrunk) return nullptr;
    // Rows first: every old row shrunk to `width` premultiplied pixels (four floats each).
    const std::vector<Span> across = SpansOf(w, width), down = SpansOf(h, height);
    std::vector<float> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source.pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * source.pitch);
        float* out = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4];
        for (const Span& span : across) {
            float a = 0, r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < span.shares.size(); ++k) {
                const Uint32 p = row[span.first + static_cast<int>(k)];
                // The share is already in `alpha`, so the colours take it from there and must not
                // be multiplied by it again.
                const float alpha = static_cast<float>(p >> 24) * span.shares[k];
                a += alpha;
                r += static_cast<float>((p >> 16) & 0xFF) * alpha;
                g += static_cast<float>((p >> 8) & 0xFF) * alpha;
                b += static_cast<float>(p & 0xFF) * alpha;
            }
            *out++ = a;
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }
    // Then columns, back to straight alpha.
    for (int y = 0; y < height; ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shrunk->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * shrunk->pitch);
        for (int x = 0; x < width; ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < span.shares.size(); ++k) {
                const float* in =
                    &rows[(static_cast<std::size_t>(span.first) + k) * static_cast<std::size_t>(width) * 4 +
                          static_cast<std::size_t>(x) * 4];
                const float share = span.shares[k];
                a += in[0] * share;
                r += in[1] * share;
                g += in[2] * share;
                b += in[3] * share;
            }
            // Dividing by the summed alpha undoes the premultiplying. Opaque red averaged half and
            // half with a clear pixel has a = 127.5 and r = 255 * 127.5, so red comes back as 255
            // with alpha 128. With no alpha the colour sums are 0 too, and the pixel becomes 0.
            const float unmultiply = a > 0 ? 1 / a : 0;
            row[x] = Uint32{RoundedByte(a)} << 24 | Uint32{RoundedByte(r * unmultiply)} << 16 |
                     Uint32{RoundedByte(g * unmultiply)} << 8 | Uint32{RoundedByte(b * unmultiply)};
        }
    }
    return shrunk;
}

}  // namespace engine::sdl
