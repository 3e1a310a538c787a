// "RenderCheck": a small scene that shows every kind of thing the renderer
// draws — lit primitive meshes with shadows, a walking figure, a trail behind a
// sprite, sparkles with a colour gradient, meters with horizontal and radial
// fills, buttons (one disabled) and text on screen and in the world. The
// windowed smoke test checks its pixels; the start-up benchmark shows it.
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "app/presentation_module.h"
#include "engine/engine.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/procedural_motions.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/scenes/ui_kit.h"

namespace app {

namespace {

using engine::GameObject;
using platform::Color;

/// Counts clicks of the Play button on its label.
class ClickCounter : public engine::Component {
public:
    engine::TextLabel* label = nullptr;
    int clicks = 0;
    // Bound to the Play button's onClick in buildRenderCheck. Without a label the clicks are still
    // counted.
    void PlayButton() {
        ++clicks;
        if (label) label->text = "Clicks: " + std::to_string(clicks);
    }
};

// The direction need not have unit length, but it must not be zero or run straight up or down,
// because the sideways axis comes from its cross product with the up vector.
glm::quat looking(glm::vec3 direction) { return glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0)); }

// Position and scale are set as local values, so with a parent they are relative to it. The
// MeshRenderer is added here, which lets callers fetch it from the returned object without a null
// check.
GameObject& mesh(engine::Engine& e, const char* name, engine::MeshKind kind, glm::vec3 at, Color color,
                 glm::vec3 scale = glm::vec3(1.0f), GameObject* parent = nullptr) {
    GameObject& o = e.create(name, parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.add<engine::MeshRenderer>(kind, color);
    return o;
}

engine::Image& image(engine::RectTransform& rt, Color color, const char* sprite = "") {
    auto& img = rt.gameObject().add<engine::Image>();
    img.color = color;
    img.sprite = sprite;
    return img;
}

// Puts the text on a child object of its own, stretched over the parent, so the parent can carry
// an Image while the text follows its size.
engine::TextLabel& label(engine::Engine& e, const char* name, GameObject* parent, const std::string& text, float size,
                         Color color = {1, 1, 1, 1}) {
    GameObject& o = e.create(name, parent);
    o.add<engine::RectTransform>().stretchToParent();
    auto& t = o.add<engine::TextLabel>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    return t;
}

} // namespace

// Builds parents before their children and the click counter before the button that calls it,
// since the later steps need references to the earlier objects.
void buildRenderCheck(engine::Engine& e) {
    // ---- the world ----
    GameObject& cam = e.create("camGame");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 4, -7});
    // Aims at (0, 1, 2), the centre of the Target box, so the box lies in the middle of the view.
    // The difference is (0, -3, 9), a downward tilt of about 18 degrees. Both points are repeated
    // here by hand and must follow when the camera or the box moves.
    cam.transform().setRotation(looking(glm::vec3(0, 1, 2) - glm::vec3(0, 4, -7)));
    auto& camera = cam.add<engine::Camera>();
    camera.backgroundColor = {0.45f, 0.7f, 0.95f, 1};

    GameObject& sun = e.create("Sun");
    sun.transform().setRotation(looking({0.4f, -1.0f, 0.6f}));
    sun.add<engine::Light>();

    mesh(e, "Ground", engine::MeshKind::Plane, {0, 0, 8}, {0.42f, 0.72f, 0.36f, 1}, {0.8f, 1, 2.5f}).get<engine::MeshRenderer>()->castShadows = false;
    // Unlit, so the Sun's direction does not shade the red.
    mesh(e, "Target", engine::MeshKind::Box, {0, 1, 2}, {1, 0, 0, 1}, glm::vec3(1.2f)).get<engine::MeshRenderer>()->unlit = true;
    mesh(e, "Ball", engine::MeshKind::Sphere, {-2.2f, 0.6f, 4}, {0.2f, 0.4f, 0.9f, 1}, glm::vec3(1.2f));
    mesh(e, "Pillar", engine::MeshKind::Cylinder, {2.4f, 1, 5}, {0.95f, 0.8f, 0.2f, 1});
    mesh(e, "Hat", engine::MeshKind::Cone, {1.8f, 0.5f, 0}, {0.3f, 0.9f, 0.9f, 1});

    // A walking figure: a capsule body with two swinging arms.
    GameObject& runner = mesh(e, "Runner", engine::MeshKind::Capsule, {-1.7f, 1, 0.5f}, {0.75f, 0.35f, 0.8f, 1}, {0.8f, 0.8f, 0.8f});
    // The arms inherit the runner's scale of 0.8: an offset of 0.65 becomes 0.52 in the world, and
    // a length of 0.9 becomes 0.72.
    mesh(e, "LeftArm", engine::MeshKind::Box, {-0.65f, 0.1f, 0}, {0.95f, 0.75f, 0.6f, 1}, {0.2f, 0.9f, 0.2f}, &runner);
    mesh(e, "RightArm", engine::MeshKind::Box, {0.65f, 0.1f, 0}, {0.95f, 0.75f, 0.6f, 1}, {0.2f, 0.9f, 0.2f}, &runner);
    auto& anim = runner.add<engine::Animator>();
    // The motion is given its limbs by name, so these strings must match the names of the arm
    // objects above.
    anim.addMotion(engine::motions::walkCycle({"LeftArm"}, {"RightArm"}));
    // The clip is just registered here; nothing in this function starts it.
    anim.addClip("Win", 0.6f, engine::motions::hop(""));
    anim.setFloat("Speed", 1.0f);
    GameObject& bubble = e.create("RunnerLabel", &runner);
    // An offset of 1.8 becomes 1.44 under the runner's scale, which puts the text at a height of
    // 2.44.
    bubble.transform().setLocalPosition({0, 1.8f, 0});
    auto& worldText = bubble.add<engine::TextLabel>();
    worldText.text = "+50";
    worldText.color = {1, 1, 1, 1};
    worldText.worldLineHeight = 0.6f;

    // A star flying in a circle, with a trail behind it.
    GameObject& comet = e.create("Comet");
    // Close to the orbit's point for angle 0, which is (2.5, 2.6, 2), so an orbit starting there
    // makes a small first move and the trail does not begin with a long streak.
    comet.transform().setPosition({2.5f, 2.5f, 2});
    auto& star = comet.add<engine::SpriteRenderer>();
    star.sprite = {nullptr, {0, 0, 1, 1}, platform::SpriteShape::Star};
    star.color = {1, 0.95f, 0.3f, 1};
    star.size = {0.7f, 0.7f};
    star.faceCamera = true;
    auto& trail = comet.add<engine::TrailRenderer>();
    // At the orbit's 2 radians a second, 0.8 seconds of trail cover 1.6 radians, about a quarter
    // of a lap.
    trail.time = 0.8f;
    trail.startWidth = 0.35f;
    trail.startColor = {1, 1, 1, 0.9f};
    trail.endColor = {1, 0.6f, 0.2f, 0};
    auto& orbit = comet.add<engine::Animator>();
    // The angle lives in the Animator's own float, so the function needs no captured state. It
    // grows by 2 radians a second, which makes a lap last about 3.14 seconds. Height uses twice
    // the angle and so swings between 2.2 and 3.0 two times a lap, while depth runs from 0.8 to
    // 3.2.
    orbit.addMotion([](engine::Animator& a, float dt) {
        const float angle = a.getFloat("angle") + dt * 2.0f;
        a.setFloat("angle", angle);
        a.transform().setPosition({2.5f * std::cos(angle), 2.6f + 0.4f * std::sin(angle * 2.0f), 2 + 1.2f * std::sin(angle)});
    });

    GameObject& sparkles = e.create("Sparkles");
    sparkles.transform().setPosition({-2.4f, 2.2f, 3});
    auto& ps = sparkles.add<engine::ParticleEffect>();
    ps.looping = true;
    ps.playOnAwake = true;
    ps.duration = 1.0f;
    // Over the duration of one second this rate gives about 40 sparkles, besides the burst of 30
    // at time 0.
    ps.emissionRate = 40.0f;
    ps.bursts = {{0.0f, 30}};
    ps.gravity = {0, -1.5f, 0};
    ps.startSpeed = {1.0f, 2.5f};
    ps.additive = true;
    ps.useColorOverLifetime = true;
    // Alpha goes from 1 through 0.9 to 0, so a sparkle has faded out by the end of its life
    // instead of popping away.
    ps.colorOverLifetime = engine::Gradient({{0.0f, {1, 1, 0.6f, 1}}, {0.5f, {1, 0.6f, 0.1f, 0.9f}}, {1.0f, {1, 0.2f, 0.1f, 0}}});

    // ---- the interface ----
    GameObject& canvasObject = e.create("Canvas");
    canvasObject.add<engine::Canvas>();

    // Anchor and pivot are both at the top centre, so the offset runs from the canvas's top edge
    // to the panel's: the panel covers 40 to 220 units below the top. The meter starts at 260 and
    // clears it by 40.
    auto& top = scenes::kit::rect(e, {.name = "TopPanel",
                                      .parent = &canvasObject,
                                      .anchor = {0.5f, 1},
                                      .at = {0, -40},
                                      .size = {1000, 180},
                                      .pivot = {0.5f, 1}});
    image(top, {0.08f, 0.09f, 0.14f, 0.9f}, "RoundedRect");
    label(e, "Title", &top.gameObject(), "Fortune Stride", 80).bold = true;

    auto& meter = scenes::kit::rect(e, {.name = "Meter",
                                        .parent = &canvasObject,
                                        .anchor = {0.5f, 1},
                                        .at = {-80, -260},
                                        .size = {760, 60},
                                        .pivot = {0.5f, 1}});
    image(meter, {0.1f, 0.1f, 0.1f, 0.8f});
    // The fill is 20 narrower and 16 lower than the meter, which leaves a border of 10 at the
    // sides and 8 above and below when it is centred.
    auto& fill =
        scenes::kit::rect(e, {.name = "MeterFill", .parent = &meter.gameObject(), .size = {740, 44}});
    auto& fillImage = image(fill, {0.25f, 0.9f, 0.3f, 1});
    fillImage.fillMethod = platform::FillMethod::Horizontal;
    // Shows 481 of the 740 units of width.
    fillImage.fillAmount = 0.65f;

    auto& clock = scenes::kit::rect(e, {.name = "Timer",
                                        .parent = &canvasObject,
                                        .anchor = {1, 1},
                                        .at = {-50, -240},
                                        .size = {120, 120},
                                        .pivot = {1, 1}});
    auto& clockImage = image(clock, {1, 0.55f, 0.1f, 1}, "Circle");
    clockImage.fillMethod = platform::FillMethod::Radial360;
    clockImage.fillOrigin = 2;
    // Of a full turn, 0.7 is 252 degrees.
    clockImage.fillAmount = 0.7f;

    auto& swatch = scenes::kit::rect(
        e, {.name = "Swatch", .parent = &canvasObject, .at = {-300, -200}, .size = {200, 200}});
    image(swatch, {1, 0, 1, 1});

    auto& counterRect = scenes::kit::rect(e, {.name = "ClickCount",
                                              .parent = &canvasObject,
                                              .anchor = {0.5f, 0},
                                              .at = {0, 300},
                                              .size = {800, 80},
                                              .pivot = {0.5f, 0}});
    // The counter sits on the label's object, not on the button, and has to exist before onClick
    // is bound to it below.
    auto& counter = counterRect.gameObject().add<ClickCounter>();
    counter.label = &counterRect.gameObject().add<engine::TextLabel>();
    // PlayButton rewrites the text on a click and not before, so the zero is written here in the
    // same form.
    counter.label->text = "Clicks: 0";
    counter.label->fontSize = 48;
    counter.label->color = {1, 1, 1, 1};

    // The two buttons are 380 wide and centred at -230 and 230, so they span -420 to -40 and 40 to
    // 420 with a gap of 80. Their tops reach 250, below the click count that starts at 300.
    auto& play = scenes::kit::rect(e, {.name = "PlayButton",
                                       .parent = &canvasObject,
                                       .anchor = {0.5f, 0},
                                       .at = {-230, 110},
                                       .size = {380, 140},
                                       .pivot = {0.5f, 0}});
    image(play, {0.96f, 0.6f, 0.12f, 1}, "RoundedRect");
    play.gameObject().add<engine::Button>().onClick.bind(counter, &ClickCounter::PlayButton);
    label(e, "PlayLabel", &play.gameObject(), "Play", 56);

    auto& later = scenes::kit::rect(e, {.name = "LaterButton",
                                        .parent = &canvasObject,
                                        .anchor = {0.5f, 0},
                                        .at = {230, 110},
                                        .size = {380, 140},
                                        .pivot = {0.5f, 0}});
    image(later, {0.96f, 0.6f, 0.12f, 1}, "RoundedRect");
    // Colour, sprite and size match the Play button, so a difference in look comes from this flag.
    // No handler is bound.
    later.gameObject().add<engine::Button>().interactable = false;
    label(e, "LaterLabel", &later.gameObject(), "Later", 56);
}

} // namespace app
