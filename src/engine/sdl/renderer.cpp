// renderer.cpp: every drawn thing is triangles through SDL_RenderGeometry over the object's canvas
// matrix, so position, rotation about the pivot, scale and the y-mirror all come from one path.
#include "engine/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/sdl/shape_mesh.h"
#include "engine/skeleton.h"
#include "engine/view.h"

namespace engine::sdl {

namespace {

// What one quad or text may cost to draw: anything larger is a broken file or value, not a picture.
constexpr float kMaxQuadPixels = 16384;
constexpr float kMaxTextPixels = 1024;
constexpr std::size_t kMaxTextBytes = 4096;

Uint8 ToByte(float v)
{
    if (std::isnan(v)) return 0;
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Untinted opaque pictures are copied without blending: the backdrop alone covers the whole canvas.
void ChooseBlend(const TextureCache::Entry& entry, SDL_Color color)
{
    const bool plain = entry.opaque && color.a == 255;
    SDL_SetTextureBlendMode(entry.texture.get(), plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// What laying `text` out over the object-space rect `local` asks at `view`'s scale.
TextRequest RequestOf(const Text& text, const Rect& local, const CanvasView& view)
{
    // A rect no screen means (NaN, huge) lays out in no room rather than overflowing an int.
    const auto box = [&view](float units) {
        const float pixels = units * view.scale + 0.5f;
        return pixels >= 0 && pixels <= 1e6f ? static_cast<int>(std::floor(pixels)) : 0;
    };
    return {text.font,           static_cast<int>(std::lround(text.fontSize * view.scale)),
            text.text,           box(local.Width()),
            box(local.Height()), text.wrap,
            text.shrinkToFit,    text.align};
}

// Whether `text` shows at all at `view`'s scale: not see-through, a size a font can have, not huge.
bool Shows(const Text& text, const CanvasView& view)
{
    const float pixels = text.fontSize * view.scale;
    return ToSdl(text.color).a != 0 && pixels >= 1 && pixels <= kMaxTextPixels && text.text.size() <= kMaxTextBytes;
}

}  // namespace

std::vector<TextRequest> TextsOf(const Screen& screen, const CanvasView& view)
{
    std::vector<TextRequest> requests;
    for (const GameObject* object : screen.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        for (const Text* text : object->GetAll<Text>())
            if (text->enabled && Shows(*text, view)) requests.push_back(RequestOf(*text, object->LocalRect(), view));
    }
    return requests;
}

CanvasView CanvasView::ForOutput(int width, int height)
{
    CanvasView view;
    view.width = std::max(width, 1);
    view.height = std::max(height, 1);
    const CanvasFit fit = FitCanvas(width, height);
    view.scale = fit.scale;
    view.visible = fit.visible;
    return view;
}

SDL_Rect CanvasView::CanvasArea() const
{
    const int w = std::min(width, static_cast<int>(std::lround(visible.Width() * scale)));
    const int h = std::min(height, static_cast<int>(std::lround(visible.Height() * scale)));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

ScreenRenderer::ScreenRenderer(SDL_Renderer& renderer, Resources& resources)
    : renderer(renderer), resources(resources), textures(renderer, resources.GetLog()), texts(renderer, resources)
{
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (software) return;
    // A GL renderer makes a shader for each way of drawing, and a software GL (llvmpipe) compiles each
    // on the first frame that needs it (a third of a second each on a first start): every picture in
    // one format, and plain shapes drawn as white texels, all take the texts' way. llvmpipe also keys
    // its shaders on whether a texture's sides are powers of two: one texel's are, most pictures' and
    // texts' are not, so the white texels are 3 x 3 and the shapes share the texts' shader.
    textures.OneTextureFormat(true);
    constexpr int kWhiteSide = 3;
    static constexpr Uint32 kWhite[kWhiteSide * kWhiteSide] = {
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    white.reset(
        SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWhiteSide, kWhiteSide));
    if (white && SDL_UpdateTexture(white.get(), nullptr, kWhite, kWhiteSide * 4) == 0)
        SDL_SetTextureBlendMode(white.get(), SDL_BLENDMODE_BLEND);
    else
        white.reset();
}

void ScreenRenderer::BeginFrame()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(&renderer, &w, &h) != 0) w = h = 0;
    view = CanvasView::ForOutput(w, h);
    SDL_RenderSetClipRect(&renderer, nullptr);
    SDL_SetRenderDrawColor(&renderer, 0, 0, 0, 255);
    SDL_RenderClear(&renderer);
    SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_BLEND);  // for the plain shapes
    const SDL_Rect area = view.CanvasArea();
    SDL_RenderSetClipRect(&renderer, &area);
}

void ScreenRenderer::DrawEngine(const Engine& engine)
{
    for (const Screen* screen : {engine.CurrentScreen(), engine.Overlay()})
        if (screen) Draw(*screen);
}

void ScreenRenderer::ReadAhead(const Engine& engine)
{
    std::vector<PictureRequest> pictures;
    for (const Screen* screen : {engine.CurrentScreen(), engine.Overlay()})
        if (screen)
            for (PictureRequest& picture : PicturesOf(*screen, resources, view.scale))
                pictures.push_back(std::move(picture));
    textures.ReadAhead(pictures);
}

void ScreenRenderer::Draw(const Screen& screen)
{
    for (const GameObject* object : screen.Objects())
        if (object->ActiveInHierarchy()) DrawObject(*object);
    if (const GameObject* focused = screen.KeyFocus()) DrawFocus(*focused);
}

void ScreenRenderer::DrawFocus(const GameObject& object)
{
    // A ring just outside the button's bounds, drawn over everything, in the interface's gold.
    constexpr float kGap = 10, kWidth = 8;
    constexpr SDL_Color kGold{255, 214, 90, 255};
    const Rect b = object.CanvasBounds();
    const Rect outer{{b.min.x - kGap - kWidth, b.min.y - kGap - kWidth},
                     {b.max.x + kGap + kWidth, b.max.y + kGap + kWidth}};
    const Rect inner{{b.min.x - kGap, b.min.y - kGap}, {b.max.x + kGap, b.max.y + kGap}};
    const Rect sides[] = {{outer.min, {outer.max.x, inner.min.y}},
                          {{outer.min.x, inner.max.y}, outer.max},
                          {{outer.min.x, inner.min.y}, {inner.min.x, inner.max.y}},
                          {{inner.max.x, inner.min.y}, {outer.max.x, inner.max.y}}};
    for (const Rect& side : sides)
        DrawQuad(nullptr, {side.min, Vec2{side.max.x, side.min.y}, side.max, Vec2{side.min.x, side.max.y}}, Affine{},
                 kGold);
}

void ScreenRenderer::DrawObject(const GameObject& object)
{
    bool placed = false;
    Affine toCanvas;
    Rect local;
    for (const auto& component : object.Components()) {
        if (!component->enabled) continue;
        const auto* image = dynamic_cast<const Image*>(component.get());
        const auto* text = image ? nullptr : dynamic_cast<const Text*>(component.get());
        const auto* skeleton = image || text ? nullptr : dynamic_cast<const Skeleton*>(component.get());
        if (!image && !text && !skeleton) continue;
        if (!placed) {
            toCanvas = object.CanvasMatrix();
            local = object.LocalRect();
            placed = true;
        }
        if (image)
            DrawImage(*image, toCanvas, local);
        else if (text)
            DrawText(*text, toCanvas, local);
        else
            DrawSkeleton(*skeleton, toCanvas);
    }
}

void ScreenRenderer::DrawImage(const Image& image, const Affine& toCanvas, const Rect& local)
{
    const SDL_Color color = ToSdl(image.color);
    if (color.a == 0) return;
    const std::array<Vec2, 4> corners{local.min, Vec2{local.max.x, local.min.y}, local.max,
                                      Vec2{local.min.x, local.max.y}};
    if (image.sprite) {
        const std::optional<TextureCache::ShownPart> shown = ShownPartOf(corners, toCanvas);
        const TextureCache::Entry* entry = textures.Get(image.sprite.file, shown ? &*shown : nullptr);
        if (!entry) return;
        ChooseBlend(*entry, color);
        if (entry->Whole()) {
            DrawQuad(entry->texture.get(), corners, toCanvas, color);
            return;
        }
        // Only the part the texture holds, where it lies in the picture (v runs down from the top).
        const float w = local.Width(), h = local.Height();
        const float fileW = static_cast<float>(entry->width), fileH = static_cast<float>(entry->height);
        const SDL_Rect& part = entry->part;
        const float left = local.min.x + w * static_cast<float>(part.x) / fileW;
        const float right = local.min.x + w * static_cast<float>(part.x + part.w) / fileW;
        const float top = local.max.y - h * static_cast<float>(part.y) / fileH;
        const float bottom = local.max.y - h * static_cast<float>(part.y + part.h) / fileH;
        DrawQuad(entry->texture.get(), {Vec2{left, bottom}, Vec2{right, bottom}, Vec2{right, top}, Vec2{left, top}},
                 toCanvas, color);
    } else if (image.sprite.name.empty()) {  // a plain shape; a named picture that is missing draws nothing
        if (image.shape == Image::Shape::Rectangle)
            DrawQuad(nullptr, corners, toCanvas, color);
        else
            DrawPolygon(ShapeOutline(image.shape, local, image.cornerRadius), local.Center(), toCanvas, color);
    }
}

std::optional<TextureCache::ShownPart> ScreenRenderer::ShownPartOf(const std::array<Vec2, 4>& corners,
                                                                   const Affine& toCanvas) const
{
    // Only upright, unmirrored pictures that cover the whole view and reach beyond it (a backdrop): the
    // rest draw whole. A picture that covers only part of the view moves across it, as a cloud bank
    // drifts, and another part of it would soon show: it would be read again whole within a frame or two.
    SDL_FPoint p[4];
    for (std::size_t i = 0; i < 4; ++i) p[i] = view.ToPixels(toCanvas.Apply(corners[i]));
    const bool upright = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x &&
                         p[0].x < p[1].x && p[3].y < p[0].y;
    if (!upright) return std::nullopt;
    const SDL_Rect area = view.CanvasArea();
    constexpr float kEdge = 0.5f;  // of a pixel: an edge on the view's own is still beyond it
    const bool coversView =
        p[0].x <= static_cast<float>(area.x) + kEdge && p[1].x >= static_cast<float>(area.x + area.w) - kEdge &&
        p[3].y <= static_cast<float>(area.y) + kEdge && p[0].y >= static_cast<float>(area.y + area.h) - kEdge;
    if (!coversView) return std::nullopt;
    const float width = p[1].x - p[0].x, height = p[0].y - p[3].y;
    TextureCache::ShownPart shown;
    shown.left = std::max(0.0f, (static_cast<float>(area.x) - p[0].x) / width);
    shown.right = std::min(1.0f, (static_cast<float>(area.x + area.w) - p[0].x) / width);
    shown.top = std::max(0.0f, (static_cast<float>(area.y) - p[3].y) / height);
    shown.bottom = std::min(1.0f, (static_cast<float>(area.y + area.h) - p[3].y) / height);
    if (!(shown.left < shown.right && shown.top < shown.bottom)) return std::nullopt;  // out of sight, or NaN
    return shown;
}

const TextCache::Layout* ScreenRenderer::LayOut(const Text& text, const Rect& local)
{
    const TextRequest r = RequestOf(text, local, view);
    return texts.Fit(r.font, r.pixelSize, r.text, r.boxWidth, r.boxHeight, r.wrap, r.shrink);
}

void ScreenRenderer::DrawText(const Text& text, const Affine& toCanvas, const Rect& local)
{
    if (!Shows(text, view)) return;
    const SDL_Color color = ToSdl(text.color);
    const TextCache::Layout* layout = LayOut(text, local);
    if (!layout) return;
    const TextCache::Rendered* rendered = texts.Get(text.font, layout->pixelSize, layout->lines, text.align);
    if (!rendered || rendered->rows <= 0) return;  // none, or nothing inked
    const float w = static_cast<float>(rendered->width) / view.scale;
    const float h = static_cast<float>(rendered->height) / view.scale;
    const float x = text.align == Text::Align::Left    ? local.min.x
                    : text.align == Text::Align::Right ? local.max.x - w
                                                       : local.Center().x - w / 2;
    // The line box is centred in the rect; the texture holds its rows from `top` (y grows upward here).
    const float boxTop = local.Center().y + h / 2;
    const float top = boxTop - static_cast<float>(rendered->top) / view.scale;
    const float bottom = top - static_cast<float>(rendered->rows) / view.scale;
    DrawQuad(rendered->texture.get(), {Vec2{x, bottom}, Vec2{x + w, bottom}, Vec2{x + w, top}, Vec2{x, top}}, toCanvas,
             color, true);
}

const TextureCache::Entry* ScreenRenderer::SkeletonImage(const std::string& name, float width, float height)
{
    auto it = skeletonFiles.find(name);
    if (it == skeletonFiles.end()) it = skeletonFiles.emplace(name, resources.LoadImage(name).file).first;
    return it->second.empty() ? nullptr : textures.GetDrawn(it->second, width, height);
}

void ScreenRenderer::DrawSkeleton(const Skeleton& skeleton, const Affine& toCanvas)
{
    for (const Skeleton::Quad& quad : skeleton.Pose()) {
        // The pixels the picture covers along its sides: a part shrunk when read ahead must not be drawn larger.
        const SDL_FPoint p0 = view.ToPixels(toCanvas.Apply(quad.corners[0]));
        const SDL_FPoint p1 = view.ToPixels(toCanvas.Apply(quad.corners[1]));
        const SDL_FPoint p3 = view.ToPixels(toCanvas.Apply(quad.corners[3]));
        const TextureCache::Entry* entry =
            SkeletonImage(quad.image, std::hypot(p1.x - p0.x, p1.y - p0.y), std::hypot(p3.x - p0.x, p3.y - p0.y));
        const SDL_Color color = ToSdl(quad.color);
        if (!entry || color.a == 0) continue;
        ChooseBlend(*entry, color);
        DrawQuad(entry->texture.get(), quad.corners, toCanvas, color);
    }
}

namespace {

// SDL's software renderer copies two triangles as a rectangle when they share the top-left to
// bottom-right diagonal of an upright rectangle, reading the picture the upright way. That is right
// (and fast) for upright pictures, mirrored or not, and wrong for ones turned a quarter; those are split
// along the other diagonal so they stay triangles.
bool TopLeftDiagonal(SDL_FPoint a, SDL_FPoint b) { return (a.x - b.x) * (a.y - b.y) > 0; }

void SplitAlongOtherDiagonal(int a, int b, int c, int d, const SDL_Vertex* v, std::vector<int>& indices)
{
    if (TopLeftDiagonal(v[a].position, v[c].position))
        indices.insert(indices.end(), {a, b, d, b, c, d});
    else
        indices.insert(indices.end(), {a, b, c, a, c, d});
}

}  // namespace

void ScreenRenderer::DrawQuad(SDL_Texture* texture, const std::array<Vec2, 4>& corners, const Affine& toCanvas,
                              SDL_Color color, bool snap)
{
    static constexpr SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {view.ToPixels(toCanvas.Apply(corners[static_cast<std::size_t>(i)])), color, kUv[i]};
    if (snap) {  // whole pixels keep rendered glyphs sharp
        const float dx = std::round(quad[3].position.x) - quad[3].position.x;
        const float dy = std::round(quad[3].position.y) - quad[3].position.y;
        for (SDL_Vertex& v : quad) v.position = {v.position.x + dx, v.position.y + dy};
    }
    const SDL_FPoint p[4] = {quad[0].position, quad[1].position, quad[2].position, quad[3].position};
    for (const SDL_FPoint& corner : p)
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return;
    const float width = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
    const float height = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
    if (!(width <= kMaxQuadPixels && height <= kMaxQuadPixels)) return;
    const bool level = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    if (level) {  // upright, mirrored or not: top left first, triangles along its diagonal
        SDL_Vertex ordered[4];
        const float minX = std::min(p[0].x, p[1].x), minY = std::min(p[0].y, p[3].y);
        for (const SDL_Vertex& v : quad)
            ordered[v.position.y == minY ? (v.position.x == minX ? 0 : 1) : (v.position.x == minX ? 3 : 2)] = v;
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(&renderer, texture ? texture : white.get(), ordered, 4, kIndices, 6);
        return;
    }
    // The software rasteriser of SDL 2.26 overflows on large textured triangles; small cells draw the same.
    constexpr float kCell = 192;
    const int columns = software && texture ? std::max(1, static_cast<int>(std::ceil(width / kCell))) : 1;
    const int rows = software && texture ? std::max(1, static_cast<int>(std::ceil(height / kCell))) : 1;
    DrawCells(texture ? texture : white.get(), quad, columns, rows);
}

void ScreenRenderer::DrawCells(SDL_Texture* texture, const SDL_Vertex (&quad)[4], int columns, int rows)
{
    // The quad is a parallelogram (an affine image of a rect): corner 0 plus steps along two edges.
    const auto at = [&quad](float u, float v) {
        const auto mix = [u, v](SDL_FPoint o, SDL_FPoint x, SDL_FPoint y) {
            return SDL_FPoint{o.x + (x.x - o.x) * u + (y.x - o.x) * v, o.y + (x.y - o.y) * u + (y.y - o.y) * v};
        };
        return SDL_Vertex{mix(quad[0].position, quad[1].position, quad[3].position), quad[0].color,
                          mix(quad[0].tex_coord, quad[1].tex_coord, quad[3].tex_coord)};
    };
    vertices.clear();
    indices.clear();
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            vertices.push_back(at(static_cast<float>(column) / static_cast<float>(columns),
                                  static_cast<float>(row) / static_cast<float>(rows)));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int a = row * (columns + 1) + column;
            SplitAlongOtherDiagonal(a, a + 1, a + columns + 2, a + columns + 1, vertices.data(), indices);
        }
    SDL_RenderGeometry(&renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void ScreenRenderer::DrawPolygon(const std::vector<Vec2>& outline, Vec2 centre, const Affine& toCanvas, SDL_Color color)
{
    if (outline.size() < 3) return;
    vertices.clear();
    indices.clear();
    vertices.push_back({view.ToPixels(toCanvas.Apply(centre)), color, {0, 0}});
    for (const Vec2& p : outline) vertices.push_back({view.ToPixels(toCanvas.Apply(p)), color, {0, 0}});
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    SDL_RenderGeometry(&renderer, white.get(), vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace engine::sdl
