// "Game": one level of the run. The player holds the screen to walk along a
// straight track and steers sideways for the rich items (gold bars, money
// bags, cash, diamonds, coins) past the poor ones (rubbish bags, broken
// bottles, worn shoes) and the pickpockets gliding across on skateboards. The
// wealth meter at the top fills and the character's outfit climbs from rags to
// bling as the points grow; a gate at the end of the track is the finish.
//
// The looks and the patch layouts are the asset files under assets/ (see
// game/content); this file wires them to the components that make them play.
// Sections: helpers; the track items; the patches; the character; the
// interface; the scene itself.
//
// Track coordinates: the track runs from z = 0 along +z, 15 units a patch, on
// three lanes at x = -1.2, 0, 1.2 (the character keeps within x = +-1.35).
// Parts that no script addresses have no name, so dumps stay readable.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>
#include <string>

#include "engine/engine.h"
#include "engine/physics/physics_3d.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/procedural_motions.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/content/content.h"
#include "game/content/part_builder.h"
#include "game/flow/track_progress.h"
#include "game/run/collectable_item.h"
#include "game/run/final_patch.h"
#include "game/run/ground_manager.h"
#include "game/run/ground_patch.h"
#include "game/run/item.h"
#include "game/run/level_manager.h"
#include "game/run/mover_item.h"
#include "game/run/floating_points.h"
#include "game/run/player_behavior_controller.h"
#include "game/run/player_controller.h"
#include "game/run/thief_ai.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using content::Content;
using engine::GameObject;
using engine::MeshKind;
using platform::Color;

// ---- helpers ---------------------------------------------------------------

constexpr float kLane = 1.2f;

GameObject& node(engine::Engine& e, GameObject* parent, glm::vec3 at, const char* name = "") {
    GameObject& o = e.create(name, parent);
    o.transform().setLocalPosition(at);
    return o;
}

/// A trigger box that the character touches.
struct Touch {
    const char* tag;      ///< what touching it does: "MakeRich" or "MakePoor"
    GameObject& holder;   ///< hidden when touched
    content::TouchBox box;
};

void touchable(GameObject& o, const Touch& t) {
    o.setTag(t.tag);
    auto& box = o.add<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = t.box.size;
    box.center = t.box.centre;
    o.add<CollectableItem>().parent = &t.holder;
}

glm::quat looking(glm::vec3 direction) { return glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)); }

// ---- the track items -------------------------------------------------------

/// One track item at (x, z) of its patch: a rich look or, when the draw says
/// so, one of the poor ones. Touching either hides the whole item; a rich pile
/// of several pickups (each a "Pickup" in a row along the track) loses one
/// pickup a touch.
GameObject& item(engine::Engine& e, const Content& c, GameObject& patch, glm::vec2 xz, const content::Part& richLook,
                 const content::Pile& pile = {}) {
    const content::TrackItems& items = c.items;
    GameObject& root = node(e, &patch, {xz.x, 0, xz.y}, "Item");
    root.transform().setLocalScale(glm::vec3(items.scale));
    auto& it = root.add<Item>();
    GameObject& rich = node(e, &root, {0, 0, 0}, "Rich");
    // The riches' parts and ground are built when the draw shows them (most items of a long level are poor).
    it.richLook = &richLook;
    it.richGround = &items.richGround;
    it.richPile = pile.count > 1;
    if (pile.count <= 1) {
        touchable(rich, {.tag = "MakeRich", .holder = root, .box = items.touch});
        content::buildTop(e, rich, richLook);
    } else {
        // The gap is in track units; the item is scaled.
        const float gap = pile.gap / items.scale;
        for (int i = 0; i < pile.count; ++i) {
            const float z = gap * (static_cast<float>(i) - 0.5f * static_cast<float>(pile.count - 1));
            GameObject& pickup = node(e, &rich, {0, 0, z}, "Pickup");
            touchable(pickup, {.tag = "MakeRich", .holder = pickup, .box = items.touch});
            content::buildTop(e, pickup, richLook);
        }
    }
    // The poor variant, its ground and the one look it shows are built when the draw shows it.
    it.poorTouch = &items.touch;
    it.poorGround = &items.poorGround;
    it.poorLooks = &items.poorLooks;
    it.RichObj = &rich;
    if (auto* patchInfo = patch.get<GroundPatch>()) patchInfo->items.push_back(&it);
    return root;
}

/// A pickpocket on a skateboard gliding between two places: always poor; far off, in its simpler look when it has one.
void thief(engine::Engine& e, const Content& c, GameObject& patch, const content::Thief& d) {
    GameObject& t = node(e, &patch, d.from, "Thief");
    t.add<ThiefAI>();
    auto& mover = t.add<MoverItem>();
    mover.Pos1 = d.from;
    mover.Pos2 = d.to;
    mover.speed = d.speed;
    GameObject& body = node(e, &t, {0, 0, 0});
    touchable(body, {.tag = "MakePoor", .holder = t, .box = c.items.thiefTouch});
    content::build(e, body, c.items.thief);
    if (c.items.thiefFar) content::buildFar(e, body, *c.items.thiefFar);
}

// ---- the patches -----------------------------------------------------------

/// The ground of one 15-unit piece: road, curbs, lane dashes and lawns, none of which casts a shadow.
void ground(engine::Engine& e, GameObject& patch, const content::GroundLook& look,
            float length = GroundManager::kPatchLength) {
    auto lay = [&](content::Part part) {
        part.shadows = false;
        content::build(e, patch, part);
    };
    const float mid = length * 0.5f;
    lay({.at = {0, 0, mid}, .scale = glm::vec3(0.44f, 1, length / 10.0f), .mesh = MeshKind::Plane,
         .colour = look.road});
    for (float side : {-1.0f, 1.0f}) {
        lay({.at = {side * 7.2f, -0.02f, mid}, .scale = glm::vec3(1.0f, 1, length / 10.0f), .mesh = MeshKind::Plane,
             .colour = look.lawn});
        // Curbs striped like a race track.
        for (float z = 0.0f; z < length; z += 2.5f) {
            const glm::vec3 stripe{0.28f, 0.24f, 1.25f};
            lay({.at = {side * 2.3f, 0.12f, z + 0.625f}, .scale = stripe, .mesh = MeshKind::Box, .colour = look.curb});
            lay({.at = {side * 2.3f, 0.12f, z + 1.875f}, .scale = stripe, .mesh = MeshKind::Box, .colour = look.trim});
        }
        for (float z = 1.0f; z < length; z += 3.0f) {
            lay({.at = {side * kLane * 0.5f, 0.005f, z}, .scale = glm::vec3(0.06f, 0.01f, 1.2f), .mesh = MeshKind::Box,
                 .colour = look.dash, .unlit = true});
        }
    }
}

/// The rich looks take turns along a patch, so neighbours look different.
const content::Part& nextRiches(const Content& c, int& n) {
    const auto& cycle = c.items.richesCycle;
    return *c.items.richLook(cycle[static_cast<std::size_t>(n++) % cycle.size()]);
}

float swayAt(const content::Slalom& s, float z) {
    return s.sway * std::sin(2.0f * std::numbers::pi_v<float> * z / s.swayLength);
}

// Items come in slaloms: one every `pitch` down the patch, swinging from one
// side of the centre line to the other. Between the two sides there is always
// a way through, so a player who reads the draws can take the riches and pass
// the junk. Short runs of items on the centre line itself, with nothing beside
// them, ask for a step aside; a player who just holds the middle meets every
// one of them, and every pickpocket.
void slalom(engine::Engine& e, const Content& c, GameObject& patch, const content::Slalom& s, int& look) {
    int i = 0;
    for (float z = s.from; z <= s.to + 1e-3f; z += s.pitch, ++i) {
        const float x = swayAt(s, z) + (i % 2 ? s.side : -s.side);
        item(e, c, patch, {std::clamp(x, -1.3f, 1.3f), z}, nextRiches(c, look), s.pile);
    }
}

void run(engine::Engine& e, const Content& c, GameObject& patch, const content::ItemRun& r, int& look) {
    for (int i = 0; i < r.count; ++i) {
        item(e, c, patch, {r.x, r.z + r.pitch * static_cast<float>(i)}, nextRiches(c, look), r.pile);
    }
}

/// An item that slides between two places of its patch.
void movingItem(engine::Engine& e, const Content& c, GameObject& patch, const content::MovingItem& m) {
    auto& mover = item(e, c, patch, {m.from.x, m.from.z}, *c.items.richLook(m.riches)).add<MoverItem>();
    mover.Pos1 = m.from;
    mover.Pos2 = m.to;
    mover.speed = m.speed;
}

engine::ParticleEffect& confetti(engine::Engine& e, GameObject& parent, glm::vec3 at) {
    GameObject& o = node(e, &parent, at, "WinParticles");
    auto& fx = o.add<engine::ParticleEffect>();
    fx.duration = 1.2f;
    fx.looping = true;
    fx.bursts = {{0.0f, 60}, {0.6f, 40}};
    fx.emissionRate = 25.0f;
    fx.shape = engine::EmitterShape::Cone;
    fx.coneAngle = 30.0f;
    fx.startSpeed = {5.0f, 8.0f};
    fx.startLifetime = {1.4f, 2.2f};
    fx.startSize = {0.14f, 0.26f};
    fx.gravity = {0, -5.0f, 0};
    fx.sprite.shape = platform::SpriteShape::Star;
    fx.useColorOverLifetime = true;
    fx.colorOverLifetime = engine::Gradient({{0.0f, {1.0f, 0.9f, 0.3f, 1}},
                                             {0.35f, {1.0f, 0.4f, 0.6f, 1}},
                                             {0.7f, {0.4f, 0.8f, 1.0f, 1}},
                                             {1.0f, {0.5f, 1.0f, 0.5f, 0}}});
    return fx;
}

/// The finish: the gate look, whose "FinishGate" part is the line that ends the run, and the
/// confetti the win sets off over the gate and past it.
void finish(engine::Engine& e, const Content& c, GameObject& p, const content::Finish& f) {
    for (const content::Part& part : c.props.at(f.prop)) {
        GameObject& o = content::build(e, p, part);
        if (part.name != "FinishGate") continue;
        o.setTag("Finish");
        auto& line = o.add<engine::BoxCollider>();
        line.isTrigger = true;
        // The line is just past the pillars, so the character walks under the banner before it stops.
        line.size = {5.0f, 3.0f, 0.6f};
        line.center = {0, 1.5f, 1.6f};
    }
    auto& finish = p.add<FinalPatch>();
    finish.winParticles.push_back(&confetti(e, p, {-2.3f, 5.2f, 5.0f}));
    finish.winParticles.push_back(&confetti(e, p, {2.3f, 5.2f, 5.0f}));
    finish.winParticles.push_back(&confetti(e, p, {-1.4f, 0.2f, 10.0f}));
    finish.winParticles.push_back(&confetti(e, p, {1.4f, 0.2f, 10.0f}));
}

/// Lays out a patch: its ground, then its layout in the order the asset lists it.
void layOut(engine::Engine& e, const Content& c, GameObject& p, const content::PatchKind& kind) {
    ground(e, p, kind.ground);
    int look = kind.firstRiches;
    for (const content::LayoutEntry& entry : kind.layout) {
        using Kind = content::LayoutEntry::Kind;
        switch (entry.kind) {
        case Kind::Slalom: slalom(e, c, p, entry.slalom, look); break;
        case Kind::Run: run(e, c, p, entry.run, look); break;
        case Kind::Mover: movingItem(e, c, p, entry.mover); break;
        case Kind::Thief: thief(e, c, p, entry.thief); break;
        case Kind::Prop: content::build(e, p, c.props.at(entry.prop.prop), entry.prop.at); break;
        case Kind::Finish: finish(e, c, p, entry.finish); break;
        }
    }
}

/// A patch kind as a template the ground manager copies down the track.
GameObject& patchTemplate(engine::Engine& e, const Content& c, const content::PatchKind& kind) {
    GameObject& patch = e.createTemplate("Patches");
    patch.add<GroundPatch>();
    layOut(e, c, patch, kind);
    return patch;
}

GameObject& endPatch(engine::Engine& e, const Content& c) {
    GameObject& p = e.createTemplate("endPatch");
    layOut(e, c, p, c.end);
    return p;
}

// ---- the character ---------------------------------------------------------

/// A limb that swings from a pivot (shoulder or hip): a sleeve or trouser leg
/// down from it and a hand or shoe at its end.
struct LimbDef {
    const char* name;
    glm::vec3 pivot, size;
    Color cloth, end, skin;
    bool isLeg = false;
    bool bare = false; ///< short sleeves or shorts: a bit of cloth, then skin
};

void limb(engine::Engine& e, GameObject& outfit, const LimbDef& d) {
    GameObject& joint = node(e, &outfit, d.pivot, d.name);
    auto box = [&](glm::vec3 at, glm::vec3 scale, Color colour) {
        content::build(e, joint, content::Part{.at = at, .scale = scale, .mesh = MeshKind::Box, .colour = colour});
    };
    const glm::vec3 size = d.size;
    const float half = size.y * 0.5f;
    if (d.bare) {
        box({0, -half * 0.35f, 0}, {size.x * 1.08f, size.y * 0.35f, size.z * 1.08f}, d.cloth);
        box({0, -half * 1.2f, 0}, {size.x * 0.8f, size.y * 0.65f, size.z * 0.8f}, d.skin);
    } else {
        box({0, -half, 0}, size, d.cloth);
    }
    if (d.isLeg) {
        box({0, -size.y - 0.04f, 0.05f}, {size.x * 1.05f, 0.1f, size.z * 1.4f}, d.end);
    } else {
        content::build(e, joint, content::Part{.at = {0, -size.y - 0.06f, 0}, .scale = glm::vec3(0.13f),
                                               .mesh = MeshKind::Sphere, .colour = d.end});
    }
}

/// One outfit: a whole set of clothes with its own limbs, then what makes it (hats, capes, chains).
GameObject& outfit(engine::Engine& e, GameObject& character, const content::Character& c, const content::Outfit& o) {
    GameObject& root = node(e, &character, {0, 0, 0}, o.name.c_str());
    content::build(e, root,
                   content::Part{.at = c.torsoAt, .scale = c.torsoSize, .mesh = MeshKind::Box, .colour = o.top});
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 mirror{side, 1, 1};
        limb(e, root, {.name = side < 0 ? "LeftArm" : "RightArm", .pivot = c.arm.pivot * mirror, .size = c.arm.size,
                       .cloth = o.sleeve, .end = c.skin, .skin = c.skin, .isLeg = false, .bare = o.bareArms});
        limb(e, root, {.name = side < 0 ? "LeftLeg" : "RightLeg", .pivot = c.leg.pivot * mirror, .size = c.leg.size,
                       .cloth = o.trousers, .end = o.shoes, .skin = c.skin, .isLeg = true, .bare = o.bareLegs});
    }
    content::build(e, root, o.extras);
    return root;
}

/// The character: a head shown in every tier and one outfit a tier under one
/// animator, which the wealth meter switches between.
GameObject& character(engine::Engine& e, const Content& c, GameObject& player, PlayerBehaviorController& meter) {
    GameObject& body = node(e, &player, {0, 0, 0}, "Character");
    auto& anim = body.add<engine::Animator>();
    meter.anim = &anim;
    for (const content::Part& part : c.character.head) meter.mustOnObjects.push_back(&content::build(e, body, part));

    PlayerBehaviorController::Outfit* tiers[] = {&meter.PoorOutFit,      &meter.belowNormalOutFit, &meter.normalOutFit,
                                                 &meter.belowRichOutFit, &meter.richOutFit,        &meter.busniessOutFit,
                                                 &meter.billingOutFit};
    static_assert(std::size(tiers) == content::kOutfits);
    auto limbs = [&](const char* limb) {
        std::vector<std::string> out;
        for (const content::Outfit& o : c.character.outfits) out.push_back(o.name + "/" + limb);
        return out;
    };
    for (std::size_t i = 0; i < c.character.outfits.size(); ++i) {
        tiers[i]->push_back(&outfit(e, body, c.character, c.character.outfits[i]));
    }

    // The walk swings each outfit's limbs, faster as the step distance grows.
    std::vector<std::string> forward = limbs("LeftLeg"), back = limbs("RightLeg");
    for (auto& p : limbs("RightArm")) forward.push_back(p);
    for (auto& p : limbs("LeftArm")) back.push_back(p);
    anim.addMotion(engine::motions::walkCycle(forward, back, "Speed", 32.0f, 3.0f));
    anim.addClip("Win", 1.6f, engine::motions::celebrate(limbs("LeftArm"), limbs("RightArm")));
    anim.addClip("Lose", 0.7f, engine::motions::stumble());
    anim.addClip("pickpocket", 0.35f, engine::motions::grab(limbs("RightArm")));
    return body;
}

/// A burst of particles from the character's chest when it touches something.
struct BurstDef {
    const char* name;
    engine::Gradient colours;
    platform::SpriteShape shape;
};

engine::ParticleEffect& touchBurst(engine::Engine& e, GameObject& player, BurstDef d) {
    GameObject& o = node(e, &player, {0, 1.1f, 0.3f}, d.name);
    auto& fx = o.add<engine::ParticleEffect>();
    fx.duration = 0.5f;
    fx.bursts = {{0.0f, 18}};
    fx.startSpeed = {2.0f, 4.0f};
    fx.startLifetime = {0.5f, 0.8f};
    fx.startSize = {0.12f, 0.22f};
    fx.gravity = {0, -7.0f, 0};
    fx.shape = engine::EmitterShape::Hemisphere;
    fx.sprite.shape = d.shape;
    fx.useColorOverLifetime = true;
    fx.colorOverLifetime = std::move(d.colours);
    return fx;
}

// ---- the interface ---------------------------------------------------------

/// The wealth meter at the top of the screen: a bar filling with the points in
/// the meter's gradient colour, the points above it, the two ends named.
void meterBar(engine::Engine& e, PlayerBehaviorController& meter, GameObject& laidTrack) {
    GameObject& canvas = e.create("Canvas");
    canvas.add<engine::Canvas>().fitInside = true;

    auto& panel = kit::rect(e, {.name = "WealthMeter",
                                .parent = &canvas,
                                .anchor = {0.5f, 1.0f},
                                .at = {0, -245},
                                .size = {860, 170}});
    auto& back = panel.gameObject().add<engine::Image>();
    back.color =
        kit::PaletteColour{"hud-panel"}; // nearly opaque: the finish gate must not show through the number
    back.sprite = "RoundedRect";
    back.raycastTarget = false;

    auto& track = kit::rect(
        e, {.name = "MeterTrack", .parent = &panel.gameObject(), .at = {0, -32}, .size = {780, 52}});
    auto& trackImage = track.gameObject().add<engine::Image>();
    trackImage.color = kit::PaletteColour{"meter-track"};
    trackImage.sprite = "RoundedRect";
    trackImage.raycastTarget = false;

    auto& bar = kit::rect(e, {.name = "fill", .parent = &track.gameObject(), .size = {772, 44}});
    auto& fill = bar.gameObject().add<engine::Image>();
    fill.sprite = "RoundedRect";
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0.26f;
    fill.raycastTarget = false;
    meter.fill = &fill;

    meter.statusTxt = &kit::text(e, {.name = "statusTxt",
                                     .parent = &panel.gameObject(),
                                     .at = {0, 36},
                                     .size = {500, 76},
                                     .words = "00",
                                     .fontSize = 60,
                                     .colour = kit::PaletteColour{"off-white"}});
    kit::text(e, {.name = "PoorEnd",
                  .parent = &panel.gameObject(),
                  .anchor = {0.0f, 0.5f},
                  .at = {110, 36},
                  .size = {200, 50},
                  .words = "POOR",
                  .fontSize = 32,
                  .colour = kit::PaletteColour{"poor-label"}});
    kit::text(e, {.name = "BlingEnd",
                  .parent = &panel.gameObject(),
                  .anchor = {1.0f, 0.5f},
                  .at = {-110, 36},
                  .size = {200, 50},
                  .words = "BLING",
                  .fontSize = 32,
                  .colour = kit::kGold});

    // How far the finish still is: a thin bar under the meter.
    auto& road = kit::rect(e, {.name = "TrackProgress",
                               .parent = &canvas,
                               .anchor = {0.5f, 1.0f},
                               .at = {0, -352},
                               .size = {700, 16}});
    kit::image(road, kit::withAlpha(kit::PaletteColour{"hud-panel"}, 0.8f), "RoundedRect");
    auto& done = kit::rect(e, {.parent = &road.gameObject(), .size = {692, 10}});
    auto& doneImage = kit::image(done, kit::PaletteColour{"progress-fill"}, "RoundedRect");
    doneImage.fillMethod = platform::FillMethod::Horizontal;
    doneImage.fillAmount = 0.0f;
    auto& progress = road.gameObject().add<TrackProgress>();
    progress.player = &meter.gameObject();
    progress.fill = &doneImage;
    progress.track = &laidTrack;

    meter.gradient = engine::Gradient({{0.0f, kit::PaletteColour{"meter-low"}},
                                       {0.3f, kit::kOrange},
                                       {0.6f, kit::PaletteColour{"meter-high"}},
                                       {1.0f, kit::PaletteColour{"meter-full"}}});
}

} // namespace

// ---- the scene itself ------------------------------------------------------

void buildGame(engine::Engine& e) { buildGameFrom(e, content::shipped()); }

void buildGameFrom(engine::Engine& e, const content::Content& art) {
    engine::Physics3D::of(e);

    // The level's rules come first: they are set when the scene's objects are created.
    e.create("LevelManager").add<LevelManager>();

    GameObject& track = e.create("Track");
    auto& groundManager = e.create("GroundManager").add<GroundManager>();
    groundManager.PatchParent = &track;
    // Only the kinds this level lays out are built; the others would be made and thrown away unseen.
    const std::vector<bool> laidOut = groundManager.kindsLaidOut(art.patches.size());
    for (std::size_t k = 0; k < art.patches.size(); ++k) {
        groundManager.Patches.push_back(laidOut[k] ? &patchTemplate(e, art, art.patches[k]) : nullptr);
    }
    groundManager.endPatch = &endPatch(e, art);

    // Where the run starts: a stretch of road behind the first patch and a start line.
    GameObject& start = node(e, nullptr, {0, 0, -15.0f}, "StartArea");
    layOut(e, art, start, art.start);

    // The player: walking, the wealth meter, a body that touches things.
    GameObject& player = e.create("playerParent");
    player.add<engine::Rigidbody>();
    auto& feel = player.add<engine::SphereCollider>();
    feel.radius = 0.3f;
    feel.center = {0, 0.8f, 0};
    auto& walk = player.add<PlayerController>();
    auto& meter = player.add<PlayerBehaviorController>();
    walk.playerParent = &player;
    // Step distances by tier, Poor to Bling: the richer, the longer the stride.
    walk.speedWalk = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f};
    walk.CameraOfSet = {0, 6.6f, 7.0f};
    character(e, art, player, meter);
    // Pickup stars stay opaque gold, then bright green, and fade only at the very end: fading all their
    // life half-covers the grey road with them, which dulls them to a grey green.
    meter.moneyColletPS = &touchBurst(e, player,
                                      {.name = "moneyColletPS",
                                       .colours = engine::Gradient({{0.0f, {1.0f, 0.96f, 0.55f, 1}},
                                                                    {0.3f, kit::kGold},
                                                                    {0.75f, {0.35f, 0.95f, 0.4f, 1}},
                                                                    {1.0f, {0.35f, 0.95f, 0.4f, 0}}}),
                                       .shape = platform::SpriteShape::Star});
    meter.moneyLosePS = &touchBurst(e, player,
                                    {.name = "moneyLosePS",
                                     .colours = engine::Gradient::between({0.45f, 0.4f, 0.35f, 1},
                                                                          {0.2f, 0.2f, 0.2f, 0}),
                                     .shape = platform::SpriteShape::SoftDot});
    meter.floatingPoints = &player.add<FloatingPoints>();

    GameObject& cam = e.create("camGame");
    cam.setTag("MainCamera");
    // Behind and above the character, looking down the track ahead of it.
    cam.transform().setPosition({0, 6.6f, -7.0f});
    cam.transform().setRotation(looking(glm::vec3(0, 0, 6.0f) - glm::vec3(0, 6.6f, -7.0f)));
    auto& camera = cam.add<engine::Camera>();
    camera.fieldOfView = 58.0f;
    camera.farClipPlane = 400.0f;
    // The draw distance: beyond 120 units the track fades into the sky, gone at 150.
    camera.drawDistance = 150.0f;
    camera.hazeDistance = 120.0f;
    camera.backgroundColor = {0.56f, 0.8f, 0.98f, 1};
    walk.camGame = &camera;

    GameObject& sun = e.create("Sun");
    sun.transform().setRotation(looking({0.35f, -1.0f, 0.55f}));
    auto& light = sun.add<engine::Light>();
    light.ambientColor = {0.5f, 0.52f, 0.58f, 1};

    meterBar(e, meter, track);
    buildGameHud(e);
}

} // namespace scenes
