// "TweenTest": a small level-like scene for checking movement, tweens and the
// interface by script. Holding the pointer walks `playerParent` forward in
// speeding-up steps and steers it towards the finger; `camGame` follows. On
// the canvas: the level label, a pulsing `TapButton` that counts its clicks
// on `TapText`, a `PressButton` with press feedback, an `InvokerButton` that
// fires the tap button, a bobbing `DownArrow`, and a half-full `Meter`.
#include <string>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/effects/button_invoker.h"
#include "game/effects/down_arrow_effect.h"
#include "game/effects/press_effect.h"
#include "game/effects/scale_btn_effect.h"
#include "game/effects/whipe_effect.h"
#include "game/run/player_controller.h"
#include "game/scenes/scenes.h"

namespace scenes {
namespace {

// Counts the tap button's clicks on a label.
class TapCounter : public engine::Component {
public:
    // May stay empty: the handler tests it before writing, so clicks are counted even without a
    // label.
    engine::Ref<engine::TextLabel> TapText;
    int taps = 0;

    // The click handler bound to the tap button below. It raises the count first and then rewrites
    // the whole label, so the third click leaves "taps: 3".
    void TapButton() {
        ++taps;
        if (TapText) TapText->text = "taps: " + std::to_string(taps);
    }
};

// Makes an object under the parent and pins it to one anchor point, with the position measured
// from there, y up: anchor (0.5, 1) with position (0, -120) lies 120 units below the middle of the
// parent's top edge. Callers add the visible parts through gameObject() of the returned transform.
engine::RectTransform& element(engine::Engine& e, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                               glm::vec2 at, glm::vec2 size) {
    auto& rt = e.create(name, &parent).add<engine::RectTransform>();
    rt.setAnchors(anchor);
    rt.anchoredPosition = {at.x, at.y, 0.0f};
    rt.size = size;
    return rt;
}

} // namespace

// Objects are built in the order they refer to one another: the camera before the controller that
// moves it, the tap label before its counter, the tap button before the invoker that fires it.
void buildTweenTest(engine::Engine& e) {
    // A level under way: the controls are live, the run has not ended.
    GameManager::isControllerOn = true;
    // These are static members, so a value left by an earlier level would otherwise carry over
    // into this scene.
    GameManager::isGameOver = false;
    GameManager::welthStatus = welthStatus::Poor;

    auto& cam = e.create("camGame");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.0f, 4.0f, -6.0f});
    cam.transform().setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    auto& camera = cam.add<engine::Camera>();
    e.create("Light").add<engine::Light>();

    auto& track = e.create("Track");
    track.transform().setPosition({0.0f, 0.0f, 45.0f});
    track.transform().setLocalScale({0.3f, 1.0f, 10.0f});
    track.add<engine::MeshRenderer>(engine::MeshKind::Plane, platform::Color{0.85f, 0.8f, 0.7f, 1.0f});

    // The controller sits on the parent, while the visible capsule is a child with its own lift
    // and scale, so resizing the body leaves the parent's transform alone.
    auto& player = e.create("playerParent");
    auto& body = e.create("Player", &player);
    body.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    body.transform().setLocalScale({0.6f, 0.5f, 0.6f});
    body.add<engine::MeshRenderer>(engine::MeshKind::Capsule, platform::Color{0.95f, 0.75f, 0.2f, 1.0f});
    auto& controller = player.add<PlayerController>();
    controller.playerParent = &player;
    controller.camGame = &camera;
    controller.speedWalk = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
    // The camera's starting position (0, 4, -6) with its signs turned round, so the two should be
    // changed together.
    controller.CameraOfSet = {0.0f, -4.0f, 6.0f};

    auto& canvas = e.create("Canvas");
    canvas.add<engine::Canvas>();

    auto& level = element(e, "LevelText", canvas, {0.5f, 1.0f}, {0.0f, -120.0f}, {600.0f, 100.0f});
    auto& levelLabel = level.gameObject().add<engine::TextLabel>();
    levelLabel.text = "Level 1";
    levelLabel.fontSize = 64.0f;

    auto& tapText = element(e, "TapText", canvas, {0.5f, 1.0f}, {0.0f, -240.0f}, {600.0f, 80.0f});
    auto& tapLabel = tapText.gameObject().add<engine::TextLabel>();
    tapLabel.text = "taps: 0";

    auto& tap = element(e, "TapButton", canvas, {0.5f, 0.0f}, {0.0f, 300.0f}, {420.0f, 140.0f});
    tap.gameObject().add<engine::Image>().color = {0.2f, 0.7f, 0.3f, 1.0f};
    auto& counter = tap.gameObject().add<TapCounter>();
    counter.TapText = &tapLabel;
    tap.gameObject().add<engine::Button>().onClick.bind(counter, &TapCounter::TapButton);
    tap.gameObject().add<ScaleBtnEffect>();
    auto& shine = element(e, "Shine", tap.gameObject(), {0.0f, 0.5f}, {0.0f, 0.0f}, {40.0f, 140.0f});
    auto& shineImage = shine.gameObject().add<engine::Image>();
    shineImage.color = {1.0f, 1.0f, 1.0f, 0.4f};
    // The shine lies over the button and would otherwise take presses meant for it.
    shineImage.raycastTarget = false;
    // The shine starts at the button's left edge and 420 is the button's width, so a wider button
    // needs a larger value here.
    shine.gameObject().add<WhipeEffect>().endPos = {420.0f, 0.0f};

    auto& press = element(e, "PressButton", canvas, {0.5f, 0.0f}, {-260.0f, 520.0f}, {300.0f, 120.0f});
    press.gameObject().add<engine::Image>().color = {0.3f, 0.4f, 0.9f, 1.0f};
    press.gameObject().add<engine::Button>();
    auto& feedback = press.gameObject().add<PressEffect>();
    feedback.minScale = {0.9f, 0.9f};
    feedback.maxScale = {1.0f, 1.0f};

    auto& invoker = element(e, "InvokerButton", canvas, {0.5f, 0.0f}, {260.0f, 520.0f}, {300.0f, 120.0f});
    invoker.gameObject().add<engine::Image>().color = {0.9f, 0.6f, 0.2f, 1.0f};
    invoker.gameObject().add<engine::Button>();
    // The tap button was given its Button above, which get needs in order to find it.
    invoker.gameObject().add<ButtonInvoker>()._buttons = {tap.gameObject().get<engine::Button>()};

    auto& arrow = element(e, "DownArrow", canvas, {0.5f, 0.0f}, {0.0f, 700.0f}, {80.0f, 80.0f});
    arrow.gameObject().add<engine::Image>().raycastTarget = false;
    auto& bob = arrow.gameObject().add<DownArrowEffect>();
    bob.autoPlayEffect = true;
    // This is 40 units above the arrow's own y of 700.
    bob.yPosition = 740.0f;

    auto& meter = element(e, "Meter", canvas, {0.5f, 1.0f}, {0.0f, -340.0f}, {600.0f, 40.0f});
    auto& fill = meter.gameObject().add<engine::Image>();
    fill.fillMethod = platform::FillMethod::Horizontal;
    // Half of the 600-unit width is drawn, 300 units.
    fill.fillAmount = 0.5f;
    fill.raycastTarget = false;
}

} // namespace scenes
