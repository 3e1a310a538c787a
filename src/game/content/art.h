#pragma once
// The level's art and layouts as the asset files under assets/ describe them:
// the palette, the looks of the track items, props and character, and the
// patch kinds. Plain data, read once at start-up (content.h) and built into
// objects by the Game scene (part_builder.h); nothing here knows the engine.
//
// Coordinates are the track's: x across (lanes at -1.2, 0, 1.2), y up, z along
// a patch (0 to 15). Turns are in degrees about x, y and z.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/draw_list.h"

namespace content {

using platform::Color;
using platform::MeshKind;

/// Words standing in the world, facing the camera's way.
struct WorldText {
    std::string words;
    Color colour;
    bool bold = false;
    float height = 0.4f; ///< world units a line
};

struct Part;
using Look = std::vector<Part>;

/// A simpler look shown in place of another where that one, `size` units tall, spans under `pixels` on screen:
/// far off a look of many small parts costs the renderer more than it shows.
struct FarLook {
    Look look;
    float size = 0.0f;
    float pixels = 0.0f;
};

/// One object of a look and the objects below it. A part with a mesh draws it;
/// one without is a group that places its children.
struct Part {
    std::string name{}; ///< empty for parts nothing looks up
    std::string into{}; ///< non-empty: no new object, the children go under this existing child of the parent
    glm::vec3 at{0.0f};
    std::optional<glm::vec3> scale{};
    glm::vec3 turn{0.0f};
    std::optional<MeshKind> mesh{};
    Color colour{};
    bool unlit = false;  ///< drawn in its flat colour whatever the light
    bool shadows = true; ///< casts a shadow
    std::optional<WorldText> text{};
    std::vector<Part> parts{};
    std::optional<FarLook> far{}; ///< drawn in place of this part and those below it, far off
};

/// Every colour with a name, the interface's and the world's; a look names one or writes [r, g, b(, a)].
struct Palette {
    std::map<std::string, Color> colours;
};
/// The names the code itself draws with (the interface kit's palette, the painted pictures' and the
/// level's HUD): palette.json must have each.
inline constexpr const char* kColoursTheCodeUses[] = {
    "night", "dusk", "panel", "gold", "deep-gold", "orange", "green", "teal", "pink", "violet", "red",
    "white", "ink", "shade", "dim", "pill", "off-white",
    // the prize wheel and the painted pictures
    "wheel-blue", "wheel-rim", "wheel-rim-edge", "star-lit", "star-lit-rim", "star-unlit", "star-unlit-rim",
    "icon-gold", "icon-deep-gold", "icon-wheel-red", "icon-wheel-green", "icon-wheel-blue",
    "icon-wheel-violet", "icon-wheel-orange", "gift-red", "gift-dark-red",
    // the level's wealth meter
    "hud-panel", "meter-track", "meter-low", "meter-high", "meter-full", "poor-label", "progress-fill"};

/// A trigger box relative to its object: what the character touches.
struct TouchBox {
    glm::vec3 size{1.0f}, centre{0.0f};
};

/// The track items: a rich look or, when the draw says so, junk; and the pickpockets.
struct TrackItems {
    float scale = 1.0f;                   ///< of the whole item
    TouchBox touch;                       ///< of the rich and the poor variant alike
    Look richGround;                      ///< under every rich look (a glow)
    std::vector<Part> richLooks;          ///< one part each, looked up by its name
    std::vector<std::string> richesCycle; ///< rich looks in turn down a patch, so neighbours differ
    Look poorGround;                      ///< under the poor looks (grime)
    std::vector<Part> poorLooks;          ///< the draw shows one of them
    TouchBox thiefTouch;
    Look thief; ///< a pickpocket on its skateboard
    std::optional<FarLook> thiefFar; ///< in place of `thief`, far off

    const Part* richLook(const std::string& name) const;
};

/// The colours of one piece of ground: road, curbs striped in two colours, lawns and lane dashes.
struct GroundLook {
    Color road, curb, trim, lawn, dash;
};

/// What a rich draw of an item holds: `count` pickups in a row along the track,
/// `gap` apart, each touched on its own, so one rich draw can be worth several
/// poor ones. A poor draw is one piece of junk whatever the pile.
struct Pile {
    int count = 1;
    float gap = 0.35f;
};
/// Items in a slalom: one every `pitch` down the patch, swinging from one side
/// of the centre line to the other, the whole weaving `sway` across over `swayLength`.
struct Slalom {
    float from = 0.4f, to = 14.6f;
    float pitch = 0.3f;
    float side = 0.95f;
    float sway = 0;
    float swayLength = 15;
    Pile pile{};
};
/// A run of `count` items `pitch` apart from z, at x (the centre line unless given).
struct ItemRun {
    float z = 0, pitch = 0.6f, x = 0;
    int count = 1;
    Pile pile{};
};
/// An item sliding between two places, in one rich look.
struct MovingItem {
    glm::vec3 from{0.0f}, to{0.0f};
    float speed = 1.0f;
    std::string riches{};
};
/// A pickpocket gliding between two places.
struct Thief {
    glm::vec3 from{0.0f}, to{0.0f};
    float speed = 1.0f;
};
/// A prop's look set down at a place.
struct PropAt {
    std::string prop{};
    glm::vec3 at{0.0f};
};
/// Where the finish goes: the named gate look (its "FinishGate" part becomes the finish line).
struct Finish {
    std::string prop{};
};

/// One entry of a patch's layout, built in order.
struct LayoutEntry {
    enum class Kind { Slalom, Run, Mover, Thief, Prop, Finish } kind;
    Slalom slalom;
    ItemRun run;
    MovingItem mover;
    Thief thief;
    PropAt prop;
    Finish finish;
};

/// One 15-unit piece of track.
struct PatchKind {
    std::string name;
    GroundLook ground;
    int firstRiches = 0; ///< where in the riches cycle the patch's items start
    std::vector<LayoutEntry> layout;
};

/// The character's build: torso and limbs shared by every outfit.
struct Limb {
    glm::vec3 pivot{0.0f}; ///< of the right-hand one; the left mirrors it
    glm::vec3 size{0.0f};
};
struct Outfit {
    std::string name;
    Color top, sleeve, trousers, shoes;
    bool bareArms = false, bareLegs = false; ///< short sleeves, shorts
    Look extras{};                           ///< what makes the outfit: hats, capes, chains
};
/// One outfit a wealth tier, Poor to Bling.
inline constexpr std::size_t kOutfits = 7;

struct Character {
    Look head; ///< shown in every outfit
    Color skin;
    glm::vec3 torsoAt{0.0f}, torsoSize{0.0f};
    Limb arm, leg;
    std::vector<Outfit> outfits; ///< one per wealth tier, rags to bling
};

/// Every shipped asset, read and checked.
struct Content {
    Palette palette;
    TrackItems items;
    std::map<std::string, Look> props;
    std::vector<PatchKind> patches; ///< in unlocking order
    PatchKind end;                  ///< the closing patch with the finish
    PatchKind start;                ///< the road behind the first patch (props only)
    Character character;
};

} // namespace content
