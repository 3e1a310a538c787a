// "Game": one level of the run. The player holds the screen to walk along a
// straight track and steers sideways for the rich items (gold bars, money
// bags, cash, diamonds, coins) past the poor ones (rubbish bags, broken
// bottles, worn shoes) and the pickpockets gliding across on skateboards. The
// wealth meter at the top fills and the character's outfit climbs from rags to
// bling as the points grow; a gate at the end of the track is the finish.
//
// Sections: palette and helpers; the track items; the patch kinds; the end
// patch; the character and its outfits; the scene itself.
//
// Track coordinates: the track runs from z = 0 along +z, 15 units a patch, on
// three lanes at x = -1.2, 0, 1.2 (the character keeps within x = +-1.35).
// Parts that no script addresses have no name, so dumps stay readable.
#include <algorithm>
#include <array>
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

using engine::GameObject;
using engine::MeshKind;
using platform::Color;

// ---- palette and helpers ---------------------------------------------------

constexpr float kLane = 1.2f;
constexpr float kItemScale = 0.6f;

constexpr Color kGold{1.0f, 0.78f, 0.16f, 1};
constexpr Color kDeepGold{0.86f, 0.6f, 0.08f, 1};
constexpr Color kCash{0.32f, 0.72f, 0.36f, 1};
constexpr Color kDarkCash{0.18f, 0.5f, 0.24f, 1};
constexpr Color kPaper{0.96f, 0.96f, 0.9f, 1};
constexpr Color kDiamond{0.55f, 0.92f, 1.0f, 1};
constexpr Color kSack{0.82f, 0.68f, 0.42f, 1};
constexpr Color kGlow{1.0f, 0.93f, 0.5f, 1};
constexpr Color kGrime{0.33f, 0.29f, 0.22f, 1};
constexpr Color kRubbish{0.14f, 0.2f, 0.15f, 1}; // a bin bag
constexpr Color kBottle{0.35f, 0.55f, 0.25f, 1};
constexpr Color kShoe{0.45f, 0.3f, 0.18f, 1};
constexpr Color kSkin{0.96f, 0.76f, 0.6f, 1};
constexpr Color kHair{0.3f, 0.2f, 0.12f, 1};
constexpr Color kBlack{0.08f, 0.08f, 0.1f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.95f, 1};
constexpr Color kRoad{0.5f, 0.52f, 0.57f, 1};
constexpr Color kLawn{0.45f, 0.74f, 0.36f, 1};

GameObject& node(engine::Engine& e, GameObject* parent, glm::vec3 at, const char* name = "") {
    GameObject& o = e.create(name, parent);
    o.transform().setLocalPosition(at);
    return o;
}

GameObject& mesh(engine::Engine& e, GameObject* parent, MeshKind kind, glm::vec3 at, glm::vec3 scale, Color color,
                 glm::vec3 degrees = glm::vec3(0.0f)) {
    GameObject& o = node(e, parent, at);
    o.transform().setLocalScale(scale);
    if (degrees != glm::vec3(0.0f)) o.transform().setLocalEulerAngles(degrees);
    o.add<engine::MeshRenderer>(kind, color);
    return o;
}

/// Height of the discs on the ground: above the plane the shadow blobs are laid on (0.02 over the
/// ground), so a glow is never darkened by the shadow of what stands on it nor fights with it for depth.
constexpr float kDiscHeight = 0.04f;

/// A flat disc lying on the ground (a glow under a pickup, grime under junk).
void disc(engine::Engine& e, GameObject* parent, float across, Color color, glm::vec3 at = {0, kDiscHeight, 0}) {
    auto& r = *mesh(e, parent, MeshKind::Cylinder, at, {across, 0.01f, across}, color).get<engine::MeshRenderer>();
    r.unlit = true;
    r.castShadows = false;
}

/// A touchable part: a trigger box tagged `tag` that hides `holder` when touched.
void touchable(GameObject& o, const char* tag, GameObject& holder, glm::vec3 size, glm::vec3 center) {
    o.setTag(tag);
    auto& box = o.add<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    box.center = center;
    o.add<CollectableItem>().parent = &holder;
}

glm::quat looking(glm::vec3 direction) { return glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)); }

// ---- the track items -------------------------------------------------------

enum class Riches { GoldBars, MoneyBag, CashStack, Diamond, GoldCoins };

/// The look of a rich variant, floating a little above the track.
void richLook(engine::Engine& e, GameObject& parent, Riches kind) {
    disc(e, &parent, 0.95f, kGlow);
    switch (kind) {
    case Riches::GoldBars: {
        GameObject& bars = node(e, &parent, {0, 0.25f, 0}, "GoldBars");
        for (float x : {-0.16f, 0.16f}) mesh(e, &bars, MeshKind::Box, {x, 0, 0}, {0.3f, 0.16f, 0.5f}, kGold);
        mesh(e, &bars, MeshKind::Box, {0, 0.16f, 0}, {0.3f, 0.16f, 0.5f}, kDeepGold);
        break;
    }
    case Riches::MoneyBag: {
        GameObject& bag = node(e, &parent, {0, 0.38f, 0}, "MoneyBag");
        mesh(e, &bag, MeshKind::Sphere, {0, 0, 0}, {0.62f, 0.58f, 0.62f}, kSack);
        mesh(e, &bag, MeshKind::Cylinder, {0, 0.32f, 0}, {0.2f, 0.06f, 0.2f}, kDeepGold);
        mesh(e, &bag, MeshKind::Cone, {0, 0.42f, 0}, {0.3f, 0.16f, 0.3f}, kSack);
        // A big gold dollar sign on both faces.
        for (float z : {-0.3f, 0.3f}) {
            auto& sign = e.create("", &bag).add<engine::TextLabel>();
            sign.gameObject().transform().setLocalPosition({0, 0.02f, z});
            sign.text = "$";
            sign.color = kDeepGold;
            sign.bold = true;
            sign.worldLineHeight = 0.4f;
        }
        break;
    }
    case Riches::CashStack: {
        GameObject& cash = node(e, &parent, {0, 0.12f, 0}, "CashStack");
        for (int i = 0; i < 4; ++i) {
            const float y = 0.09f * static_cast<float>(i);
            mesh(e, &cash, MeshKind::Box, {0.02f * static_cast<float>(i % 2), y, 0}, {0.62f, 0.08f, 0.32f},
                 i % 2 ? kCash : kDarkCash);
        }
        mesh(e, &cash, MeshKind::Box, {0, 0.14f, 0}, {0.12f, 0.38f, 0.34f}, kPaper);
        break;
    }
    case Riches::Diamond: {
        GameObject& gem = node(e, &parent, {0, 0.55f, 0}, "Diamond");
        mesh(e, &gem, MeshKind::Cone, {0, -0.12f, 0}, {0.55f, 0.45f, 0.55f}, kDiamond, {180, 0, 0});
        mesh(e, &gem, MeshKind::Cylinder, {0, 0.14f, 0}, {0.55f, 0.05f, 0.55f}, {0.75f, 0.97f, 1.0f, 1});
        mesh(e, &gem, MeshKind::Cone, {0, 0.2f, 0}, {0.4f, 0.1f, 0.4f}, {0.85f, 1.0f, 1.0f, 1});
        break;
    }
    case Riches::GoldCoins: {
        GameObject& coins = node(e, &parent, {0, 0.05f, 0}, "GoldCoins");
        for (int i = 0; i < 5; ++i) {
            const float y = 0.07f * static_cast<float>(i);
            mesh(e, &coins, MeshKind::Cylinder, {0.03f * std::sin(static_cast<float>(i) * 2.0f), y, 0},
                 {0.42f, 0.03f, 0.42f}, i % 2 ? kGold : kDeepGold);
        }
        mesh(e, &coins, MeshKind::Cylinder, {0.34f, 0.2f, 0}, {0.42f, 0.03f, 0.42f}, kGold, {0, 0, 80});
        break;
    }
    }
}

/// The poor looks; an item shows one of them when its draw comes out poor.
void poorLooks(engine::Engine& e, GameObject& poor, Item& item) {
    GameObject& bag = node(e, &poor, {0, 0, 0}, "RubbishBag");
    mesh(e, &bag, MeshKind::Sphere, {0, 0.28f, 0}, {0.62f, 0.52f, 0.58f}, kRubbish);
    mesh(e, &bag, MeshKind::Cone, {0, 0.6f, 0}, {0.18f, 0.16f, 0.18f}, kRubbish);
    mesh(e, &bag, MeshKind::Box, {0.22f, 0.06f, 0.3f}, {0.14f, 0.04f, 0.1f}, {0.75f, 0.7f, 0.55f, 1}, {0, 30, 0});

    GameObject& bottle = node(e, &poor, {0, 0, 0}, "BrokenBottle");
    mesh(e, &bottle, MeshKind::Cylinder, {0, 0.13f, 0}, {0.24f, 0.22f, 0.24f}, kBottle, {0, 35, 90});
    mesh(e, &bottle, MeshKind::Cone, {0.3f, 0.13f, -0.21f}, {0.12f, 0.16f, 0.12f}, kBottle, {0, 35, -90});
    for (float x : {-0.3f, 0.05f, 0.3f}) {
        mesh(e, &bottle, MeshKind::Box, {x, 0.02f, 0.25f - x}, {0.08f, 0.03f, 0.05f}, {0.5f, 0.7f, 0.4f, 1},
             {0, x * 200, 0});
    }

    GameObject& shoe = node(e, &poor, {0, 0, 0}, "WornShoe");
    mesh(e, &shoe, MeshKind::Box, {0, 0.04f, 0}, {0.3f, 0.07f, 0.56f}, {0.2f, 0.16f, 0.12f, 1}, {0, -20, 0});
    mesh(e, &shoe, MeshKind::Box, {0, 0.15f, -0.06f}, {0.28f, 0.18f, 0.36f}, kShoe, {8, -20, 0});
    mesh(e, &shoe, MeshKind::Sphere, {0.06f, 0.11f, 0.18f}, {0.26f, 0.18f, 0.24f}, kShoe, {0, -20, 0});
    mesh(e, &shoe, MeshKind::Box, {-0.02f, 0.25f, -0.08f}, {0.12f, 0.02f, 0.12f}, kBlack, {0, -20, 0}); // the hole

    for (GameObject* look : {&bag, &bottle, &shoe}) {
        look->setActive(false);
        item.poorObjects.push_back(look);
    }
}

/// One track item at (x, z) of its patch: a rich look or, when the draw says
/// so, junk. Touching either hides the whole item.
GameObject& item(engine::Engine& e, GameObject& patch, float x, float z, Riches riches) {
    GameObject& root = node(e, &patch, {x, 0, z}, "Item");
    // Pickups the size of a hand, so a slalom of them leaves room to pass.
    root.transform().setLocalScale(glm::vec3(kItemScale));
    auto& it = root.add<Item>();
    GameObject& rich = node(e, &root, {0, 0, 0}, "Rich");
    touchable(rich, "MakeRich", root, {0.62f, 1.0f, 0.62f}, {0, 0.5f, 0});
    richLook(e, rich, riches);
    GameObject& poor = node(e, &root, {0, 0, 0}, "Poor");
    touchable(poor, "MakePoor", root, {0.62f, 1.0f, 0.62f}, {0, 0.5f, 0});
    disc(e, &poor, 0.9f, kGrime);
    poorLooks(e, poor, it);
    poor.setActive(false);
    it.RichObj = &rich;
    it.PoorObj = &poor;
    if (auto* patchInfo = patch.get<GroundPatch>()) patchInfo->items.push_back(&it);
    return root;
}

/// An item that slides between two places of its patch.
void movingItem(engine::Engine& e, GameObject& patch, glm::vec3 from, glm::vec3 to, float speed, Riches riches) {
    auto& mover = item(e, patch, from.x, from.z, riches).add<MoverItem>();
    mover.Pos1 = from;
    mover.Pos2 = to;
    mover.speed = speed;
}

/// A pickpocket on a skateboard gliding between two places: always poor.
void thief(engine::Engine& e, GameObject& patch, glm::vec3 from, glm::vec3 to, float speed) {
    GameObject& t = node(e, &patch, from, "Thief");
    t.add<ThiefAI>();
    auto& mover = t.add<MoverItem>();
    mover.Pos1 = from;
    mover.Pos2 = to;
    mover.speed = speed;
    GameObject& body = node(e, &t, {0, 0, 0});
    touchable(body, "MakePoor", t, {0.6f, 1.5f, 0.5f}, {0, 0.8f, 0});
    // Skateboard.
    mesh(e, &body, MeshKind::Box, {0, 0.1f, 0}, {0.34f, 0.05f, 0.9f}, {0.85f, 0.25f, 0.2f, 1});
    for (float wz : {-0.3f, 0.3f}) {
        mesh(e, &body, MeshKind::Cylinder, {0, 0.05f, wz}, {0.08f, 0.2f, 0.08f}, kBlack, {0, 0, 90});
    }
    // Legs, a striped jumper, a beanie and a mask, a swag bag over the shoulder.
    for (float lx : {-0.1f, 0.1f}) mesh(e, &body, MeshKind::Box, {lx, 0.42f, 0}, {0.14f, 0.56f, 0.16f}, kBlack);
    for (int i = 0; i < 4; ++i) {
        mesh(e, &body, MeshKind::Box, {0, 0.78f + 0.12f * static_cast<float>(i), 0}, {0.44f, 0.12f, 0.28f},
             i % 2 ? kWhite : kBlack);
    }
    for (float ax : {-0.28f, 0.28f}) mesh(e, &body, MeshKind::Box, {ax, 0.95f, 0}, {0.12f, 0.42f, 0.14f}, kBlack);
    mesh(e, &body, MeshKind::Sphere, {0, 1.42f, 0}, {0.36f, 0.36f, 0.36f}, kSkin);
    mesh(e, &body, MeshKind::Box, {0, 1.44f, 0}, {0.38f, 0.08f, 0.38f}, kBlack);
    mesh(e, &body, MeshKind::Sphere, {0, 1.56f, 0}, {0.36f, 0.22f, 0.36f}, {0.2f, 0.2f, 0.25f, 1});
    mesh(e, &body, MeshKind::Sphere, {0.32f, 1.15f, -0.12f}, {0.4f, 0.4f, 0.36f}, {0.6f, 0.55f, 0.45f, 1});
    auto& sign = e.create("", &body).add<engine::TextLabel>();
    sign.gameObject().transform().setLocalPosition({0.32f, 1.15f, -0.32f});
    sign.text = "$";
    sign.color = kBlack;
    sign.bold = true;
    sign.worldLineHeight = 0.26f;
}

// ---- the patch kinds -------------------------------------------------------

struct Look {
    Color road, curb, trim;
};

/// The ground of one 15-unit piece: road, curbs, lane dashes and lawns.
void ground(engine::Engine& e, GameObject& patch, const Look& look, float length = GroundManager::kPatchLength) {
    const float mid = length * 0.5f;
    mesh(e, &patch, MeshKind::Plane, {0, 0, mid}, {0.44f, 1, length / 10.0f}, look.road).get<engine::MeshRenderer>()->castShadows = false;
    for (float side : {-1.0f, 1.0f}) {
        mesh(e, &patch, MeshKind::Plane, {side * 7.2f, -0.02f, mid}, {1.0f, 1, length / 10.0f}, kLawn)
            .get<engine::MeshRenderer>()->castShadows = false;
        // Curbs striped like a race track.
        for (float z = 0.0f; z < length; z += 2.5f) {
            mesh(e, &patch, MeshKind::Box, {side * 2.3f, 0.12f, z + 0.625f}, {0.28f, 0.24f, 1.25f}, look.curb)
                .get<engine::MeshRenderer>()->castShadows = false;
            mesh(e, &patch, MeshKind::Box, {side * 2.3f, 0.12f, z + 1.875f}, {0.28f, 0.24f, 1.25f}, look.trim)
                .get<engine::MeshRenderer>()->castShadows = false;
        }
        for (float z = 1.0f; z < length; z += 3.0f) {
            auto& dash = *mesh(e, &patch, MeshKind::Box, {side * kLane * 0.5f, 0.005f, z}, {0.06f, 0.01f, 1.2f},
                               {0.92f, 0.92f, 0.88f, 1})
                              .get<engine::MeshRenderer>();
            dash.unlit = true;
            dash.castShadows = false;
        }
    }
}

void tree(engine::Engine& e, GameObject& patch, glm::vec3 at) {
    mesh(e, &patch, MeshKind::Cylinder, at + glm::vec3(0, 0.6f, 0), {0.25f, 0.6f, 0.25f}, {0.45f, 0.3f, 0.18f, 1});
    mesh(e, &patch, MeshKind::Sphere, at + glm::vec3(0, 1.6f, 0), {1.3f, 1.2f, 1.3f}, {0.25f, 0.6f, 0.3f, 1});
}

void lamp(engine::Engine& e, GameObject& patch, glm::vec3 at) {
    mesh(e, &patch, MeshKind::Cylinder, at + glm::vec3(0, 1.2f, 0), {0.1f, 1.2f, 0.1f}, {0.2f, 0.22f, 0.28f, 1});
    mesh(e, &patch, MeshKind::Sphere, at + glm::vec3(0, 2.45f, 0), {0.35f, 0.35f, 0.35f}, {1.0f, 0.95f, 0.7f, 1})
        .get<engine::MeshRenderer>()->unlit = true;
}

void shop(engine::Engine& e, GameObject& patch, glm::vec3 at, Color wall, Color awning) {
    mesh(e, &patch, MeshKind::Box, at + glm::vec3(0, 1.2f, 0), {2.2f, 2.4f, 2.6f}, wall);
    mesh(e, &patch, MeshKind::Box, at + glm::vec3(0, 2.5f, 0), {2.4f, 0.2f, 2.8f}, awning);
    mesh(e, &patch, MeshKind::Box, at + glm::vec3(0, 1.0f, 0), {2.26f, 0.9f, 1.6f}, {0.55f, 0.75f, 0.9f, 1});
}

void goldStatue(engine::Engine& e, GameObject& patch, glm::vec3 at) {
    mesh(e, &patch, MeshKind::Box, at + glm::vec3(0, 0.4f, 0), {0.9f, 0.8f, 0.9f}, kWhite);
    mesh(e, &patch, MeshKind::Cylinder, at + glm::vec3(0, 1.35f, 0), {0.9f, 0.08f, 0.9f}, kGold, {90, 0, 0});
    auto& sign = e.create("", &patch).add<engine::TextLabel>();
    sign.gameObject().transform().setLocalPosition(at + glm::vec3(0, 1.35f, -0.1f));
    sign.text = "$";
    sign.color = kDeepGold;
    sign.bold = true;
    sign.worldLineHeight = 0.6f;
}

GameObject& patchTemplate(engine::Engine& e, const Look& look) {
    GameObject& patch = e.createTemplate("Patches");
    patch.add<GroundPatch>();
    ground(e, patch, look);
    return patch;
}

// Items come in slaloms: one every `pitch` down the patch, swinging from one
// side of the centre line to the other. Between the two sides there is always
// a way through, so a player who reads the draws can take the riches and pass
// the junk. Short runs of items on the centre line itself, with nothing beside
// them, ask for a step aside; a player who just holds the middle meets every
// one of them, and every pickpocket.
struct Slalom {
    float from = 0.4f, to = 14.6f; ///< along the patch
    float pitch = 0.3f;            ///< between two items
    float side = 0.95f;            ///< how far off the centre line the items sit (near the side lanes)
    float sway = 0;                ///< the whole slalom weaves this far across, over `swayLength`
    float swayLength = 15;
};

/// The riches cycle along a patch, so neighbours look different.
Riches nextRiches(int& n) {
    constexpr Riches cycle[] = {Riches::GoldCoins, Riches::CashStack, Riches::GoldBars,
                                Riches::MoneyBag,  Riches::Diamond,   Riches::CashStack};
    return cycle[n++ % 6];
}

float swayAt(const Slalom& s, float z) { return s.sway * std::sin(2.0f * std::numbers::pi_v<float> * z / s.swayLength); }

void slalom(engine::Engine& e, GameObject& patch, const Slalom& s, int& look) {
    int i = 0;
    for (float z = s.from; z <= s.to + 1e-3f; z += s.pitch, ++i) {
        const float x = swayAt(s, z) + (i % 2 ? s.side : -s.side);
        item(e, patch, std::clamp(x, -1.3f, 1.3f), z, nextRiches(look));
    }
}

/// A short run of items on the centre line, `count` of them `pitch` apart from z.
void centreRun(engine::Engine& e, GameObject& patch, float z, int count, float pitch, int& look, float x = 0) {
    for (int i = 0; i < count; ++i) item(e, patch, x, z + pitch * static_cast<float>(i), nextRiches(look));
}

/// A pickpocket sweeping across the whole track at z.
void sweeper(engine::Engine& e, GameObject& patch, float z, float speed) {
    thief(e, patch, {-1.3f, 0, z}, {1.3f, 0, z}, speed);
}

/// Kind 0, the boulevard: slaloms down the middle, runs on the centre line, pickpockets crossing between.
GameObject& boulevard(engine::Engine& e) {
    GameObject& p = patchTemplate(e, {kRoad, {0.9f, 0.2f, 0.2f, 1}, kWhite});
    int look = 0;
    slalom(e, p, {.from = 0.3f, .to = 5.1f}, look);
    centreRun(e, p, 5.7f, 4, 0.6f, look);
    sweeper(e, p, 8.3f, 1.4f);
    slalom(e, p, {.from = 9.0f, .to = 14.7f}, look);
    for (float z : {3.0f, 11.0f}) {
        tree(e, p, {-3.4f, 0, z});
        tree(e, p, {3.4f, 0, z + 3.5f});
    }
    return p;
}

/// Kind 1, the zigzag: the slalom weaves across the lanes, a diamond sliding over it.
GameObject& zigzag(engine::Engine& e) {
    GameObject& p = patchTemplate(e, {{0.58f, 0.5f, 0.48f, 1}, {0.2f, 0.35f, 0.85f, 1}, kWhite});
    int look = 1;
    slalom(e, p, {.from = 0.3f, .to = 6.3f, .side = 0.75f, .sway = 0.4f, .swayLength = 6.0f}, look);
    movingItem(e, p, {-1.2f, 0, 7.2f}, {1.2f, 0, 7.2f}, 1.3f, Riches::Diamond);
    slalom(e, p, {.from = 8.1f, .to = 12.9f, .side = 0.75f, .sway = 0.4f, .swayLength = 6.0f}, look);
    thief(e, p, {0.1f, 0, 13.8f}, {1.35f, 0, 13.8f}, 1.7f);
    centreRun(e, p, 13.8f, 2, 0.6f, look, -0.9f);
    for (float z : {2.0f, 7.0f, 12.0f}) {
        lamp(e, p, {-2.9f, 0, z});
        lamp(e, p, {2.9f, 0, z + 2.5f});
    }
    return p;
}

/// Kind 2, the conveyor: riches sliding across the track between slaloms.
GameObject& conveyor(engine::Engine& e) {
    GameObject& p = patchTemplate(e, {{0.42f, 0.5f, 0.55f, 1}, {1.0f, 0.7f, 0.1f, 1}, {0.15f, 0.15f, 0.18f, 1}});
    int look = 2;
    slalom(e, p, {.from = 0.3f, .to = 3.3f}, look);
    movingItem(e, p, {-1.3f, 0, 4.1f}, {1.3f, 0, 4.1f}, 1.2f, Riches::MoneyBag);
    slalom(e, p, {.from = 4.9f, .to = 7.9f}, look);
    sweeper(e, p, 8.7f, 2.2f);
    slalom(e, p, {.from = 9.5f, .to = 12.5f}, look);
    movingItem(e, p, {1.3f, 0, 13.3f}, {-1.3f, 0, 13.3f}, 1.6f, Riches::GoldBars);
    centreRun(e, p, 14.0f, 2, 0.6f, look);
    shop(e, p, {-3.8f, 0, 3.5f}, {0.95f, 0.85f, 0.7f, 1}, {0.85f, 0.25f, 0.3f, 1});
    shop(e, p, {3.8f, 0, 7.5f}, {0.8f, 0.9f, 0.95f, 1}, {0.2f, 0.55f, 0.85f, 1});
    shop(e, p, {-3.8f, 0, 12.0f}, {0.95f, 0.9f, 0.75f, 1}, {0.3f, 0.7f, 0.35f, 1});
    return p;
}

/// Kind 3, the gauntlet: a wide slalom down both sides, a pickpocket patrolling the middle.
GameObject& gauntlet(engine::Engine& e) {
    GameObject& p = patchTemplate(e, {{0.5f, 0.45f, 0.6f, 1}, kGold, {0.45f, 0.2f, 0.6f, 1}});
    int look = 3;
    centreRun(e, p, 0.4f, 2, 0.6f, look);
    slalom(e, p, {.from = 1.8f, .to = 14.4f, .side = 1.05f}, look);
    // Single items on the centre line, between the two sides' lines.
    for (float z : {4.1f, 6.6f, 9.1f, 11.6f}) centreRun(e, p, z, 1, 0, look);
    thief(e, p, {0, 0, 13.0f}, {0, 0, 3.0f}, 0.8f);
    goldStatue(e, p, {-3.2f, 0, 4.0f});
    goldStatue(e, p, {3.2f, 0, 11.0f});
    return p;
}

// ---- the end patch ---------------------------------------------------------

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

GameObject& endPatch(engine::Engine& e) {
    GameObject& p = e.createTemplate("endPatch");
    ground(e, p, {{0.62f, 0.5f, 0.3f, 1}, kGold, kWhite});
    // A red carpet to the gate and past it.
    mesh(e, &p, MeshKind::Box, {0, 0.01f, 7.5f}, {2.2f, 0.02f, 15.0f}, {0.8f, 0.12f, 0.16f, 1})
        .get<engine::MeshRenderer>()->castShadows = false;

    // A last slalom of riches (or junk, as the draw goes) before the gate.
    int look = 0;
    slalom(e, p, {.from = 0.3f, .to = 3.9f}, look);

    GameObject& gate = node(e, &p, {0, 0, 5.0f}, "FinishGate");
    gate.setTag("Finish");
    auto& line = gate.add<engine::BoxCollider>();
    line.isTrigger = true;
    // The line is just past the pillars, so the character walks under the banner before it stops.
    line.size = {5.0f, 3.0f, 0.6f};
    line.center = {0, 1.5f, 1.6f};
    for (float side : {-1.0f, 1.0f}) {
        mesh(e, &gate, MeshKind::Cylinder, {side * 2.3f, 2.5f, 0}, {0.36f, 2.5f, 0.36f}, kGold);
        mesh(e, &gate, MeshKind::Sphere, {side * 2.3f, 5.15f, 0}, {0.5f, 0.5f, 0.5f}, kDeepGold);
    }
    // A chequered banner high across the top (above the camera's view of the
    // character once it has passed), with the word on it.
    for (int i = 0; i < 12; ++i) {
        for (int row = 0; row < 2; ++row) {
            mesh(e, &gate, MeshKind::Box, {-2.05f + 0.373f * static_cast<float>(i), 4.4f + 0.3f * static_cast<float>(row), 0},
                 {0.373f, 0.3f, 0.12f}, (i + row) % 2 ? kBlack : kWhite);
        }
    }
    auto& word = e.create("FinishText", &gate).add<engine::TextLabel>();
    word.gameObject().transform().setLocalPosition({0, 5.4f, 0});
    word.text = "FINISH";
    word.color = kGold;
    word.bold = true;
    word.worldLineHeight = 0.7f;
    // A line on the road under the gate.
    mesh(e, &gate, MeshKind::Box, {0, 0.012f, 1.6f}, {4.2f, 0.02f, 0.3f}, kWhite).get<engine::MeshRenderer>()->unlit = true;

    auto& finish = p.add<FinalPatch>();
    finish.winParticles.push_back(&confetti(e, p, {-2.3f, 5.2f, 5.0f}));
    finish.winParticles.push_back(&confetti(e, p, {2.3f, 5.2f, 5.0f}));
    finish.winParticles.push_back(&confetti(e, p, {-1.4f, 0.2f, 10.0f}));
    finish.winParticles.push_back(&confetti(e, p, {1.4f, 0.2f, 10.0f}));

    // The winner's spot, a gold circle where the character comes to a stop.
    disc(e, &p, 2.4f, kGold, {0, kDiscHeight, 7.6f});
    for (float side : {-1.0f, 1.0f}) goldStatue(e, p, {side * 3.3f, 0, 9.0f});
    return p;
}

// ---- the character and its outfits -----------------------------------------

// The tiers' outfits, from rags to bling; each is a whole set of clothes with its own limbs.
constexpr std::array<const char*, 7> kOutfits = {"Rags", "Hoodie", "Casual", "Smart", "Suit", "Tuxedo", "Bling"};

struct Clothes {
    Color top, sleeve, trousers, shoes;
    bool bareArms = false, bareLegs = false;
};

/// A limb that swings from a pivot (shoulder or hip): a sleeve or trouser leg
/// down from it and a hand or shoe at its end.
GameObject& limb(engine::Engine& e, GameObject& outfit, const char* name, glm::vec3 pivot, glm::vec3 size,
                 Color cloth, Color end, bool isLeg, bool bare) {
    GameObject& joint = node(e, &outfit, pivot, name);
    const float half = size.y * 0.5f;
    if (bare) {
        // Short sleeves or shorts: a bit of cloth, then skin.
        mesh(e, &joint, MeshKind::Box, {0, -half * 0.35f, 0}, {size.x * 1.08f, size.y * 0.35f, size.z * 1.08f}, cloth);
        mesh(e, &joint, MeshKind::Box, {0, -half * 1.2f, 0}, {size.x * 0.8f, size.y * 0.65f, size.z * 0.8f}, kSkin);
    } else {
        mesh(e, &joint, MeshKind::Box, {0, -half, 0}, size, cloth);
    }
    if (isLeg) {
        mesh(e, &joint, MeshKind::Box, {0, -size.y - 0.04f, 0.05f}, {size.x * 1.05f, 0.1f, size.z * 1.4f}, end);
    } else {
        mesh(e, &joint, MeshKind::Sphere, {0, -size.y - 0.06f, 0}, {0.13f, 0.13f, 0.13f}, end);
    }
    return joint;
}

GameObject& outfit(engine::Engine& e, GameObject& character, const char* name, const Clothes& c) {
    GameObject& o = node(e, &character, {0, 0, 0}, name);
    mesh(e, &o, MeshKind::Box, {0, 1.06f, 0}, {0.52f, 0.58f, 0.3f}, c.top);
    for (float side : {-1.0f, 1.0f}) {
        limb(e, o, side < 0 ? "LeftArm" : "RightArm", {side * 0.33f, 1.3f, 0}, {0.15f, 0.5f, 0.16f}, c.sleeve, kSkin,
             false, c.bareArms);
        limb(e, o, side < 0 ? "LeftLeg" : "RightLeg", {side * 0.13f, 0.76f, 0}, {0.2f, 0.62f, 0.22f}, c.trousers,
             c.shoes, true, c.bareLegs);
    }
    return o;
}

void dressRags(engine::Engine& e, GameObject& o) {
    // Patches on the back, a rope belt and a bindle over the shoulder.
    mesh(e, &o, MeshKind::Box, {-0.1f, 1.15f, -0.155f}, {0.16f, 0.14f, 0.01f}, {0.72f, 0.6f, 0.3f, 1});
    mesh(e, &o, MeshKind::Box, {0.12f, 0.92f, -0.155f}, {0.12f, 0.12f, 0.01f}, {0.4f, 0.28f, 0.2f, 1});
    mesh(e, &o, MeshKind::Box, {0, 0.8f, 0}, {0.54f, 0.05f, 0.32f}, {0.75f, 0.65f, 0.4f, 1});
    mesh(e, &o, MeshKind::Cylinder, {0.28f, 1.5f, -0.2f}, {0.04f, 0.55f, 0.04f}, {0.5f, 0.35f, 0.2f, 1}, {-55, 0, 0});
    mesh(e, &o, MeshKind::Sphere, {0.28f, 1.85f, -0.66f}, {0.3f, 0.28f, 0.3f}, {0.85f, 0.25f, 0.25f, 1});
}

void dressHoodie(engine::Engine& e, GameObject& o) {
    mesh(e, &o, MeshKind::Sphere, {0, 1.42f, -0.12f}, {0.46f, 0.4f, 0.34f}, {0.44f, 0.46f, 0.5f, 1}); // the hood
    mesh(e, &o, MeshKind::Box, {0, 0.96f, 0.155f}, {0.3f, 0.16f, 0.02f}, {0.38f, 0.4f, 0.44f, 1});   // the pocket
}

void dressCasual(engine::Engine& e, GameObject& o) {
    mesh(e, &o, MeshKind::Box, {0, 1.08f, -0.25f}, {0.42f, 0.46f, 0.2f}, {1.0f, 0.55f, 0.15f, 1}); // backpack
    mesh(e, &o, MeshKind::Box, {0, 1.2f, -0.36f}, {0.3f, 0.12f, 0.04f}, {0.85f, 0.4f, 0.1f, 1});
    mesh(e, &o, MeshKind::Sphere, {0, 1.7f, 0}, {0.45f, 0.22f, 0.45f}, {0.85f, 0.15f, 0.2f, 1}); // cap
    mesh(e, &o, MeshKind::Box, {0, 1.68f, 0.24f}, {0.3f, 0.03f, 0.2f}, {0.85f, 0.15f, 0.2f, 1});
}

void dressSmart(engine::Engine& e, GameObject& o) {
    mesh(e, &o, MeshKind::Box, {0, 1.02f, 0}, {0.54f, 0.46f, 0.32f}, {0.5f, 0.32f, 0.2f, 1}); // waistcoat
    mesh(e, &o, MeshKind::Cylinder, {0, 1.72f, 0}, {0.44f, 0.05f, 0.44f}, {0.4f, 0.4f, 0.42f, 1}); // flat cap
    mesh(e, &o, MeshKind::Sphere, {0, 1.74f, 0.04f}, {0.42f, 0.14f, 0.46f}, {0.4f, 0.4f, 0.42f, 1});
}

void dressSuit(engine::Engine& e, GameObject& o) {
    mesh(e, &o, MeshKind::Box, {0, 0.74f, 0}, {0.53f, 0.1f, 0.31f}, {0.1f, 0.12f, 0.25f, 1}); // jacket hem
    mesh(e, &o, MeshKind::Box, {0, 1.18f, 0.155f}, {0.08f, 0.3f, 0.02f}, {0.8f, 0.15f, 0.2f, 1}); // tie
    mesh(e, &o, MeshKind::Cylinder, {0, 1.72f, 0}, {0.4f, 0.08f, 0.4f}, kBlack); // bowler hat
    mesh(e, &o, MeshKind::Sphere, {0, 1.78f, 0}, {0.34f, 0.24f, 0.34f}, kBlack);
}

void dressTuxedo(engine::Engine& e, GameObject& o) {
    mesh(e, &o, MeshKind::Box, {0, 0.7f, -0.16f}, {0.44f, 0.42f, 0.04f}, kBlack, {-8, 0, 0}); // tails
    mesh(e, &o, MeshKind::Cylinder, {0, 1.95f, 0}, {0.32f, 0.24f, 0.32f}, kBlack);            // top hat
    mesh(e, &o, MeshKind::Cylinder, {0, 1.72f, 0}, {0.5f, 0.02f, 0.5f}, kBlack);
    mesh(e, &o, MeshKind::Cylinder, {0, 1.76f, 0}, {0.33f, 0.04f, 0.33f}, {0.8f, 0.1f, 0.15f, 1});
    // A briefcase in the right hand.
    GameObject* hand = o.find("RightArm");
    mesh(e, hand, MeshKind::Box, {0.04f, -0.72f, 0}, {0.1f, 0.3f, 0.42f}, {0.45f, 0.28f, 0.15f, 1});
    mesh(e, hand, MeshKind::Box, {0.04f, -0.54f, 0}, {0.05f, 0.06f, 0.14f}, kDeepGold);
}

void dressBling(engine::Engine& e, GameObject& o) {
    mesh(e, &o, MeshKind::Box, {0, 0.92f, -0.19f}, {0.6f, 0.9f, 0.03f}, {0.75f, 0.1f, 0.18f, 1}, {-6, 0, 0}); // cape
    // Gold chains round the neck.
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) / 10.0f * 2.0f * std::numbers::pi_v<float>;
        mesh(e, &o, MeshKind::Sphere, {0.2f * std::sin(a), 1.33f, 0.14f * std::cos(a)}, glm::vec3(0.08f), kGold);
    }
    mesh(e, &o, MeshKind::Sphere, {0, 1.16f, 0.16f}, glm::vec3(0.12f), kGold);
    // A crown with jewels.
    mesh(e, &o, MeshKind::Cylinder, {0, 1.76f, 0}, {0.34f, 0.06f, 0.34f}, kGold);
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) / 5.0f * 2.0f * std::numbers::pi_v<float>;
        mesh(e, &o, MeshKind::Cone, {0.14f * std::sin(a), 1.88f, 0.14f * std::cos(a)}, {0.1f, 0.16f, 0.1f}, kGold);
    }
    mesh(e, &o, MeshKind::Sphere, {0, 1.77f, -0.17f}, glm::vec3(0.07f), {0.9f, 0.1f, 0.2f, 1});
    mesh(e, &o, MeshKind::Sphere, {0, 1.77f, 0.17f}, glm::vec3(0.07f), kDiamond);
}

/// Every outfit's arm or leg on one side, for the walk and the clips.
std::vector<std::string> parts(const char* limb) {
    std::vector<std::string> out;
    for (const char* o : kOutfits) out.push_back(std::string(o) + "/" + limb);
    return out;
}

void turnArms(engine::Animator& a, const char* side, const glm::quat& q) {
    for (const char* o : kOutfits) {
        if (GameObject* arm = a.gameObject().find(std::string(o) + "/" + side)) arm->transform().setLocalRotation(q);
    }
}

/// The celebration on "Win": two hops with a full turn, arms in the air.
void celebrate(engine::Animator& a, float p) {
    constexpr float pi = std::numbers::pi_v<float>;
    const bool done = p >= 1.0f;
    a.transform().setLocalPosition({0, done ? 0.0f : 0.45f * std::abs(std::sin(2.0f * pi * p)), 0});
    const float turn = done ? 0.0f : p * p * (3.0f - 2.0f * p) * 2.0f * pi;
    a.transform().setLocalRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)));
    const float raise = done ? 0.0f : glm::radians(150.0f) * std::min(1.0f, 4.0f * std::sin(pi * p));
    turnArms(a, "LeftArm", glm::angleAxis(-raise, glm::vec3(0, 0, 1)));
    turnArms(a, "RightArm", glm::angleAxis(raise, glm::vec3(0, 0, 1)));
}

/// The stumble on "Lose": a lurch forward, a wobble, and back up.
void stumble(engine::Animator& a, float p) {
    constexpr float pi = std::numbers::pi_v<float>;
    const float pitch = p >= 1.0f ? 0.0f : glm::radians(32.0f) * std::sin(pi * p) * (1.0f - 0.5f * p);
    const float roll = p >= 1.0f ? 0.0f : glm::radians(10.0f) * std::sin(6.0f * pi * p) * (1.0f - p);
    a.transform().setLocalRotation(glm::angleAxis(pitch, glm::vec3(1, 0, 0)) * glm::angleAxis(roll, glm::vec3(0, 0, 1)));
    a.transform().setLocalPosition({0, p >= 1.0f ? 0.0f : -0.12f * std::sin(pi * p), 0});
}

/// The grab on "pickpocket": the right hand snatches forward and back.
void grab(engine::Animator& a, float p) {
    const float reach = p >= 1.0f ? 0.0f : glm::radians(85.0f) * std::sin(std::numbers::pi_v<float> * p);
    turnArms(a, "RightArm", glm::angleAxis(-reach, glm::vec3(1, 0, 0)));
}

/// The character: a head shown in every tier and seven outfits under one
/// animator, which the wealth meter switches between.
GameObject& character(engine::Engine& e, GameObject& player, PlayerBehaviorController& meter) {
    GameObject& body = node(e, &player, {0, 0, 0}, "Character");
    auto& anim = body.add<engine::Animator>();
    meter.anim = &anim;

    GameObject& head = mesh(e, &body, MeshKind::Sphere, {0, 1.55f, 0}, glm::vec3(0.4f), kSkin);
    head.setName("Head");
    GameObject& hair = mesh(e, &body, MeshKind::Sphere, {0, 1.62f, -0.05f}, {0.42f, 0.32f, 0.4f}, kHair);
    hair.setName("Hair");
    GameObject& neck = mesh(e, &body, MeshKind::Cylinder, {0, 1.36f, 0}, {0.14f, 0.06f, 0.14f}, kSkin);
    neck.setName("Neck");
    for (float side : {-1.0f, 1.0f}) {
        mesh(e, &head, MeshKind::Sphere, {side * 0.5f, 0, 0}, {0.16f, 0.24f, 0.2f}, kSkin); // ears
    }
    meter.mustOnObjects = {&head, &hair, &neck};

    const Clothes clothes[] = {
        {{0.55f, 0.4f, 0.26f, 1}, {0.5f, 0.36f, 0.22f, 1}, {0.45f, 0.35f, 0.25f, 1}, kSkin, true, true},
        {{0.5f, 0.52f, 0.56f, 1}, {0.5f, 0.52f, 0.56f, 1}, {0.22f, 0.27f, 0.42f, 1}, {0.8f, 0.8f, 0.8f, 1}},
        {{0.2f, 0.5f, 0.9f, 1}, {0.2f, 0.5f, 0.9f, 1}, {0.25f, 0.32f, 0.55f, 1}, {0.9f, 0.2f, 0.2f, 1}, true},
        {{0.96f, 0.96f, 0.94f, 1}, {0.96f, 0.96f, 0.94f, 1}, {0.75f, 0.68f, 0.5f, 1}, {0.4f, 0.25f, 0.15f, 1}},
        {{0.14f, 0.18f, 0.38f, 1}, {0.14f, 0.18f, 0.38f, 1}, {0.14f, 0.18f, 0.38f, 1}, kBlack},
        {kBlack, kBlack, kBlack, {0.02f, 0.02f, 0.02f, 1}},
        {kGold, kGold, kWhite, kGold},
    };
    void (*dress[])(engine::Engine&, GameObject&) = {dressRags, dressHoodie, dressCasual, dressSmart,
                                                     dressSuit, dressTuxedo, dressBling};
    PlayerBehaviorController::Outfit* tiers[] = {&meter.PoorOutFit,      &meter.belowNormalOutFit, &meter.normalOutFit,
                                                 &meter.belowRichOutFit, &meter.richOutFit,        &meter.busniessOutFit,
                                                 &meter.billingOutFit};
    for (std::size_t i = 0; i < kOutfits.size(); ++i) {
        GameObject& o = outfit(e, body, kOutfits[i], clothes[i]);
        dress[i](e, o);
        tiers[i]->push_back(&o);
    }

    // The walk swings each outfit's limbs, faster as the step distance grows.
    std::vector<std::string> forward = parts("LeftLeg"), back = parts("RightLeg");
    for (auto& p : parts("RightArm")) forward.push_back(p);
    for (auto& p : parts("LeftArm")) back.push_back(p);
    anim.addMotion(engine::motions::walkCycle(forward, back, "Speed", 32.0f, 3.0f));
    anim.addClip("Win", 1.6f, celebrate);
    anim.addClip("Lose", 0.7f, stumble);
    anim.addClip("pickpocket", 0.35f, grab);
    return body;
}

engine::ParticleEffect& touchBurst(engine::Engine& e, GameObject& player, const char* name,
                                   engine::Gradient colours, platform::SpriteShape shape) {
    GameObject& o = node(e, &player, {0, 1.1f, 0.3f}, name);
    auto& fx = o.add<engine::ParticleEffect>();
    fx.duration = 0.5f;
    fx.bursts = {{0.0f, 18}};
    fx.startSpeed = {2.0f, 4.0f};
    fx.startLifetime = {0.5f, 0.8f};
    fx.startSize = {0.12f, 0.22f};
    fx.gravity = {0, -7.0f, 0};
    fx.shape = engine::EmitterShape::Hemisphere;
    fx.sprite.shape = shape;
    fx.useColorOverLifetime = true;
    fx.colorOverLifetime = std::move(colours);
    return fx;
}

// ---- the interface ---------------------------------------------------------

/// The wealth meter at the top of the screen: a bar filling with the points in
/// the meter's gradient colour, the points above it, the two ends named.
void meterBar(engine::Engine& e, PlayerBehaviorController& meter) {
    GameObject& canvas = e.create("Canvas");
    canvas.add<engine::Canvas>().fitInside = true;

    auto& panel = kit::rect(e, "WealthMeter", &canvas, {0.5f, 1.0f}, {0, -245}, {860, 170});
    auto& back = panel.gameObject().add<engine::Image>();
    back.color = {0.07f, 0.08f, 0.13f, 0.96f}; // nearly opaque: the finish gate must not show through the number
    back.sprite = "RoundedRect";
    back.raycastTarget = false;

    auto& track = kit::rect(e, "MeterTrack", &panel.gameObject(), {0.5f, 0.5f}, {0, -32}, {780, 52});
    auto& trackImage = track.gameObject().add<engine::Image>();
    trackImage.color = {0.22f, 0.23f, 0.3f, 1};
    trackImage.sprite = "RoundedRect";
    trackImage.raycastTarget = false;

    auto& bar = kit::rect(e, "fill", &track.gameObject(), {0.5f, 0.5f}, {0, 0}, {772, 44});
    auto& fill = bar.gameObject().add<engine::Image>();
    fill.sprite = "RoundedRect";
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0.26f;
    fill.raycastTarget = false;
    meter.fill = &fill;

    meter.statusTxt = &kit::text(e, "statusTxt", &panel.gameObject(), {0.5f, 0.5f}, {0, 36}, {500, 76}, "00", 60, kWhite);
    kit::text(e, "PoorEnd", &panel.gameObject(), {0.0f, 0.5f}, {110, 36}, {200, 50}, "POOR", 32,
            {0.85f, 0.35f, 0.3f, 1});
    kit::text(e, "BlingEnd", &panel.gameObject(), {1.0f, 0.5f}, {-110, 36}, {200, 50}, "BLING", 32, kGold);

    // How far the finish still is: a thin bar under the meter.
    auto& road = kit::rect(e, "TrackProgress", &canvas, {0.5f, 1.0f}, {0, -352}, {700, 16});
    kit::image(road, {0.07f, 0.08f, 0.13f, 0.8f}, "RoundedRect");
    auto& done = kit::rect(e, "", &road.gameObject(), {0.5f, 0.5f}, {0, 0}, {692, 10});
    auto& doneImage = kit::image(done, {0.98f, 0.96f, 0.9f, 1}, "RoundedRect");
    doneImage.fillMethod = platform::FillMethod::Horizontal;
    doneImage.fillAmount = 0.0f;
    auto& progress = road.gameObject().add<TrackProgress>();
    progress.player = &meter.gameObject();
    progress.fill = &doneImage;

    meter.gradient = engine::Gradient({{0.0f, {0.9f, 0.22f, 0.2f, 1}},
                                       {0.3f, {1.0f, 0.55f, 0.12f, 1}},
                                       {0.6f, {1.0f, 0.86f, 0.2f, 1}},
                                       {1.0f, {0.3f, 0.88f, 0.35f, 1}}});
}

} // namespace

// ---- the scene itself ------------------------------------------------------

void buildGame(engine::Engine& e) {
    engine::Physics3D::install(e);

    // The level's rules come first: they are set when the scene's objects are created.
    e.create("LevelManager").add<LevelManager>();

    GameObject& track = e.create("Track");
    auto& groundManager = e.create("GroundManager").add<GroundManager>();
    groundManager.PatchParent = &track;
    // Only the kinds this level lays out are built; the others would be made and thrown away unseen.
    GameObject& (*const kinds[])(engine::Engine&) = {boulevard, zigzag, conveyor, gauntlet};
    const std::vector<bool> laidOut = groundManager.kindsLaidOut(std::size(kinds));
    for (std::size_t k = 0; k < std::size(kinds); ++k) groundManager.Patches.push_back(laidOut[k] ? &kinds[k](e) : nullptr);
    groundManager.endPatch = &endPatch(e);

    // Where the run starts: a stretch of road behind the first patch and a start line.
    GameObject& start = node(e, nullptr, {0, 0, -15.0f}, "StartArea");
    ground(e, start, {kRoad, {0.9f, 0.2f, 0.2f, 1}, kWhite});
    mesh(e, &start, MeshKind::Box, {0, 0.01f, 15.0f}, {4.2f, 0.02f, 0.25f}, kWhite).get<engine::MeshRenderer>()->unlit = true;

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
    character(e, player, meter);
    // Pickup stars stay opaque gold, then bright green, and fade only at the very end: fading all their
    // life half-covers the grey road with them, which dulls them to a grey green.
    meter.moneyColletPS =
        &touchBurst(e, player, "moneyColletPS",
                    engine::Gradient({{0.0f, {1.0f, 0.96f, 0.55f, 1}},
                                      {0.3f, kGold},
                                      {0.75f, {0.35f, 0.95f, 0.4f, 1}},
                                      {1.0f, {0.35f, 0.95f, 0.4f, 0}}}),
                    platform::SpriteShape::Star);
    meter.moneyLosePS =
        &touchBurst(e, player, "moneyLosePS", engine::Gradient::between({0.45f, 0.4f, 0.35f, 1}, {0.2f, 0.2f, 0.2f, 0}),
                    platform::SpriteShape::SoftDot);
    meter.floatingPoints = &player.add<FloatingPoints>();

    GameObject& cam = e.create("camGame");
    cam.setTag("MainCamera");
    // Behind and above the character, looking down the track ahead of it.
    cam.transform().setPosition({0, 6.6f, -7.0f});
    cam.transform().setRotation(looking(glm::vec3(0, 0, 6.0f) - glm::vec3(0, 6.6f, -7.0f)));
    auto& camera = cam.add<engine::Camera>();
    camera.fieldOfView = 58.0f;
    camera.farClipPlane = 400.0f;
    camera.backgroundColor = {0.56f, 0.8f, 0.98f, 1};
    walk.camGame = &camera;

    GameObject& sun = e.create("Sun");
    sun.transform().setRotation(looking({0.35f, -1.0f, 0.55f}));
    auto& light = sun.add<engine::Light>();
    light.ambientColor = {0.5f, 0.52f, 0.58f, 1};

    meterBar(e, meter);
    buildGameHud(e);
}

} // namespace scenes
