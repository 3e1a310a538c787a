#include "app/simulate_bot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/collider.h"
#include "game/run/mover_item.h"

namespace app::sim {

namespace {

constexpr float kBand = 1.35f;        // the character keeps within x = +-1.35
constexpr float kSensibility = 7.0f;  // the finger's offset from the middle, times this, is the lateral target
constexpr float kLanes[3] = {-1.2f, 0.0f, 1.2f};
constexpr float kMaxTarget = 3.5f;    // the finger at a screen edge
constexpr float kStep = kStepFrames / 60.0f;
constexpr float kCell = 2.0f * kBand / kCells;

/// The centre of each place across the track, as `-kBand + (c + 0.5) * kCell` gives it.
const std::array<float, kCells> kCentres = [] {
    std::array<float, kCells> c{};
    for (int i = 0; i < kCells; ++i) c[static_cast<std::size_t>(i)] = -kBand + (static_cast<float>(i) + 0.5f) * kCell;
    return c;
}();

/// What a meeting's worth is divided by at each step: the farther ahead, the less it counts.
const std::array<float, kSteps + 1> kFading = [] {
    std::array<float, kSteps + 1> f{};
    for (int k = 0; k <= kSteps; ++k) f[static_cast<std::size_t>(k)] = 1.0f + static_cast<float>(k) * kStep / 0.35f;
    return f;
}();

float fingerFor(float x) { return std::clamp(0.5f + x / kSensibility, 0.0f, 1.0f); }

glm::vec3 moverAt(const MoverItem& m, double time) {
    const float s = std::sin(static_cast<float>(time) * m.speed);
    const auto t = static_cast<float>(std::clamp((static_cast<double>(s) + 1.0) * 0.5, 0.0, 1.0));
    return m.Pos1 + (m.Pos2 - m.Pos1) * t;
}

/// Visits the active objects at and below `o`, parents first; an inactive branch (a variant the draw
/// did not show) is skipped whole.
template <class F> void visitActive(engine::GameObject& o, F& visit) {
    if (!o.activeInHierarchy()) return;
    visit(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) visitActive(*o.child(i), visit);
}

} // namespace

void Bot::see(engine::Engine&, engine::GameObject& track, engine::GameObject& player) {
    player_ = &player;
    float radius = 0.3f, bodyY = 0.8f;
    if (auto* body = player.get<engine::SphereCollider>()) {
        radius = body->radius;
        bodyY = player.transform().position().y + body->center.y;
    }
    const bool cautious = policy_ == Policy::Cautious;
    things_.clear();
    auto look = [&](engine::GameObject& o) {
        const bool rich = o.compareTag("MakeRich");
        if (!rich && !o.compareTag("MakePoor")) return;
        auto* box = o.get<engine::BoxCollider>();
        if (!box) return;
        // The box as the world has it: scaled with its parents (tracks are never turned).
        glm::vec3 scale(1.0f);
        for (const engine::GameObject* p = &o; p; p = p->parent()) scale *= glm::abs(p->transform().localScale());
        const glm::vec3 at = o.transform().position() + box->center * scale;
        const glm::vec3 half = box->size * scale * 0.5f;
        // How far the character's sphere reaches across at the height of the box.
        const float dy = std::max(0.0f, std::abs(bodyY - at.y) - half.y);
        const float across = dy < radius ? std::sqrt(radius * radius - dy * dy) : 0.0f;
        Thing t{&o, o.getInParent<MoverItem>(), nullptr, {}, half.x + across, half.z + across,
                rich ? (cautious ? 0.35f : 1.0f) : (cautious ? -3.0f : -1.3f), 0};
        if (t.mover) {
            t.moving = &t.mover->gameObject();
            const engine::GameObject* parent = t.moving->parent();
            const glm::vec3 origin = parent ? parent->transform().position() : glm::vec3(0);
            t.base = origin + (at - t.moving->transform().position());
            t.z = t.base.z + std::min(t.mover->Pos1.z, t.mover->Pos2.z);
        } else {
            t.base = at;
            t.z = at.z;
        }
        // Aim a little inside a rich box, keep a margin round a poor one: a wide one when cautious.
        const float margin = rich ? -0.03f : cautious ? 0.18f : 0.03f;
        t.reachX += margin;
        t.reachZ += margin;
        things_.push_back(t);
    };
    visitActive(track, look);
    std::sort(things_.begin(), things_.end(), [](const Thing& a, const Thing& b) { return a.z < b.z; });
    first_ = 0;
    lastZ_ = player.transform().position().z;
    target_ = player.transform().position().x;
}

std::int32_t Bot::touched() const {
    std::int32_t n = 0;
    for (const Thing& t : things_) n += t.object->activeInHierarchy() ? 0 : 1;
    return n;
}

float Bot::finger(engine::Engine& e) {
    ++frame_;
    switch (policy_) {
    case Policy::Straight: return 0.5f;
    case Policy::Random: {
        const double now = e.time().time;
        if (now >= nextTurn_) {
            target_ = kLanes[std::uniform_int_distribution<int>(0, 2)(rng_)];
            nextTurn_ = now + std::uniform_real_distribution<double>(0.4, 1.6)(rng_);
        }
        return fingerFor(target_);
    }
    case Policy::Greedy:
    case Policy::Cautious: break;
    }
    if (player_) {
        const float z = player_->transform().position().z;
        const float dt = e.time().deltaTime > 0 ? e.time().deltaTime : 1.0f / 60.0f;
        speed_ += ((z - lastZ_) / dt - speed_) * 0.1f;
        lastZ_ = z;
    }
    if (frame_ % kStepFrames == 1) target_ = plan(e);
    return fingerFor(target_);
}

float Bot::plan(engine::Engine& e) {
    if (!player_) return 0;
    const glm::vec3 me = player_->transform().position();
    const float v = std::max(speed_, 1.5f);
    const float stride = v * kStep;
    const float ahead = stride * kSteps;
    const double now = e.time().time;
    // Things wholly behind are passed for good.
    while (first_ < things_.size()) {
        const Thing& t = things_[first_];
        const float farEnd = t.mover ? t.base.z + std::max(t.mover->Pos1.z, t.mover->Pos2.z) : t.base.z;
        if (t.object->activeInHierarchy() && farEnd + t.reachZ > me.z - 0.2f) break;
        ++first_;
    }

    // When each thing ahead is alongside the character, and where it is across the
    // track then: worked out once, then tried against every place the finger may go.
    meetings_.clear();
    for (std::size_t i = first_; i < things_.size(); ++i) {
        const Thing& t = things_[i];
        if (t.z - t.reachZ > me.z + ahead) break;
        if (!t.object->activeInHierarchy()) continue;
        if (!t.mover) {
            const int k0 = std::max(0, static_cast<int>(std::ceil((t.base.z - t.reachZ - me.z) / stride)));
            const int k1 = std::min(kSteps, static_cast<int>(std::floor((t.base.z + t.reachZ - me.z) / stride)));
            for (int k = k0; k <= k1; ++k) meetings_.push_back({i, k, t.base.x, t.reachX, t.weight});
            continue;
        }
        // Only the steps at which the glider's stretch along the track is within reach need its place.
        const float near = t.base.z + std::min(t.mover->Pos1.z, t.mover->Pos2.z) - t.reachZ;
        const float far = t.base.z + std::max(t.mover->Pos1.z, t.mover->Pos2.z) + t.reachZ;
        const int k0 = std::max(0, static_cast<int>(std::floor((near - me.z) / stride)));
        const int k1 = std::min(kSteps, static_cast<int>(std::ceil((far - me.z) / stride)));
        for (int k = k0; k <= k1; ++k) {
            const glm::vec3 p = t.base + moverAt(*t.mover, now + kStep * k);
            if (std::abs(me.z + stride * static_cast<float>(k) - p.z) < t.reachZ)
                meetings_.push_back({i, k, p.x, t.reachX, t.weight});
        }
    }
    if (meetings_.empty()) return 0.0f; // nothing ahead: back to the middle
    // Then the best way through, step by step, over places across the track: the
    // character eases toward the finger, and the finger may point up to 3.5 off
    // the middle, so from x it can be anywhere in reach(x) one step later.
    static const float a = 1.0f - std::pow(1.0f - 10.0f / 60.0f, static_cast<float>(kStepFrames));
    auto lowest = [&](float x) { return std::max(-kBand, x + (-kMaxTarget - x) * a); };
    auto highest = [&](float x) { return std::min(kBand, x + (kMaxTarget - x) * a); };
    auto cellOf = [](float x) { return std::clamp(static_cast<int>((x + kBand) / kCell), 0, kCells - 1); };
    auto centreOf = [](int c) { return -kBand + (static_cast<float>(c) + 0.5f) * kCell; };

    // Steps past the last meeting are worth nothing, so the search starts at the last one.
    int last = 1;
    for (const Meeting& mt : meetings_) last = std::max(last, mt.step);
    for (int k = 0; k <= last; ++k) gain_[static_cast<std::size_t>(k)].fill(0.0f);
    for (std::size_t m = 0; m < meetings_.size();) {
        std::size_t end = m + 1;
        while (end < meetings_.size() && meetings_[end].thing == meetings_[m].thing) ++end;
        // Riches count once, where the thing is abreast; junk wherever it can be touched.
        const bool rich = meetings_[m].worth > 0;
        for (std::size_t j = rich ? (m + end) / 2 : m; j < (rich ? (m + end) / 2 + 1 : end); ++j) {
            // Copied out: the sums below could alias the meeting, so the compiler would read it again every cell.
            const Meeting mt = meetings_[j];
            const float worth = mt.worth / kFading[static_cast<std::size_t>(mt.step)];
            auto& gain = gain_[static_cast<std::size_t>(mt.step)];
            // The places whose centre is within reach: |centre - x| grows away from x on both
            // sides, so they are one run of cells; only its ends need the test.
            int lo = cellOf(mt.x - mt.reachX), hi = cellOf(mt.x + mt.reachX);
            while (lo <= hi && !(std::abs(kCentres[lo] - mt.x) < mt.reachX)) ++lo;
            while (hi >= lo && !(std::abs(kCentres[hi] - mt.x) < mt.reachX)) --hi;
            for (int c = lo; c <= hi; ++c) gain[c] += worth;
        }
        m = end;
    }
    // Best value from each place at each step to the end of the look ahead. The
    // places reachable from a place form a window that slides right as the place
    // does, so a queue of the best candidates keeps each step linear.
    // Where each place can get to in a step is the same at every step: worked out once.
    static const auto reach = [&] {
        std::array<std::pair<int, int>, kCells> r{};
        for (int c = 0; c < kCells; ++c) r[c] = {cellOf(lowest(centreOf(c))), cellOf(highest(centreOf(c)))};
        return r;
    }();
    // The finger reaches far past the band, so every window usually runs to one edge of the
    // track or the other: then the best of a window is a running best from that edge. The
    // windows from the left edge all reach past `leftEnd`, those from the right all start
    // before `rightStart`, so the best over those stretches is taken once, in four independent parts.
    // The values are +0 plus worths that are never 0, so never -0 or NaN: whichever of two equal
    // values is taken, the sums are the same to the bit as the queue's.
    struct EdgeWindows {
        bool all = true;
        int leftEnd = kCells - 1, rightStart = 0;
        std::array<int, kCells> at{}; // where each window's best is in `bests`: left ones first, then right ones
    };
    static const EdgeWindows edges = [] {
        EdgeWindows w;
        for (int c = 0; c < kCells; ++c) {
            const auto [from, to] = reach[c];
            if (from == 0) {
                w.leftEnd = std::min(w.leftEnd, to);
                w.at[c] = to;
            } else if (to == kCells - 1) {
                w.rightStart = std::max(w.rightStart, from);
                w.at[c] = kCells + from;
            } else {
                w.all = false;
            }
        }
        return w;
    }();
    auto best = [](const float* v, int n) {
        float m0 = v[0], m1 = v[0], m2 = v[0], m3 = v[0];
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            m0 = std::max(m0, v[i]);
            m1 = std::max(m1, v[i + 1]);
            m2 = std::max(m2, v[i + 2]);
            m3 = std::max(m3, v[i + 3]);
        }
        for (; i < n; ++i) m0 = std::max(m0, v[i]);
        return std::max(std::max(m0, m1), std::max(m2, m3));
    };
    std::array<float, kCells> next = gain_[static_cast<std::size_t>(last)], here{};
    if (edges.all) {
        // The best from the left edge to each place, then from each place to the right edge.
        // Each step's values go to the other buffer: copying them back would read them wider than
        // they were written, which the processor cannot forward from its stores.
        std::array<float, 2 * kCells> bests{};
        float* fromLeft = bests.data();
        float* fromRight = bests.data() + kCells;
        float* nx = next.data();
        float* hr = here.data();
        for (int k = last - 1; k >= 1; --k) {
            fromLeft[edges.leftEnd] = best(nx, edges.leftEnd + 1);
            for (int c = edges.leftEnd + 1; c < kCells; ++c) fromLeft[c] = std::max(nx[c], fromLeft[c - 1]);
            fromRight[edges.rightStart] = best(nx + edges.rightStart, kCells - edges.rightStart);
            for (int c = edges.rightStart - 1; c >= 0; --c) fromRight[c] = std::max(nx[c], fromRight[c + 1]);
            const float* g = gain_[static_cast<std::size_t>(k)].data();
            for (int c = 0; c < kCells; ++c) hr[c] = g[c] + bests[edges.at[c]];
            std::swap(nx, hr);
        }
        if (nx != next.data()) std::copy(nx, nx + kCells, next.data());
    } else {
        for (int k = last - 1; k >= 1; --k) {
            int lo = 0, hi = -1; // window [lo, hi] of next
            std::array<int, kCells> queue{};
            int qHead = 0, qTail = 0;
            for (int c = 0; c < kCells; ++c) {
                const auto [from, to] = reach[c];
                while (hi < to) {
                    ++hi;
                    while (qTail > qHead && next[queue[qTail - 1]] <= next[hi]) --qTail;
                    queue[qTail++] = hi;
                }
                lo = from;
                while (queue[qHead] < lo) ++qHead;
                here[c] = gain_[k][c] + next[queue[qHead]];
            }
            next = here;
        }
    }
    // From where the character is now: the best place for the next step, the
    // nearest of equals, and the finger that takes it there.
    const int from = cellOf(lowest(me.x)), to = cellOf(highest(me.x));
    int bestCell = cellOf(me.x);
    float bestValue = -1e9f;
    for (int c = from; c <= to; ++c) {
        const float value = next[c] - 0.01f * std::abs(kCentres[c] - me.x);
        if (value > bestValue + 1e-5f) {
            bestValue = value;
            bestCell = c;
        }
    }
    return std::clamp(me.x + (centreOf(bestCell) - me.x) / a, -kMaxTarget, kMaxTarget);
}

} // namespace app::sim
