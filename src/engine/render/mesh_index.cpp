#include "engine/render/mesh_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/object.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "platform/view_volume.h"

namespace engine {

bool zSpanOf(const glm::mat4& viewProj, float& zMin, float& zMax) {
    const glm::mat4 toWorld = glm::inverse(viewProj);
    zMin = 1e30f;
    zMax = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c = toWorld * glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
        if (std::abs(c.w) < 1e-9f) return false;
        zMin = std::min(zMin, c.z / c.w);
        zMax = std::max(zMax, c.z / c.w);
    }
    return std::isfinite(zMin) && std::isfinite(zMax);
}

void MeshRenderer::placementChanged() {
    if (index_) index_->queue(*this);
}

void MeshRenderer::placementGlided(const glm::mat4& world) {
    if (index_) index_->glided(*this, world);
}

MeshRenderer::~MeshRenderer() {
    if (index_) index_->remove(*this);
}

glm::mat4 MeshIndex::worldNow(FiledMesh& m) {
    MeshGroup* group = m.group_;
    if (!group) return static_cast<const MeshRenderer&>(m).transform().world();
    const glm::mat4& at = group->transform().world();
    group->filedSigns_ = signsOf(at[3]); // what the parts filed until its next change stand on
    return at * (*group->locals_)[static_cast<std::size_t>(&m - group->parts_.data())];
}

std::uint8_t MeshIndex::signsOf(const glm::vec4& t) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z) || !std::isfinite(t.w)) return MeshGroup::kUnsure;
    return static_cast<std::uint8_t>(std::signbit(t.x) | std::signbit(t.y) << 1 | std::signbit(t.z) << 2 | std::signbit(t.w) << 3);
}

MeshIndex::~MeshIndex() {
    const auto drop = [](FiledMesh* m) {
        if (MeshGroup* g = m->group_) {
            if (!g->index_) return; // let go of at its first part
            g->transform().removeWatch(*g);
            g->index_ = nullptr;
            g->laggingSlot_ = -1;
            return;
        }
        auto* r = static_cast<MeshRenderer*>(m);
        r->transform().removeWatch(*r);
        r->index_ = nullptr;
    };
    for (auto& row : rows_) {
        for (auto& c : row.cells) std::for_each(c.meshes.begin(), c.meshes.end(), drop);
    }
    std::for_each(wide_.meshes.begin(), wide_.meshes.end(), drop);
    // A group whose parts were all left out of their stretches is found where it waits to be worked out.
    for (MeshGroup* g : lagging_) {
        if (g && !g->parts_.empty()) drop(&g->parts_.front());
    }
    for (FiledMesh* m : queued_) {
        if (m) drop(m);
    }
}

void MeshIndex::enter(FiledMesh& mesh) {
    mesh.order_ = nextOrder_++;
    mesh.queueSlot_ = -1;
    file(mesh);
    ++count_;
}

void MeshIndex::leave(FiledMesh& mesh) {
    if (mesh.queueSlot_ >= 0) {
        queued_[static_cast<std::size_t>(mesh.queueSlot_)] = nullptr;
        mesh.queueSlot_ = -1;
    }
    unfile(mesh);
    --count_;
}

void MeshIndex::add(MeshRenderer& mesh) {
    if (mesh.index_) return;
    mesh.index_ = this;
    mesh.group_ = nullptr;
    mesh.transform().addWatch(mesh);
    enter(mesh);
}

void MeshIndex::remove(MeshRenderer& mesh) {
    if (mesh.index_ != this) return;
    mesh.transform().removeWatch(mesh);
    leave(mesh);
    mesh.index_ = nullptr;
}

void MeshIndex::add(MeshGroup& group) {
    if (group.index_) return;
    group.index_ = this;
    group.transform().addWatch(group);
    for (std::size_t i = 0; i < group.parts_.size(); ++i) addPart(group, i);
}

void MeshIndex::addPart(MeshGroup& group, std::size_t part) {
    FiledMesh& m = group.parts_[part];
    m.group_ = &group;
    enter(m);
}

void MeshIndex::remove(MeshGroup& group) {
    if (group.index_ != this) return;
    group.transform().removeWatch(group);
    unlistLagging(group);
    for (FiledMesh& part : group.parts_) leave(part);
    group.index_ = nullptr;
}

void MeshIndex::queue(FiledMesh& mesh) {
    if (mesh.queueSlot_ >= 0) return;
    mesh.queueSlot_ = static_cast<int>(queued_.size());
    queued_.push_back(&mesh);
}

void MeshIndex::queue(MeshGroup& group) {
    for (FiledMesh& part : group.parts_) queue(part);
    group.lagging_ = 0; // the queue works out the parts left behind too
    group.leftWhole_ = 0;
}

// What refileQueued() does for a glide, done on the walk that tells of it, while the mesh is at hand: the gliders in
// view are many in a long level, and a second visit of each later waits on memory again.
void MeshIndex::glided(MeshRenderer& mesh, const glm::mat4& world) {
    // Queued already (an earlier change not yet filed), or bounds of another kind: the queue files it.
    if (mesh.queueSlot_ >= 0 || mesh.boundsKind_ != mesh.mesh) {
        queue(mesh);
        return;
    }
    // Not queued, so its kept matrix is its transform's before the glide: the first three columns stay.
    shift(mesh, glm::vec3(world[3]));
}

// A mesh reaches at most a stretch beyond its own: a mesh wider than a stretch goes in the row of longer ones.
inline MeshIndex::Place MeshIndex::placeOf(const glm::vec3& centre, float radius) {
    if (radius > kLongStretch || !std::isfinite(centre.z) || std::abs(centre.z) > 1e6f) return {kWideRow, 0};
    if (radius > kStretch) return {1, static_cast<int>(std::floor(centre.z / kLongStretch))};
    return {0, static_cast<int>(std::floor(centre.z / kStretch))};
}

// What placeOf() gives a mesh that only moved (its radius, and so its row, stay), without its floor, which cost a
// glide of a part more than the rest of it: the bounds of its stretch are whole numbers of stretches, exact in a
// float. A z whose division by a stretch would round (under 1e-30 below zero) goes to the queue, which asks placeOf().
inline bool MeshIndex::staysIn(const FiledMesh& mesh, float z) {
    if (mesh.row_ == kWideRow) return placeOf({0.0f, 0.0f, z}, mesh.radius_) == Place{kWideRow, 0};
    const float length = mesh.row_ == 0 ? kStretch : kLongStretch;
    const float from = static_cast<float>(mesh.cell_) * length;
    return from <= z && z < from + length && std::abs(z) <= 1e6f && (z >= 0.0f || z <= -1e-30f);
}

namespace {
std::uint8_t bitOf(MeshLook::Detail d) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(d)); }
} // namespace

inline void MeshIndex::caughtUp(FiledMesh& mesh, MeshGroup* group) {
    if (!mesh.lagging_) return;
    mesh.lagging_ = false;
    if (group) group->leftWhole_ = 0; // one of its parts is in a stretch again
}

inline void MeshIndex::glidePart(MeshGroup& group, std::size_t i, const glm::mat4& world, Place& last, Cell*& lastCell) {
    FiledMesh& part = group.parts_[i];
    caughtUp(part, &group);
    if (part.queueSlot_ >= 0 || part.boundsKind_ != part.mesh) {
        queue(part);
        return;
    }
    const glm::vec4& t = (*group.locals_)[i][3];
    const glm::vec3 moved(world[0] * t.x + world[1] * t.y + world[2] * t.z + world[3] * t.w);
    part.world_[3] = moved;
    part.centre_ = moved;
    if (part.cellSlot_ == kOut) { // left behind out of its stretch: back in the one it stands in now
        fileIn(part, placeOf(moved, part.radius_));
        lastCell = nullptr; // the row may have grown
        return;
    }
    if (!staysIn(part, moved.z)) {
        queue(part); // to another stretch: the queue moves it
        return;
    }
    const Place place{part.row_, part.cell_};
    if (!lastCell || !(place == last)) { // filed there already: no stretch is made, none moves
        lastCell = &cell(place);
        last = place;
    }
    lastCell->hold(moved, part.radius_);
}

// The same for each part of a group: a part's world is the group's times its placement, and of that product only
// the translation column is worked out, by the same operations in the same order as glm's product. The parts of a
// version the draw did not show are left behind, for the draw to work out should they show.
void MeshIndex::glided(MeshGroup& group, const glm::mat4& world) {
    const std::uint8_t signs = signsOf(world[3]);
    if (signs == MeshGroup::kUnsure || signs != group.filedSigns_) {
        queue(group); // its parts' first three columns may change too
        return;
    }
    if (!group.runsKnown_) learnRuns(group);
    const std::uint8_t leave = group.leave_;
    std::uint8_t allOut = leave; // of the versions left, those whose parts are all out of their stretches
    // The parts of a look mostly share a stretch: it is looked up once for all of those.
    Place last{kWideRow, 0};
    Cell* lastCell = nullptr;
    for (const MeshGroup::Run& run : group.runs_) {
        const std::uint8_t bit = run.detail == MeshLook::Detail::Always ? 0 : bitOf(run.detail);
        if ((leave & bit) != 0) {
            group.lagging_ |= bit;
            if ((group.leftWhole_ & bit) != 0) continue;
            for (std::uint32_t i = run.begin; i < run.end; ++i) {
                FiledMesh& part = group.parts_[i];
                if (!part.lagging_) {
                    part.lagging_ = true;
                    // Out of its stretch until it is worked out again: a frame's walk passes over no part of a
                    // version it does not show (a long level has a thousand of them in view). One queued meanwhile
                    // stays, and the queue works it out.
                    if (part.queueSlot_ < 0) unfile(part);
                }
                if (part.queueSlot_ >= 0) allOut &= static_cast<std::uint8_t>(~bit);
            }
            continue;
        }
        for (std::uint32_t i = run.begin; i < run.end; ++i) glidePart(group, i, world, last, lastCell);
    }
    group.leftWhole_ |= allOut;
    if (group.hasVersions_) {
        group.farMin_ = group.runsFarMin_;
        group.nearMax_ = group.runsNearMax_;
        group.glidedSince_ = true;
        listLagging(group);
    }
}

void MeshIndex::learnRuns(MeshGroup& group) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    float farMin = inf, nearMax = -inf;
    bool versions = false;
    group.runs_.clear();
    for (std::size_t i = 0; i < group.parts_.size(); ++i) {
        const FiledMesh& part = group.parts_[i];
        if (group.runs_.empty() || group.runs_.back().detail != part.detail) {
            group.runs_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), part.detail});
        }
        group.runs_.back().end = static_cast<std::uint32_t>(i + 1);
        if (part.detail == MeshLook::Detail::Always) continue;
        versions = true;
        if (!std::isfinite(part.farFrom)) {
            farMin = -inf; // never taken for hidden
            nearMax = inf;
        } else if (part.detail == MeshLook::Detail::Far) {
            farMin = std::min(farMin, part.farFrom);
        } else {
            nearMax = std::max(nearMax, part.farFrom);
        }
    }
    group.hasVersions_ = versions;
    group.runsFarMin_ = farMin;
    group.runsNearMax_ = nearMax;
    group.runsKnown_ = true;
}

void MeshIndex::listLagging(MeshGroup& group) {
    if (group.laggingSlot_ >= 0) return;
    group.laggingSlot_ = static_cast<int>(lagging_.size());
    lagging_.push_back(&group);
}

void MeshIndex::unlistLagging(MeshGroup& group) {
    if (group.laggingSlot_ >= 0) {
        lagging_[static_cast<std::size_t>(group.laggingSlot_)] = nullptr;
        group.laggingSlot_ = -1;
    }
    group.leave_ = 0;
    group.lagging_ = 0;
    group.leftWhole_ = 0;
    group.glidedSince_ = false;
    for (FiledMesh& part : group.parts_) part.lagging_ = false;
}

void MeshIndex::catchUp(const glm::vec4& depthRow, float pixelsPerUnit) {
    std::size_t kept = 0;
    for (MeshGroup* g : lagging_) {
        if (!g) continue;
        // Which versions stay hidden this frame wherever its parts stand: a part's depth is the origin's give or
        // take the depth its placement on the group can add, and a hair more for rounding.
        std::uint8_t hidden = 0;
        if (pixelsPerUnit > 0.0f && g->glidedSince_) {
            const glm::mat4& w = g->transform().world();
            const glm::vec3 d(depthRow);
            const glm::vec3 along(glm::dot(glm::vec3(w[0]), d), glm::dot(glm::vec3(w[1]), d), glm::dot(glm::vec3(w[2]), d));
            if (g->reachParts_ != g->parts_.size()) {
                float reach = 0.0f;
                for (const glm::mat4& local : *g->locals_) reach = std::max(reach, glm::length(glm::vec3(local[3])));
                g->partsReach_ = reach;
                g->reachParts_ = g->parts_.size();
            }
            const float spread = glm::length(along) * g->partsReach_;
            const float depth = glm::dot(depthRow, glm::vec4(glm::vec3(w[3]), 1.0f));
            const float slack = 1e-4f * (glm::length(d) * glm::length(glm::vec3(w[3])) + std::abs(depthRow.w) + spread) + 1e-4f;
            const float farSwitch = g->farMin_ * pixelsPerUnit, nearSwitch = g->nearMax_ * pixelsPerUnit;
            if (std::isfinite(depth) && std::isfinite(spread) && std::isfinite(slack)) {
                // A far part shows from its switch on, a near part up to it.
                if (farSwitch == std::numeric_limits<float>::infinity() ||
                    depth + spread + slack < farSwitch - 1e-5f * std::abs(farSwitch)) {
                    hidden |= bitOf(MeshLook::Detail::Far);
                }
                if (nearSwitch == -std::numeric_limits<float>::infinity() ||
                    depth - spread - slack > nearSwitch + 1e-5f * std::abs(nearSwitch)) {
                    hidden |= bitOf(MeshLook::Detail::Near);
                }
            }
        }
        // One that did not glide since is caught up once and let go: a mover that sleeps out of view glides no more.
        g->glidedSince_ = false;
        if ((g->lagging_ & ~hidden) != 0) {
            const glm::mat4& world = g->transform().world();
            const std::uint8_t signs = signsOf(world[3]);
            if (signs == MeshGroup::kUnsure || signs != g->filedSigns_) {
                queue(*g);
            } else {
                Place last{kWideRow, 0};
                Cell* lastCell = nullptr;
                for (std::size_t i = 0; i < g->parts_.size(); ++i) {
                    const FiledMesh& part = g->parts_[i];
                    if (part.lagging_ && (hidden & bitOf(part.detail)) == 0) glidePart(*g, i, world, last, lastCell);
                }
            }
            g->lagging_ &= hidden;
        }
        g->leave_ = hidden;
        if (g->lagging_ == 0) {
            g->laggingSlot_ = -1;
            continue;
        }
        g->laggingSlot_ = static_cast<int>(kept);
        lagging_[kept++] = g;
    }
    lagging_.resize(kept);
}

void MeshIndex::shift(FiledMesh& mesh, const glm::vec3& moved) {
    mesh.world_[3] = moved;
    mesh.centre_ = moved;
    if (staysIn(mesh, moved.z)) {
        cell({mesh.row_, mesh.cell_}).hold(moved, mesh.radius_);
    } else {
        queue(mesh); // to another stretch: the queue moves it, finding it as it left it
    }
}

MeshIndex::Cell& MeshIndex::cell(Place place) {
    if (place.row == kWideRow) return wide_;
    Row& row = rows_[place.row];
    const int number = place.number;
    if (row.cells.empty()) row.first = number;
    if (number < row.first) {
        row.cells.insert(row.cells.begin(), static_cast<std::size_t>(row.first - number), {});
        row.first = number;
    }
    const auto at = static_cast<std::size_t>(number - row.first);
    if (at >= row.cells.size()) row.cells.resize(at + 1);
    return row.cells[at];
}

// Reads the placement (which also has the transform tell of its next change) and files the mesh by its centre.
void MeshIndex::file(FiledMesh& mesh) {
    const glm::mat4 world = worldNow(mesh);
    mesh.world_ = glm::mat4x3(world);
    caughtUp(mesh, mesh.group_);
    platform::MeshDraw probe;
    probe.kind = mesh.mesh;
    probe.transform = world;
    const platform::Bounds b = platform::boundsOf(probe);
    mesh.centre_ = b.centre;
    mesh.radius_ = b.radius;
    mesh.boundsKind_ = mesh.mesh;
    fileIn(mesh, placeOf(mesh.centre_, mesh.radius_));
}

void MeshIndex::fileIn(FiledMesh& mesh, Place place) {
    Cell& c = cell(place);
    mesh.cellSlot_ = static_cast<std::uint32_t>(c.meshes.size());
    c.meshes.push_back(&mesh);
    c.hold(mesh.centre_, mesh.radius_);
    mesh.row_ = place.row;
    mesh.cell_ = place.number;
}

void MeshIndex::unfile(FiledMesh& mesh) {
    if (mesh.cellSlot_ == kOut) return;
    Cell& c = cell({mesh.row_, mesh.cell_});
    std::vector<FiledMesh*>& list = c.meshes;
    // The last of the stretch takes its place: opaque meshes need no order, translucent ones are sorted.
    list[mesh.cellSlot_] = list.back();
    list[mesh.cellSlot_]->cellSlot_ = mesh.cellSlot_;
    list.pop_back();
    mesh.cellSlot_ = kOut;
    if (list.empty()) c.forget(); // its box starts afresh
}

void MeshIndex::refileQueued() {
    const std::size_t count = queued_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // As in collect(): the meshes (then their transforms) a few ahead are asked for from memory meanwhile.
        if (i + 2 * kAhead < count && queued_[i + 2 * kAhead]) __builtin_prefetch(queued_[i + 2 * kAhead]);
        if (i + kAhead < count && queued_[i + kAhead]) {
            const FiledMesh* next = queued_[i + kAhead];
            if (next->group_) {
                __builtin_prefetch(next->group_);
            } else {
                __builtin_prefetch(&static_cast<const MeshRenderer*>(next)->transform());
            }
        }
        FiledMesh* m = queued_[i];
        if (!m) continue; // removed while queued
        m->queueSlot_ = -1;
        caughtUp(*m, m->group_);
        if (m->cellSlot_ == kOut) { // a part left behind out of its stretch is filed afresh
            file(*m);
            continue;
        }
        const Place before{m->row_, m->cell_};
        const glm::mat4 world = worldNow(*m);
        // Moved without turning or scaling (a glide, itself or with its parent): its radius stays.
        const bool sameShape = m->boundsKind_ == m->mesh && glm::vec3(world[0]) == m->world_[0] &&
                               glm::vec3(world[1]) == m->world_[1] && glm::vec3(world[2]) == m->world_[2];
        m->world_ = glm::mat4x3(world);
        platform::Bounds b{glm::vec3(world[3]), m->radius_};
        if (!sameShape) {
            platform::MeshDraw probe;
            probe.kind = m->mesh;
            probe.transform = world;
            b = platform::boundsOf(probe);
            m->boundsKind_ = m->mesh;
        }
        const Place place = placeOf(b.centre, b.radius);
        m->centre_ = b.centre;
        m->radius_ = b.radius;
        if (place == before) { // still in its stretch: only its box may grow
            cell(place).hold(b.centre, b.radius);
            continue;
        }
        unfile(*m);
        file(*m);
    }
    queued_.clear();
}

namespace {
// Made in its place in the list: a copy through a temporary cost more than the tests that chose the mesh.
void appendDraw(std::vector<platform::MeshDraw>& out, const FiledMesh& m, const glm::mat4& world) {
#if defined(__cpp_aggregate_paren_init)
    out.emplace_back(m.mesh, world, m.color, m.unlit, m.castShadows);
#else
    // Compilers without parenthesised aggregate initialisation (clang before 16: the CI build) copy one in.
    out.push_back({m.mesh, world, m.color, m.unlit, m.castShadows});
#endif
}
} // namespace

void MeshIndex::collect(const glm::mat4& viewProj, float pixelsPerUnit, std::vector<platform::MeshDraw>& out) {
    // A mesh is smaller than the cut when its radius in pixels, radius * pixelsPerUnit / depth, is under half a pixel.
    const glm::vec4 depthRow(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
    catchUp(depthRow, pixelsPerUnit);
    refileQueued();
    const platform::ViewVolume volume(viewProj);
    float zMin = 0.0f, zMax = 0.0f;
    const bool bounded = zSpanOf(viewProj, zMin, zMax);
    translucent_.clear();
    const float cut = pixelsPerUnit > 0.0f ? 2.0f * pixelsPerUnit : 0.0f;
    // A mesh the view holds, unless it is too small to show.
    const auto take = [&](FiledMesh* m) {
        const float depth = glm::dot(depthRow, glm::vec4(m->centre_, 1.0f));
        if (m->radius_ * cut < depth && m->mesh != platform::MeshKind::Plane) return;
        if (m->detail != MeshLook::Detail::Always && pixelsPerUnit > 0.0f &&
            (m->lagging_ || (depth >= m->farFrom * pixelsPerUnit) != (m->detail == MeshLook::Detail::Far))) {
            return; // the look's other version shows at this distance (a part left behind is of that version)
        }
        if (m->color.a < 0.999f) {
            translucent_.push_back(m);
        } else {
            appendDraw(out, *m, m->world());
        }
    };
    const auto visit = [&](FiledMesh* m) {
        if (volume.sees(m->centre_, m->radius_)) take(m);
    };
    // The meshes of a stretch lie apart in memory: the parts read of one a few ahead are asked for meanwhile.
    const auto each = [](const std::vector<FiledMesh*>& list, auto f) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) {
                const FiledMesh* next = list[i + kAhead];
                __builtin_prefetch(&next->color);
                __builtin_prefetch(&next->world_[2]);
                __builtin_prefetch(&next->radius_);
            }
            f(list[i]);
        }
    };
    std::for_each(wide_.meshes.begin(), wide_.meshes.end(), visit);
    const float stretches[2] = {kStretch, kLongStretch};
    for (int r = 0; r < 2; ++r) {
        const Row& row = rows_[r];
        if (row.cells.empty()) continue;
        int first = row.first, last = row.first + static_cast<int>(row.cells.size()) - 1;
        if (bounded) {
            // A mesh reaches up to a stretch beyond the one it is filed under.
            first = std::max(first, static_cast<int>(std::floor(zMin / stretches[r])) - 1);
            last = std::min(last, static_cast<int>(std::floor(zMax / stretches[r])) + 1);
        }
        for (int n = first; n <= last; ++n) {
            const Cell& c = row.cells[static_cast<std::size_t>(n - row.first)];
            if (c.meshes.empty()) continue;
            switch (volume.sideOf(c.lo, c.hi)) {
            case platform::ViewVolume::Side::Outside: break;
            case platform::ViewVolume::Side::Across: each(c.meshes, visit); break;
            case platform::ViewVolume::Side::Inside: each(c.meshes, take); break;
            }
        }
    }
    std::sort(translucent_.begin(), translucent_.end(), [](const FiledMesh* a, const FiledMesh* b) { return a->order_ < b->order_; });
    for (const FiledMesh* m : translucent_) appendDraw(out, *m, m->world());
}

void MeshIndex::collectAll(std::vector<platform::MeshDraw>& out) {
    catchUp(glm::vec4(0.0f), 0.0f);
    refileQueued();
    std::vector<FiledMesh*> all(wide_.meshes);
    for (const auto& row : rows_) {
        for (const auto& c : row.cells) all.insert(all.end(), c.meshes.begin(), c.meshes.end());
    }
    std::sort(all.begin(), all.end(), [](const FiledMesh* a, const FiledMesh* b) { return a->order_ < b->order_; });
    for (const FiledMesh* m : all) appendDraw(out, *m, m->world());
}

} // namespace engine
