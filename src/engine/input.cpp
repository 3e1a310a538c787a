#include "engine/input.h"

namespace engine {

void Input::setPointer(bool held, glm::vec2 position, bool isTouch) {
    position_ = position;
    touch_ = isTouch;
    if (held && !fedHeld_) fedPressedSinceFrame_ = true;
    if (!held && fedHeld_) fedReleasedSinceFrame_ = true;
    fedHeld_ = held;
}

void Input::keyDown(const std::string& key) {
    keysHeld_.insert(key);
    fedKeysDown_.insert(key);
}

void Input::keyUp(const std::string& key) { keysHeld_.erase(key); }

void Input::setScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void Input::beginFrame() {
    // A press and release between two frames still shows as a down and an up.
    down_ = fedPressedSinceFrame_;
    up_ = fedReleasedSinceFrame_;
    held_ = fedHeld_;
    fedPressedSinceFrame_ = fedReleasedSinceFrame_ = false;
    keysDown_.swap(fedKeysDown_);
    fedKeysDown_.clear();
}

} // namespace engine
