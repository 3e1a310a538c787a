#pragma once
// What runs around each engine frame: the headless driver only hands out a
// fixed step; the window driver polls events, feeds input and presents.
#include "engine/engine.h"

namespace app {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    /// Before the frame: poll the platform, feed input. False when the player asked to quit.
    virtual bool beginFrame(engine::Engine& engine) = 0;
    /// Seconds the coming frame stands for.
    virtual float frameTime() = 0;
    /// After the frame: draw and present.
    virtual void endFrame(engine::Engine& engine) = 0;
    /// A script drives the pointer; the driver must not feed the real one.
    virtual void setScripted(bool /*scripted*/) {}
};

/// No window, no audio: fixed 1/60 s frames, as fast as the machine runs them,
/// on a virtual 540x960 portrait screen.
class HeadlessDriver final : public FrameDriver {
public:
    HeadlessDriver(int width, int height) : width_(width), height_(height) {}
    bool beginFrame(engine::Engine& engine) override {
        engine.input().setScreenSize(width_, height_);
        return true;
    }
    float frameTime() override { return 1.0f / 60.0f; }
    void endFrame(engine::Engine&) override {}

private:
    int width_, height_;
};

} // namespace app
