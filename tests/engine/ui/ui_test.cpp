// Interface widgets on the real engine: layout, listeners, and the pointer's
// way through hit testing, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using testing_support::TestEngine;

std::vector<std::string> g_calls;

class Handlers : public engine::Component {
public:
    std::string name = "h";
    void OnClick() { g_calls.push_back(name + ".OnClick"); }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        t.load("UI", [this](engine::Engine& e) {
            canvas = &e.create("Canvas");
            canvas->add<engine::Canvas>(); // 1080x1920 units on the 540x960 test screen: half a pixel each
        });
        ui = &engine::UiSystem::of(t.engine());
    }

    /// An element centred at (x, y) canvas units from the bottom left, w x h units.
    GameObject& element(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject& o = t->create(name, parent ? parent : canvas);
        auto& rt = o.add<RectTransform>();
        rt.setAnchors({0.0f, 0.0f});
        rt.anchoredPosition = {x, y, 0.0f};
        rt.size = {w, h};
        return o;
    }

    Button& button(const std::string& name, float x, float y, float w = 200, float h = 100, GameObject* parent = nullptr) {
        GameObject& o = element(name, x, y, w, h, parent);
        o.add<engine::Image>();
        auto& b = o.add<Button>();
        b.onClick.addListener([name] { g_calls.push_back(name); });
        return b;
    }

    /// Presses at canvas units (x, y), runs a frame, releases, runs a frame.
    void clickAt(float x, float y) {
        const glm::vec2 p{x * 0.5f, y * 0.5f};
        t->input().setPointer(true, p);
        t.frames(1);
        t->input().setPointer(false, p);
        t.frames(1);
    }

    TestEngine t;
    GameObject* canvas = nullptr;
    engine::UiSystem* ui = nullptr;
};

TEST_F(UiTest, LayoutFollowsAnchorsPivotSizeAndScale) {
    GameObject& panel = element("Panel", 540, 960, 400, 200);
    auto& child = t->create("Fill", &panel).add<RectTransform>();
    child.stretchToParent();
    child.size = {-40.0f, -40.0f}; // 20 units in on every side
    auto& corner = t->create("Corner", &panel).add<RectTransform>();
    corner.setAnchors({1.0f, 1.0f});
    corner.pivot = {1.0f, 1.0f};
    corner.size = {50.0f, 50.0f};

    auto r = panel.get<RectTransform>()->screenRect(); // pixels: half the units
    EXPECT_FLOAT_EQ(r.x, 170.0f);
    EXPECT_FLOAT_EQ(r.y, 430.0f);
    EXPECT_FLOAT_EQ(r.width, 200.0f);
    EXPECT_FLOAT_EQ(r.height, 100.0f);
    r = child.screenRect();
    EXPECT_FLOAT_EQ(r.x, 180.0f);
    EXPECT_FLOAT_EQ(r.width, 180.0f);
    r = corner.screenRect();
    EXPECT_FLOAT_EQ(r.x + r.width, 370.0f);
    EXPECT_FLOAT_EQ(r.y + r.height, 530.0f);

    // Scaling the panel scales its children about the panel's pivot.
    panel.transform().setLocalScale({0.5f, 0.5f, 1.0f});
    r = corner.screenRect();
    EXPECT_FLOAT_EQ(r.x + r.width, 320.0f);
    EXPECT_FLOAT_EQ(r.width, 12.5f);
}

TEST_F(UiTest, ReparentingKeepsTheElementInPlace) {
    GameObject& from = element("From", 200, 300, 100, 100);
    GameObject& to = element("To", 800, 1500, 300, 300);
    to.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    auto& moved = t->create("Moved", &from).add<RectTransform>();
    moved.anchoredPosition = {30.0f, -10.0f, 0.0f};
    const auto before = moved.screenRect().center();
    moved.setParentKeepingPlace(&to);
    EXPECT_EQ(moved.gameObject().parent(), &to);
    const auto after = moved.screenRect().center();
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST_F(UiTest, RunTimeListenersClearWithoutTouchingSceneBoundOnes) {
    GameObject& o = element("PlayButton", 540, 960, 200, 100);
    auto& handlers = o.add<Handlers>();
    auto& b = o.add<Button>();
    b.onClick.bind(handlers, &Handlers::OnClick);
    b.onClick.addListener([] { g_calls.push_back("runtime1"); });
    b.onClick.addListener([] { g_calls.push_back("runtime2"); });
    b.invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.OnClick", "runtime1", "runtime2"}));

    g_calls.clear();
    b.onClick.removeAllListeners();
    b.onClick.addListener([] { g_calls.push_back("runtime3"); });
    b.invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.OnClick", "runtime3"}));
    EXPECT_EQ(b.onClick.sceneListenerCount(), 1u);
}

TEST_F(UiTest, CopiesOfATemplateCallTheirOwnHandlers) {
    GameObject& tpl = t->createTemplate("Item");
    auto& h = tpl.add<Handlers>();
    h.name = "template";
    tpl.add<Button>().onClick.bind(h, &Handlers::OnClick);
    GameObject& copy = t->instantiate(tpl, canvas);
    copy.get<Handlers>()->name = "copy";
    copy.get<Button>()->invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"copy.OnClick"}));

    // A handler that is gone is skipped, not called through a dangling pointer.
    g_calls.clear();
    t->destroy(*copy.get<Handlers>());
    t.frames(1);
    copy.get<Button>()->invoke();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(UiTest, TheTopmostElementTakesThePress) {
    button("Low", 540, 960);
    button("High", 600, 960); // later sibling, drawn over Low where they overlap
    clickAt(600, 960);
    clickAt(460, 960); // only Low is there
    EXPECT_EQ(g_calls, (std::vector<std::string>{"High", "Low"}));

    // A canvas with a higher sorting order covers the first one, wherever it sits in the scene.
    g_calls.clear();
    GameObject& top = t->create("Top");
    top.add<engine::Canvas>().sortingOrder = 5;
    top.setSiblingIndex(0);
    button("Overlay", 460, 960, 200, 100, &top);
    clickAt(460, 960);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Overlay"}));
}

// The press looks for elements only in trees that ever held an interface part; one that gains a part
// later, by any way, must be looked in again.
TEST_F(UiTest, ElementsThatArriveUnderPlainObjectsTakeThePress) {
    GameObject& plain = t->create("Plain", canvas);
    GameObject& deep = t->create("Deep", &t->create("Deeper", &plain));
    GameObject& slot = t->create("Slot", canvas);
    GameObject& shelf = t->create("Shelf", canvas);
    clickAt(100, 100); // the elements are listed once before anything arrives
    ASSERT_TRUE(g_calls.empty());

    // A button made on a deep object of a tree without any.
    button("Made", 200, 300, 200, 100, &deep);
    // A button moved from where it was made into a tree without any.
    button("Moved", 500, 300).gameObject().setParent(&slot);
    // A copy of a template with a button, laid into a tree without any.
    GameObject& tpl = t->createTemplate("Copied");
    auto& rt = tpl.add<RectTransform>();
    rt.setAnchors({0.0f, 0.0f});
    rt.anchoredPosition = {800, 300, 0};
    rt.size = {200, 100};
    tpl.add<engine::Image>();
    auto& h = tpl.add<Handlers>();
    h.name = "copy";
    tpl.add<Button>().onClick.bind(h, &Handlers::OnClick);
    t->instantiate(tpl, &shelf);

    clickAt(200, 300);
    clickAt(500, 300);
    clickAt(800, 300);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Made", "Moved", "copy.OnClick"}));
}

TEST_F(UiTest, PanelsBlockLabelsDoNot) {
    button("Under", 540, 960);
    GameObject& label = element("Caption", 540, 960, 300, 300);
    label.add<engine::TextLabel>().text = "hello";
    clickAt(540, 960);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Under"}));

    g_calls.clear();
    GameObject& panel = element("Panel", 540, 960, 600, 600);
    panel.add<engine::Image>();
    clickAt(540, 960);
    EXPECT_TRUE(g_calls.empty());
    panel.setActive(false);
    clickAt(540, 960);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Under"}));
}

TEST_F(UiTest, ChildrenOfAButtonPassThePressToIt) {
    Button& b = button("Play", 540, 960, 300, 150);
    GameObject& icon = element("Icon", 50, 30, 60, 60, &b.gameObject());
    icon.add<engine::Image>();
    clickAt(540 - 150 + 50, 960 - 75 + 30);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Play"}));
}

TEST_F(UiTest, DisabledButtonsTakeThePressButDoNotClick) {
    button("Under", 540, 960);
    Button& off = button("Off", 540, 960);
    off.interactable = false;
    clickAt(540, 960);
    EXPECT_TRUE(g_calls.empty());
    off.gameObject().setActive(false);
    clickAt(540, 960);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Under"}));
}

TEST_F(UiTest, SmallButtonsGetTouchSizedTargets) {
    // 20x20 units is 10 pixels; the least target on a 540-wide screen is 43 pixels.
    GameObject& bg = element("Background", 540, 960, 1080, 1920);
    bg.add<engine::Image>();
    button("Tiny", 300, 300, 20, 20);
    button("Other", 380, 300, 20, 20);
    clickAt(300 + 30, 300); // 15 pixels right of Tiny's centre, 25 from Other's
    clickAt(380 + 30, 300);
    clickAt(300, 300 + 120); // 60 pixels up: too far for either
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Tiny", "Other"}));
}

TEST_F(UiTest, PointerEventsFollowThePress) {
    Button& b = button("Press", 540, 960, 200, 200);
    auto& trigger = b.gameObject().add<engine::PointerEventTrigger>();
    trigger.add(engine::PointerEvent::Down, [] { g_calls.push_back("down"); });
    trigger.add(engine::PointerEvent::Exit, [] { g_calls.push_back("exit"); });
    trigger.add(engine::PointerEvent::Up, [] { g_calls.push_back("up"); });
    auto& in = t->input();

    in.setPointer(true, {270, 480});
    t.frames(1);
    EXPECT_TRUE(b.pressed);
    EXPECT_EQ(b.look(), platform::ButtonLook::Pressed);
    in.movePointer({270, 700}); // off the button while held
    t.frames(1);
    EXPECT_FALSE(b.pressed);
    in.movePointer({270, 100});
    t.frames(1);
    in.setPointer(false, {270, 100}); // released away: no click
    t.frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down", "exit", "up"}));

    g_calls.clear();
    in.setPointer(true, {270, 480});
    t.frames(1);
    in.setPointer(false, {275, 485});
    t.frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down", "up", "Press"}));
    EXPECT_FALSE(b.pressed);
}

TEST_F(UiTest, ScriptsClickWhereTheElementIsShown) {
    Button& b = button("ReplayButton", 800, 400);
    const auto p = ui->screenPointOf(b.gameObject());
    ASSERT_TRUE(p.has_value());
    EXPECT_FLOAT_EQ(p->x, 400.0f);
    EXPECT_FLOAT_EQ(p->y, 200.0f);
    EXPECT_FALSE(ui->screenPointOf(t->create("NotUi")).has_value());
    // Covered by a panel, the click lands on the panel, as a player's would.
    element("Cover", 800, 400, 400, 400).add<engine::Image>();
    EXPECT_EQ(ui->hitTest(*p)->name(), "Cover");
}

TEST_F(UiTest, DumpsShowLabelTextAndImageFill) {
    GameObject& o = element("coinTxt", 100, 100, 100, 50);
    o.add<engine::TextLabel>().text = "1,250";
    auto& img = o.add<engine::Image>();
    img.fillAmount = 0.25f;
    engine::Component::Description d;
    o.get<engine::TextLabel>()->describe(d);
    img.describe(d);
    EXPECT_EQ(d.text, "1,250");
    EXPECT_EQ(d.fill, 0.25f);
    EXPECT_FALSE(o.get<engine::TextLabel>()->inWorld());
    EXPECT_TRUE(t->create("Floating").add<engine::TextLabel>().inWorld());
}

} // namespace
