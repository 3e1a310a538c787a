#include "app/presentation_module.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/window_state.h"
#include "engine/render/audio_source.h"
#include "engine/render/render_system.h"
#include "game/core/haptics.h"
#include "platform/audio_service.h"
#include "platform/log.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

namespace app {

namespace {

/// The player left the game or came back: time, routines, tweens and sound stop or go on together.
void setAway(engine::Engine& e, bool away) {
    if (e.away() == away) return;
    e.setAway(away);
    if (auto* audio = e.system<engine::AudioSystem>()) audio->service().setPaused(away);
    platform::log::debug(away ? "window: the player left; the game is paused" : "window: the player is back");
}

using Clock = std::chrono::steady_clock;
// Taken while the program's statics are set up, just before main().
const Clock::time_point g_processStart = Clock::now();

/// The frame loop around a real window: SDL events in, the draw list out.
class WindowDriver final : public FrameDriver {
public:
    WindowDriver(std::unique_ptr<platform::sdl::Window> window, std::unique_ptr<platform::sdl::GlRenderer> renderer,
                 platform::sdl::SdlAudio* audio, engine::RenderSystem& render, std::filesystem::path placementFile)
        : window_(std::move(window)), renderer_(std::move(renderer)), input_(window_->handle()), audio_(audio),
          render_(render), placementFile_(std::move(placementFile)) {
        input_.onOtherEvent = [this](const SDL_Event& e) { haptics_.handleEvent(e); };
        Haptics::setService(&haptics_);
    }
    ~WindowDriver() override {
        Haptics::setService(nullptr);
        if (!scripted_) writeWindowPlacement(placementFile_, window_->placement());
    }

    bool beginFrame(engine::Engine& e) override {
        const platform::InputFrame f = input_.poll();
        if (f.quit) return false;
        engine::Input& in = e.input();
        in.setScreenSize(f.windowWidth, f.windowHeight);
        if (scripted_) return true; // the script holds the pointer, the keys and the focus
        if (f.focus) setAway(e, !*f.focus);
        // The engine's screen has its origin at the bottom left.
        const glm::vec2 at(f.pointerX, static_cast<float>(f.windowHeight) - f.pointerY);
        if (f.pointerPressed && !f.pointerHeld) in.setPointer(true, at, f.pointerIsTouch); // a tap between two frames
        if (f.pointerReleased && f.pointerHeld) in.setPointer(false, at, f.pointerIsTouch);
        // Fed only when the real pointer changes, so keys steering in its place are not overwritten every frame.
        if (f.pointerHeld != lastHeld_ || at != lastAt_ || f.pointerPressed || f.pointerReleased)
            in.setPointer(f.pointerHeld, at, f.pointerIsTouch);
        lastHeld_ = f.pointerHeld;
        lastAt_ = at;
        for (const std::string& k : f.keysPressed) {
            if (k == "f11") window_->setFullscreen(!window_->fullscreen());
            in.keyDown(k);
        }
        for (const std::string& k : f.keysReleased) in.keyUp(k);
        return true;
    }

    float frameTime() override {
        const Clock::time_point now = Clock::now();
        float dt = 1.0f / 60.0f;
        // Scripted runs step like headless ones, so a script plays the same either way.
        if (!scripted_ && lastFrame_) dt = std::clamp(std::chrono::duration<float>(now - *lastFrame_).count(), 0.0f, 0.25f);
        lastFrame_ = now;
        return dt;
    }

    void endFrame(engine::Engine& e) override {
        renderer_->draw(render_.drawList(), window_->pixelWidth(), window_->pixelHeight());
        window_->present();
        // When each screen first shows, for the start-up benchmark and for anyone timing a scene switch.
        if (e.activeScene() != shownScene_) {
            shownScene_ = e.activeScene();
            platform::log::debug("window: scene \"", shownScene_, "\" first presented ", msSinceStart(), " ms after start");
        }
        if (!presented_) {
            presented_ = true;
            platform::log::debug("window: first frame presented ", msSinceStart(), " ms after start");
            if (audio_) audio_->open(); // after the first frame, so start-up never waits on the sound system
        }
        if (!scripted_) pace();
    }

    void setScripted(bool scripted) override { scripted_ = scripted; }
    WindowParts parts() { return {window_.get(), renderer_.get()}; }

    /// Draws the last frame's list again and writes it as a PNG.
    bool screenshot(const std::string& path) {
        renderer_->draw(render_.drawList(), window_->pixelWidth(), window_->pixelHeight());
        return renderer_->saveScreenshot(path);
    }

private:
    static double msSinceStart() { return std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count(); }

    // Where the display gives no vsync, keep to about 60 frames a second anyway.
    void pace() {
        const Clock::time_point now = Clock::now();
        if (lastPresent_) {
            const auto spent = now - *lastPresent_;
            const auto frame = std::chrono::microseconds(16'000);
            if (spent < frame) std::this_thread::sleep_for(frame - spent);
        }
        lastPresent_ = Clock::now();
    }

    std::unique_ptr<platform::sdl::Window> window_;
    std::unique_ptr<platform::sdl::GlRenderer> renderer_;
    platform::sdl::SdlInput input_;
    platform::sdl::SdlHaptics haptics_;
    platform::sdl::SdlAudio* audio_;
    engine::RenderSystem& render_;
    std::filesystem::path placementFile_;
    bool scripted_ = false;
    bool presented_ = false;
    bool lastHeld_ = false;
    glm::vec2 lastAt_{-1.0f};
    std::string shownScene_;
    std::optional<Clock::time_point> lastFrame_, lastPresent_;
};

} // namespace

WindowParts windowParts(App& app) {
    auto* window = dynamic_cast<WindowDriver*>(&app.frameDriver());
    return window ? window->parts() : WindowParts{};
}

void installPresentation(App& app) {
    engine::Engine& e = app.engine();
    engine::RenderSystem& render = engine::RenderSystem::of(e);
    e.registerScene("RenderCheck", buildRenderCheck);
    WindowDriver* window = nullptr;

    if (app.options().headless) {
        e.addSystem<engine::AudioSystem>(std::make_unique<platform::SilentAudio>());
    } else {
        platform::sdl::WindowOptions wo;
        wo.width = app.options().windowWidth;
        wo.height = app.options().windowHeight;
        // The window opens as the player left it, unless the command line or a script says otherwise.
        const std::filesystem::path placementFile = std::filesystem::path(app.dataDir()) / "window.json";
        if (!app.options().script) {
            if (auto p = readWindowPlacement(placementFile)) {
                if (!app.options().windowSizeGiven) {
                    wo.width = p->width;
                    wo.height = p->height;
                }
                wo.x = p->x;
                wo.y = p->y;
                wo.fullscreen = p->fullscreen;
            }
        }
        wo.vsync = !app.options().script; // scripts run as fast as the machine allows
        std::string error;
        auto win = platform::sdl::Window::open(wo, error);
        if (!win) {
            app.fail(1, "cannot open a window: " + error + "; run with --headless to play without one");
            return;
        }
        // Linked shaders are kept beside the profile, so that later starts skip the GLSL compiler.
        auto renderer = platform::sdl::GlRenderer::create(win->isGles(), error,
                                                          std::filesystem::path(app.dataDir()) / "gl-programs");
        if (!renderer) {
            app.fail(1, "cannot draw in the window: " + error + "; run with --headless to play without one");
            return;
        }
        auto audio = std::make_unique<platform::sdl::SdlAudio>();
        platform::sdl::SdlAudio* audioPtr = audio.get();
        e.addSystem<engine::AudioSystem>(std::move(audio));
        render.setBuilding(true);
        auto driver = std::make_unique<WindowDriver>(std::move(win), std::move(renderer), audioPtr, render, placementFile);
        window = driver.get();
        app.setFrameDriver(std::move(driver));
    }

    app.scriptSteps().add("focus", {[](const nlohmann::json& st) {
                                        return st["focus"].is_boolean() ? std::string()
                                                                        : std::string("\"focus\" takes true or false");
                                    },
                                    [](const nlohmann::json& st, ScriptContext& ctx) {
                                        setAway(ctx.engine(), !st["focus"].get<bool>());
                                    }});

    app.scriptSteps().add(
        "screenshot",
        {[](const nlohmann::json& st) {
             return st["screenshot"].is_string() && !st["screenshot"].get<std::string>().empty()
                        ? std::string()
                        : std::string("\"screenshot\" takes the path of the PNG file to write");
         },
         [window](const nlohmann::json& st, ScriptContext& ctx) {
             const std::string path = st["screenshot"];
             if (!window) {
                 platform::log::warn("screenshot: a headless run draws nothing, so ", path, " was not written");
                 return;
             }
             if (!window->screenshot(path)) ctx.stop(3, "screenshot: cannot write \"" + path + "\"");
         }});
}

} // namespace app
