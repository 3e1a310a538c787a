#pragma once
// RenderSystem: turns the scene into the frame's draw list, after every
// lateUpdate (and in suspended frames, so the frozen game stays on screen
// under an ad): the main camera and the first light, the mesh renderers its
// view volume holds, sprite renderers, trails, particle effects, world-space
// labels, then the interface of every screen canvas in draw order (images
// with their fills and button looks, text labels), then the overlays of the
// painters (ads, dialogs). The world's parts are kept between frames, as the
// engine reports them active or not (meshes filed along z in a MeshIndex, and
// the labels standing in the world on their own in a LabelIndex), so a frame
// costs what is near the camera, not the whole scene.
// Headless runs keep building off: nothing is drawn, and the components go on
// simulating as usual.
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/render/label_index.h"
#include "engine/render/mesh_index.h"
#include "engine/system.h"
#include "platform/draw_list.h"
#include "platform/view_volume.h"

namespace engine {

class Camera;
class Engine;
class GameObject;
class TextLabel;

class RenderSystem final : public System, public RenderRoster {
public:
    /// Takes the engine's render parts that are active already and hears of the rest.
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    /// The engine's render system, added the first time it is asked for.
    static RenderSystem& of(Engine& engine);

    /// Builds the list each frame (windowed runs turn this on).
    void setBuilding(bool on) { building_ = on; }
    bool building() const { return building_; }

    /// Adds overlays to every frame after the interface; the painter must outlive its registration.
    void addOverlayPainter(platform::OverlayPainter* painter);
    void removeOverlayPainter(platform::OverlayPainter* painter);

    /// Fills the list from the scene now (render() does this when building is on).
    void build();
    /// The main camera: the first active one tagged "MainCamera", else the first active one; null for none.
    Camera* mainCamera() const;
    /// The list of the last frame built; systems that render after this one may append to it.
    platform::DrawList& drawList() { return list_; }

    // ---- System ----
    void render() override;
    void suspendedFrame(float realDt) override;
    /// Where a world object with a mesh or sprite renderer shows, through the main camera.
    std::optional<glm::vec2> screenPointOf(GameObject& object) override;
    // ---- RenderRoster ----
    void renderPartActive(Component& part, bool active) override;

private:
    void buildWorld();
    void buildScreen();
    void fileLabel(TextLabel& label, bool active);
    void emitWorldLabel(const TextLabel& label, const std::optional<platform::ViewVolume>& view);
    Engine& engine_;
    bool building_ = false;
    std::vector<platform::OverlayPainter*> painters_;
    MeshIndex meshes_;
    LabelIndex labels_; ///< active labels with no rect transform
    std::uint64_t labelOrder_ = 0;
    std::vector<TextLabel*> worldLabels_; ///< the frame's world labels before they are read, kept for its memory
    /// Active cameras, lights, sprites, trails, particles and labels on rect transforms, as they came.
    std::vector<Component*> parts_;
    bool partsHaveHoles_ = false;
    platform::DrawList list_;
    std::vector<GameObject*> elements_;
    struct SortedSprite {
        int order;
        platform::SpriteDraw draw;
    };
    std::vector<SortedSprite> sprites_; // the frame's world sprites before sorting, kept for its memory
};

} // namespace engine
