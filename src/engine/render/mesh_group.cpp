#include "engine/render/mesh_group.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/render/mesh_index.h"

namespace engine {

MeshGroup::MeshGroup(const MeshGroup& o) : Component(o), TransformWatch(o), parts_(o.parts_), locals_(o.locals_) {}

MeshGroup::~MeshGroup() {
    if (index_) index_->remove(*this);
}

void MeshGroup::reserve(std::size_t parts) {
    if (parts > parts_.capacity() || !locals_ || parts > locals_->capacity() || locals_.use_count() > 1) makeRoom(parts);
}

// The index keeps pointers to filed parts and their placements: they leave it while the lists move (or the
// placements stop being shared with the copies), and come back in their order.
void MeshGroup::makeRoom(std::size_t parts) {
    MeshIndex* filed = index_;
    if (filed) filed->remove(*this);
    if (!locals_) {
        locals_ = std::make_shared<std::vector<glm::mat4>>();
    } else if (locals_.use_count() > 1) {
        locals_ = std::make_shared<std::vector<glm::mat4>>(*locals_); // the copies keep theirs
    }
    parts_.reserve(parts);
    locals_->reserve(parts);
    if (filed) filed->add(*this);
}

void MeshGroup::add(const MeshLook& look, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    const std::size_t n = parts_.size();
    if (n == parts_.capacity() || !locals_ || n == locals_->capacity() || locals_.use_count() > 1) {
        makeRoom(n == parts_.capacity() ? std::max<std::size_t>(4, n * 2) : parts_.capacity());
    }
    locals_->push_back(Transform::localMatrixOf(position, rotation, scale));
    parts_.emplace_back(look);
    runsKnown_ = false;
    if (index_) index_->addPart(*this, n);
}

namespace {
using Placements = std::vector<glm::mat4>;

std::size_t hashOf(const Placements& p) {
    // Eight 64-bit words a placement, in four independent lanes: a lookup of the sets in use (one a group
    // built) need not wait on one long chain of multiplies. Equal sets are told apart by their bits anyway.
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t lane[4] = {p.size(), 1, 2, 3};
    for (const glm::mat4& m : p) {
        std::uint64_t w[8];
        static_assert(sizeof w == sizeof m);
        std::memcpy(w, &m, sizeof w);
        for (int i = 0; i < 8; ++i) lane[i % 4] = (lane[i % 4] ^ w[i]) * kPrime;
    }
    return static_cast<std::size_t>(((lane[0] * kPrime ^ lane[1]) * kPrime ^ lane[2]) * kPrime ^ lane[3]);
}

bool sameBits(const Placements& a, const Placements& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::mat4)) == 0;
}
} // namespace

void MeshGroup::shareAlike() {
    if (!locals_ || locals_->empty()) return;
    // Sets of placements in use, by their bits; those no group holds any more are dropped when met.
    static std::mutex mutex;
    static std::unordered_multimap<std::size_t, std::weak_ptr<Placements>> known;
    const std::size_t h = hashOf(*locals_);
    std::shared_ptr<Placements> found;
    {
        const std::lock_guard lock(mutex);
        const auto [first, last] = known.equal_range(h);
        for (auto it = first; it != last;) {
            std::shared_ptr<Placements> p = it->second.lock();
            if (!p) {
                it = known.erase(it);
                continue;
            }
            if (p == locals_) return; // shared already
            if (sameBits(*p, *locals_)) {
                found = std::move(p);
                break;
            }
            ++it;
        }
        if (!found) {
            if (locals_.use_count() == 1) { // kept as long as any group holds it: no room to spare
                locals_->shrink_to_fit();
            }
            known.emplace(h, locals_);
            return;
        }
    }
    locals_ = std::move(found); // the same values: filed parts read them from the shared set from now on
}

void MeshGroup::placementChanged() {
    if (index_) index_->queue(*this);
}

void MeshGroup::placementGlided(const glm::mat4& world) {
    if (index_) index_->glided(*this, world);
}

} // namespace engine
