#include "game/run/mover_item.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/system.h"

// The movers of a scene filed by stretches of z (the track runs along +z), each with the stretch of z its glide
// spans. Before the frame's updates it places those whose glide comes near what the main camera draws; without a
// camera, all of them.
class MoverTrack final : public engine::System {
public:
    /// Length of a stretch of z, world units.
    static constexpr float kStretch = 16.0f;
    /// How far beyond the view a mover's glide must come for it to be placed: its look's size and a frame's travel
    /// of the camera.
    static constexpr float kMargin = 8.0f;
    /// A mover whose swing along z is longer than this is placed every frame.
    static constexpr float kLongSwing = 16.0f;

    explicit MoverTrack(engine::Engine& engine) : engine_(engine) {}

    static MoverTrack& of(engine::Engine& e) {
        if (auto* t = e.system<MoverTrack>()) return *t;
        return e.addSystem<MoverTrack>(e);
    }

    void add(MoverItem& m) {
        if (m.filing_.filed) return;
        m.filing_.filed = true;
        m.filing_.list = MoverItem::Filing::List::Waiting;
        m.filing_.slot = static_cast<int>(waiting_.size());
        waiting_.push_back(&m);
    }

    void remove(MoverItem& m) {
        if (!m.filing_.filed) return;
        const auto slot = static_cast<std::size_t>(m.filing_.slot);
        if (m.filing_.list == MoverItem::Filing::List::Stretch) {
            std::vector<Filed>& list = cells_[static_cast<std::size_t>(m.filing_.cell - firstCell_)];
            list[slot] = list.back();
            list[slot].mover->filing_.slot = m.filing_.slot;
            list.pop_back();
        } else {
            std::vector<MoverItem*>& list = m.filing_.list == MoverItem::Filing::List::Waiting ? waiting_ : everyFrame_;
            list[slot] = list.back();
            list[slot]->filing_.slot = m.filing_.slot;
            list.pop_back();
        }
        m.filing_.filed = false;
        m.filing_.list = MoverItem::Filing::List::Waiting;
        m.filing_.slot = -1;
    }

    void preUpdate() override {
        const double time = engine_.time().time;
        fileWaiting(time);
        const engine::Camera* cam = nullptr;
        if (auto* render = engine_.system<engine::RenderSystem>()) cam = render->mainCamera();
        for (MoverItem* m : everyFrame_) m->place(time);
        if (!cam) {
            for (auto& cell : cells_) {
                for (const Filed& f : cell) f.mover->place(time);
            }
            return;
        }
        float zMin = 0, zMax = 0;
        const int w = engine_.input().screenWidth(), h = engine_.input().screenHeight();
        viewSpan(*cam, w > 0 && h > 0 ? std::max(1.0f, static_cast<float>(w) / static_cast<float>(h)) : 1.0f, zMin, zMax);
        // A mover is filed by the middle of its glide, which reaches half a long swing either way.
        const float from = zMin - kMargin, to = zMax + kMargin;
        const int first = std::max(0, cellOf(from - 0.5f * kLongSwing) - firstCell_);
        const int last = std::min(static_cast<int>(cells_.size()) - 1, cellOf(to + 0.5f * kLongSwing) - firstCell_);
        for (int n = first; n <= last; ++n) {
            for (const Filed& f : cells_[static_cast<std::size_t>(n)]) {
                if (f.zHi >= from && f.zLo <= to) f.mover->place(time);
            }
        }
    }

    // Before the scene is read from outside (a dump), every mover takes its place.
    void settle() override {
        const double time = engine_.time().time;
        fileWaiting(time);
        for (MoverItem* m : everyFrame_) m->place(time);
        for (auto& cell : cells_) {
            for (const Filed& f : cell) f.mover->place(time);
        }
    }

private:
    static int cellOf(float z) { return static_cast<int>(std::floor(std::clamp(z, -1e6f, 1e6f) / kStretch)); }

    // The stretch of z the camera's view volume spans, its own place included.
    static void viewSpan(const engine::Camera& cam, float aspect, float& zMin, float& zMax) {
        const glm::mat4 toWorld = glm::inverse(cam.projectionMatrix(aspect, cam.reach()) * cam.viewMatrix());
        zMin = zMax = cam.transform().position().z;
        for (int i = 0; i < 8; ++i) {
            const glm::vec4 c = toWorld * glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
            if (std::abs(c.w) < 1e-9f || !std::isfinite(c.z / c.w)) {
                zMin = -1e6f; // unbounded: every stretch
                zMax = 1e6f;
                return;
            }
            zMin = std::min(zMin, c.z / c.w);
            zMax = std::max(zMax, c.z / c.w);
        }
    }

    // Movers enabled since the last frame take their place once and are filed by the stretch of z between the two
    // ends of their glide, where their parent (their patch, laid out by then) puts them.
    void fileWaiting(double time) {
        for (MoverItem* m : waiting_) {
            m->place(time);
            const engine::GameObject* parent = m->gameObject().parent();
            const glm::mat4 above = parent ? parent->transform().world() : glm::mat4(1.0f);
            const float z1 = (above * glm::vec4(m->Pos1, 1.0f)).z, z2 = (above * glm::vec4(m->Pos2, 1.0f)).z;
            const float lo = std::min(z1, z2), hi = std::max(z1, z2);
            if (!(hi - lo <= kLongSwing && std::abs(lo) < 1e6f && std::abs(hi) < 1e6f)) { // also when not a number
                m->filing_.list = MoverItem::Filing::List::EveryFrame;
                m->filing_.slot = static_cast<int>(everyFrame_.size());
                everyFrame_.push_back(m);
                continue;
            }
            const int cell = cellOf(0.5f * (lo + hi));
            if (cells_.empty()) firstCell_ = cell;
            if (cell < firstCell_) {
                cells_.insert(cells_.begin(), static_cast<std::size_t>(firstCell_ - cell), {});
                firstCell_ = cell;
            }
            const auto at = static_cast<std::size_t>(cell - firstCell_);
            if (at >= cells_.size()) cells_.resize(at + 1);
            m->filing_.list = MoverItem::Filing::List::Stretch;
            m->filing_.cell = cell;
            m->filing_.slot = static_cast<int>(cells_[at].size());
            cells_[at].push_back({m, lo, hi});
        }
        waiting_.clear();
    }

    /// A mover in its stretch, with the stretch of z its glide spans (kept here, so a frame passes over the movers
    /// far from the view without reading them).
    struct Filed {
        MoverItem* mover;
        float zLo, zHi;
    };

    engine::Engine& engine_;
    std::vector<std::vector<Filed>> cells_; ///< stretches of z, the first at firstCell_
    int firstCell_ = 0;
    std::vector<MoverItem*> waiting_;
    std::vector<MoverItem*> everyFrame_;
};

void MoverItem::onEnable() { MoverTrack::of(engine()).add(*this); }

void MoverItem::onDisable() {
    if (auto* track = engine().system<MoverTrack>()) track->remove(*this);
}

void MoverItem::place(double time) {
    const float s = std::sin(static_cast<float>(time) * speed);
    const auto t = static_cast<float>(std::clamp((static_cast<double>(s) + 1.0) * 0.5, 0.0, 1.0));
    transform().glideTo(Pos1 + (Pos2 - Pos1) * t); // its meshes are filed again this frame: worked out at once
}
