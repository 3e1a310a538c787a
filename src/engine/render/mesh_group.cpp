#include "engine/render/mesh_group.h"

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
    if (index_) index_->addPart(*this, n);
}

void MeshGroup::placementChanged() {
    if (index_) index_->queue(*this);
}

} // namespace engine
