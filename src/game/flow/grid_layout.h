#pragma once
// LevelSelection::GridLayout: lays the children of its element out in a grid,
// row by row from the top, centred, and makes the element as tall as its rows,
// so a grid that grows by copied items stays in order and scrolls to its end.
// It lays out when it starts and again after the updates of any frame in which
// its number of children changed (items added or removed take their place in
// the same frame); a frame that changed nothing places nothing.
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace LevelSelection {

class GridLayout : public engine::Component {
public:
    int columns = 4;
    glm::vec2 cellSize{210.0f, 240.0f};
    glm::vec2 spacing{36.0f, 44.0f};
    float paddingTop = 40.0f;
    float paddingBottom = 60.0f;

    /// Places every child now.
    void arrange();

    void start() override { arrange(); }
    void lateUpdate() override {
        if (gameObject().childCount() != arranged_) arrange();
    }

private:
    std::size_t arranged_ = 0; // children counted at the last arrangement
};

} // namespace LevelSelection
