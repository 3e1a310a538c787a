#pragma once
// The presentation module: what the player sees, hears and feels. In a window
// it opens the SDL window with the GL renderer, feeds SDL input to the engine,
// plays sound through our own mixer on SDL's audio device (opened once the
// first frame is on screen) and rumbles an attached gamepad; headless it draws
// nothing and plays silently. It also adds the "screenshot" script step and the "RenderCheck"
// scene that the windowed smoke test and the start-up benchmark show.
namespace engine {
class Engine;
}
namespace platform::sdl {
class GlRenderer;
class Window;
} // namespace platform::sdl

namespace app {

class App;

void installPresentation(App& app);

/// The window and its renderer, for benchmarks that time and draw frames of their own; null in a headless run.
struct WindowParts {
    platform::sdl::Window* window = nullptr;
    platform::sdl::GlRenderer* renderer = nullptr;
};
WindowParts windowParts(App& app);

/// The test scene: meshes, a trail, particles, images with fills, buttons and text.
void buildRenderCheck(engine::Engine& e);

} // namespace app
