// renderer.h: draws a screen's objects in hierarchy order onto an SDL renderer: pictures and shapes,
// texts and skeletons, the 1920 x 1080 reference canvas scaled to fit and the view grown to the output's
// shape (engine/view.h).
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sdl/text_cache.h"
#include "engine/sdl/texture_cache.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Resources;
class Screen;
class Skeleton;
class Text;
}  // namespace engine

namespace engine::sdl {

/// Where the reference canvas lands in an output of `width` x `height` pixels: the safe area scaled to
/// fit, centred, and the view around it filling the output up to the widest and tallest view.
struct CanvasView {
    int width = 1920;
    int height = 1080;
    /// Output pixels per reference unit.
    float scale = 1;
    /// The canvas area shown, reference units.
    Rect visible = kCanvasRect;

    static CanvasView ForOutput(int width, int height);
    /// A canvas point (origin at the centre, y up) in output pixels (origin top left, y down).
    SDL_FPoint ToPixels(Vec2 canvas) const
    {
        return {canvas.x * scale + static_cast<float>(width) / 2, static_cast<float>(height) / 2 - canvas.y * scale};
    }
    /// The view's area in output pixels: the whole output, but for bars beyond the widest and tallest
    /// view.
    SDL_Rect CanvasArea() const;
};

/// The texts `screen` draws at `view`'s scale, as it stands, in drawing order: what its first frame
/// asks of the text cache, to be shaped ahead while the window opens.
std::vector<TextRequest> TextsOf(const Screen& screen, const CanvasView& view);

class ScreenRenderer {
public:
    /// Draws onto `renderer` with pictures and fonts found through `resources`; both outlive this.
    ScreenRenderer(SDL_Renderer& renderer, Resources& resources);

    /// Clears the output to black, measures it and keeps drawing inside the canvas. Once a frame,
    /// before `Draw`.
    void BeginFrame();
    /// Draws every active object's enabled pictures, shapes, texts and skeletons, in hierarchy order,
    /// then the key focus ring, if any.
    void Draw(const Screen& screen);
    /// The engine's screen, then its overlay when one is shown.
    void DrawEngine(const Engine& engine);
    /// Once a frame, after drawing: forgets texts that are no longer drawn.
    void EndFrame() { texts.EndFrame(); }

    /// After a screen (or overlay) loads: decodes every picture the engine's screens may show on
    /// worker threads, ready for their first frame, and lets go of the others.
    void ReadAhead(const Engine& engine);
    /// Takes over pictures being read since before this renderer existed.
    void ReadAhead(PictureReader reader) { textures.ReadAhead(std::move(reader)); }
    /// Takes over texts being shaped since before this renderer existed (see `TextsOf`).
    void ReadAhead(TextReadAhead reader) { texts.ReadAhead(std::move(reader)); }
    /// After a frame is presented: makes textures of the pictures read ahead that it did not draw.
    void UploadReadAhead() { textures.UploadReadAhead(); }
    const TextureCache& Textures() const { return textures; }

    const CanvasView& View() const { return view; }
    const TextCache& Texts() const { return texts; }
    TextCache& Texts() { return texts; }
    /// How `text` sits in the object-space rect `local` at the output's size; null when it shows nothing.
    const TextCache::Layout* LayOut(const Text& text, const Rect& local);
    SDL_Renderer& Output() const { return renderer; }
    /// A window's renderer keeps only the part of a large picture that shows (see TextureCache).
    void CropPicturesToOutput(bool on) { textures.CropToShown(on); }
    /// A window's renderer keeps a skeleton's parts at the size they are drawn at (see TextureCache).
    void ShrinkPicturesToOutput(bool on) { textures.ShrinkToDrawn(on); }

private:
    void DrawObject(const GameObject& object);
    /// The ring that shows which button the arrow keys have reached.
    void DrawFocus(const GameObject& object);
    void DrawImage(const Image& image, const Affine& toCanvas, const Rect& local);
    /// What of an upright picture over `corners` the view shows; nothing for a turned or mirrored one.
    std::optional<TextureCache::ShownPart> ShownPartOf(const std::array<Vec2, 4>& corners,
                                                       const Affine& toCanvas) const;
    void DrawText(const Text& text, const Affine& toCanvas, const Rect& local);
    void DrawSkeleton(const Skeleton& skeleton, const Affine& toCanvas);
    /// A picture over the four object-space corners (bottom left, bottom right, top right, top left).
    void DrawQuad(SDL_Texture* texture, const std::array<Vec2, 4>& corners, const Affine& toCanvas, SDL_Color color,
                  bool snap = false);
    void DrawPolygon(const std::vector<Vec2>& outline, Vec2 centre, const Affine& toCanvas, SDL_Color color);
    /// A textured quad as a grid of small cells, for the software rasteriser (see DrawQuad).
    void DrawCells(SDL_Texture* texture, const SDL_Vertex (&quad)[4], int columns, int rows);
    /// A skeleton's picture drawn over `width` x `height` output pixels.
    const TextureCache::Entry* SkeletonImage(const std::string& name, float width, float height);

    SDL_Renderer& renderer;
    Resources& resources;
    TextureCache textures;
    TextCache texts;
    CanvasView view;
    bool software = false;  // SDL's software renderer: large turned pictures are drawn in cells
    TextureHandle white;    // white texels (3 x 3) that plain shapes are drawn with on other renderers
    std::unordered_map<std::string, std::string> skeletonFiles;  // image name to file, "" when missing
    std::vector<SDL_Vertex> vertices;                            // reused between draws
    std::vector<int> indices;
};

}  // namespace engine::sdl
