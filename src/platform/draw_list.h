#pragma once
// The draw list: everything one frame shows, as plain data. The engine fills it
// from its render and interface components, services (the ad overlay, dialogs)
// add their full-screen overlays, and a renderer draws it. A headless run fills
// nothing and draws nothing.
//
// Coordinates:
//  - world space: +X right, +Y up, +Z forward (away from a camera with no rotation);
//    the camera's view and projection matrices come ready-made from the engine.
//  - screen space: logical window pixels (the same units as pointer positions),
//    origin at the top-left corner, +Y down. The renderer scales to the
//    drawable's real pixels, so text stays sharp on high-density screens.
//
// Draw order: clear, opaque meshes (with their ground shadows), then in list
// order world sprites, trails, particles and world text, then the screen items,
// then the overlays one after another. Later entries cover earlier ones.
//
// Sections: basic types, sprites and images, world entries, screen entries,
// overlays, the list itself.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// ---- basic types -----------------------------------------------------------

/// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

/// An axis-aligned rectangle; in screen space x, y is the top-left corner.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const Rect&) const = default;
};

// ---- sprites and images ----------------------------------------------------

/// Decoded pixels in memory (RGBA, 8 bits a channel, rows top to bottom).
/// Each image gets a unique id at creation, which the renderer's texture cache
/// uses; an image's pixels never change after it is made.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; ///< width * height * 4 bytes
    std::uint64_t id = 0;
};
using ImageHandle = std::shared_ptr<const Image>;

/// Wraps pixels in an image with a fresh id; null when the size and the byte count disagree.
ImageHandle makeImage(int width, int height, std::vector<std::uint8_t> rgba);

/// Shapes the renderer draws without any picture, for sprites that have no image.
enum class SpriteShape : std::uint8_t {
    Solid,       ///< a plain filled rectangle
    Circle,      ///< a filled disc, antialiased at the edge
    RoundedRect, ///< a rectangle with rounded corners (radius: a quarter of the shorter side)
    SoftDot,     ///< a disc fading out toward its edge (particles, glows)
    Ring,        ///< a circle outline
    Star,        ///< a five-pointed star
};

/// What a sprite shows: part of an image, or a built-in shape when the image is null.
struct Sprite {
    ImageHandle image;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f}; ///< the part of the image, 0..1 with v down
    SpriteShape shape = SpriteShape::Solid;
};

// ---- world entries ---------------------------------------------------------

/// The primitive meshes, all of unit size around their origin: the box is 1x1x1,
/// the sphere 1 across, the cylinder and the capsule 1 across and 2 tall (Y),
/// the plane 10x10 in XZ facing +Y, the cone 1 across and 1 tall with its tip at +Y.
enum class MeshKind : std::uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Cone };

struct MeshDraw {
    MeshKind kind = MeshKind::Box;
    glm::mat4 transform{1.0f}; ///< local to world
    Color color;
    bool unlit = false;      ///< ignores the light (flat colour)
    bool castShadow = true;  ///< drops a soft blob on the ground below it
};

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Meshes between these distances from the camera fade into the clear colour (no haze when hazeTo <= hazeFrom).
    float hazeFrom = 0.0f;
    float hazeTo = 0.0f;
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.4f}; ///< the way the light travels (need not be unit length)
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.45f, 0.47f, 0.52f, 1.0f};
    float groundHeight = 0.0f; ///< Y of the ground that shadow blobs fall on
};

/// A sprite in the world: a quad in the XY plane of its transform, centred on its origin.
struct SpriteDraw {
    Sprite sprite;
    glm::mat4 transform{1.0f};
    glm::vec2 size{1.0f, 1.0f}; ///< world units
    Color color;
    bool faceCamera = false; ///< turn toward the camera, keeping position and size
};

struct TrailPoint {
    glm::vec3 position{0.0f};
    float width = 0.1f;
    Color color;
};

/// A ribbon through the points (oldest first), turned to face the camera.
struct TrailDraw {
    std::vector<TrailPoint> points;
};

struct Particle {
    glm::vec3 position{0.0f};
    float size = 0.1f;     ///< world units across
    float rotation = 0.0f; ///< radians, around the view direction
    Color color;
};

/// A batch of camera-facing particles sharing one sprite.
struct ParticleBatch {
    Sprite sprite{nullptr, {0.0f, 0.0f, 1.0f, 1.0f}, SpriteShape::SoftDot};
    bool additive = false; ///< adds light (sparkles) instead of blending over
    std::vector<Particle> particles;
};

enum class TextAlign : std::uint8_t { Start, Center, End };

/// Text placed in the world: its lines lie in the XY plane of the transform,
/// aligned around the origin.
struct WorldText {
    std::string text; ///< UTF-8; '\n' starts a new line
    glm::mat4 transform{1.0f};
    float lineHeight = 0.5f; ///< world units of one line
    Color color;
    TextAlign align = TextAlign::Center;
    bool faceCamera = true;
    bool bold = false;
};

// ---- screen entries --------------------------------------------------------

/// How an image is cut by its fill amount.
enum class FillMethod : std::uint8_t {
    None,
    Horizontal, ///< origin 0: grows from the left, 1: from the right
    Vertical,   ///< origin 0: grows from the bottom, 1: from the top
    Radial360,  ///< origin 0: starts at the bottom, 1: right, 2: top, 3: left
};

/// The pressed look of a button's image: the renderer tints and insets it.
enum class ButtonLook : std::uint8_t { None, Normal, Hovered, Pressed, Disabled };

/// A rotation of a screen entry about a point, clockwise on screen.
struct ScreenRotation {
    float radians = 0.0f;
    glm::vec2 pivot{0.0f}; ///< screen position the entry turns about
};

/// An interface image (panel, icon, button face, meter).
struct ScreenImage {
    Rect rect;
    Color color;
    Sprite sprite;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f; ///< 0..1
    int fillOrigin = 0;
    bool fillClockwise = true; ///< radial fill only
    ButtonLook look = ButtonLook::None;
    ScreenRotation rotation;
    bool clipped = false; ///< keep inside clip (a scroll view's mask)
    Rect clip;
};

/// A text label laid out inside a rectangle.
struct ScreenText {
    std::string text;        ///< UTF-8; '\n' starts a new line
    Rect rect;
    float fontSize = 24.0f;  ///< logical pixels (the font's em size)
    Color color;
    TextAlign align = TextAlign::Center;         ///< horizontal
    TextAlign verticalAlign = TextAlign::Center; ///< Start is the top
    bool wrap = false;       ///< break lines at the rectangle's width
    bool bold = false;
    ScreenRotation rotation;
    bool clipped = false;
    Rect clip;
};

/// One interface entry, drawn in list order.
using ScreenItem = std::variant<ScreenImage, ScreenText>;

// ---- overlays --------------------------------------------------------------

/// A full-screen layer over the whole game (an ad, a dialog): a backdrop
/// covering the screen, then its own items. Overlays are drawn last, in order.
struct Overlay {
    std::string name; ///< for logs and checks, e.g. "ad" or "review"
    Color backdrop{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<ScreenItem> items;
};

// ---- the list itself -------------------------------------------------------

struct DrawList {
    int screenWidth = 0;  ///< logical pixels
    int screenHeight = 0;

    bool hasCamera = false; ///< false: only the clear colour under the interface
    CameraView camera;
    DirectionalLight light;

    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;
    std::vector<TrailDraw> trails;
    std::vector<ParticleBatch> particles;
    std::vector<WorldText> worldTexts;

    std::vector<ScreenItem> screen;
    std::vector<Overlay> overlays;

    /// Empties every list, keeping their memory for the next frame.
    void clear();
};

/// Something that adds overlays to each frame's list (the ad service, dialogs).
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    /// Appends this painter's overlays, if any, for the frame being built.
    virtual void paint(DrawList& list) = 0;
};

} // namespace platform
