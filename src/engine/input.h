#pragma once
// The input the game reads: the primary pointer (mouse button 0 or the first
// touch), keys, and the screen size. Positions are in pixels with the origin at
// the bottom left of the screen, y up. A platform backend or a script feeds it
// between frames; the engine turns the fed state into per-frame edges.
#include <glm/glm.hpp>
#include <string>
#include <unordered_set>

namespace engine {

class Input {
public:
    // ---- read by the game ----
    /// Mouse button 0 (a touch counts as it) is held.
    bool getMouseButton(int button) const { return button == 0 && held_; }
    /// Went down / up in this frame.
    bool getMouseButtonDown(int button) const { return button == 0 && down_; }
    bool getMouseButtonUp(int button) const { return button == 0 && up_; }
    glm::vec2 mousePosition() const { return position_; }
    /// Fingers on the screen (0 or 1: only the first touch is tracked).
    int touchCount() const { return touch_ && held_ ? 1 : 0; }
    bool getKeyDown(const std::string& key) const { return keysDown_.count(key) > 0; }
    bool getKey(const std::string& key) const { return keysHeld_.count(key) > 0; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // ---- fed by the platform or a script ----
    void setPointer(bool held, glm::vec2 position, bool isTouch = false);
    void movePointer(glm::vec2 position) { position_ = position; }
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    void setScreenSize(int width, int height);

    /// Called by the engine at the start of each frame: fixes this frame's edges.
    void beginFrame();

private:
    bool fedHeld_ = false, fedPressedSinceFrame_ = false, fedReleasedSinceFrame_ = false;
    bool held_ = false, down_ = false, up_ = false, touch_ = false;
    glm::vec2 position_{0.0f};
    std::unordered_set<std::string> keysHeld_, keysDown_, fedKeysDown_;
    int width_ = 540, height_ = 960;
};

} // namespace engine
