// The interface of a level, over the "Game" scene: the pause button, the
// level number and the coin balance along the top; the pause panel; and the
// result panel in its won form ("Comlete": score badge, score line, reward
// with the double-it offer, Next) and its lost form ("TryAgian": Try again),
// both with the ways home and back to the grid.
#include "engine/render/particle_effect.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_complete_ui_panel.h"
#include "game/flow/result_form.h"
#include "game/flow/score_update.h"
#include "game/scenes/fade_kit.h"
#include "game/scenes/scenes.h"
#include "game/scenes/settings_kit.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

// Needs the finished pause panel, because the pause button's handler keeps a reference to it. The
// level number and the coin label are handed to the controller through LevelText and coinTxt, so
// the words set here are just what stands there at first.
void topBar(engine::Engine& e, GameObject& hud, CanvasController& controller, GameObject& pausePanel) {
    auto& pause = button(e,
                         {.name = "PauseButtonClick",
                          .parent = &hud,
                          .anchor = {0.0f, 1.0f},
                          .at = {100, -70},
                          .size = {120, 104},
                          .face = kViolet,
                          .caption = "II",
                          .fontSize = 56},
                         controller, &CanvasController::PauseButtonClick);
    engine::Ref<GameObject> panel(pausePanel);
    // Shows the panel directly; the controller's PauseButtonClick is passed to button()
    // separately. The reference is captured by value, since the handler outlives this function,
    // and is tested before use.
    pause.onClick.bind([panel] {
        if (panel) panel->setActive(true);
    });

    auto& pill = rect(
        e, {.name = "LevelPill", .parent = &hud, .anchor = {0.5f, 1.0f}, .at = {0, -70}, .size = {300, 104}});
    image(pill, kPill, "RoundedRect", false);
    auto& caption = text(e, {.parent = &pill.gameObject(),
                             .anchor = {0.0f, 0.5f},
                             .at = {34, 2},
                             .size = {150, 90},
                             .words = "LEVEL",
                             .fontSize = 38,
                             .colour = kGold});
    // With the pivot on its left edge, the box starts exactly 34 units inside the pill and runs to
    // 184. A centred pivot would put the middle of the box at 34 and push its left part out of the
    // pill.
    caption.gameObject().get<engine::RectTransform>()->pivot = {0.0f, 0.5f};
    caption.alignment = platform::TextAlign::Start;
    auto& level = text(e, {.name = "LevelText",
                           .parent = &pill.gameObject(),
                           .anchor = {1.0f, 0.5f},
                           .at = {-34, 2},
                           .size = {110, 90},
                           .words = "1",
                           .fontSize = 62});
    // Mirrors the caption: the number's right edge stays 34 units inside the pill, so longer
    // numbers grow to the left. In the 300-wide pill its box covers 156 to 266, overlapping the
    // caption's box by 28 units, which leaves 82 units clear of it.
    level.gameObject().get<engine::RectTransform>()->pivot = {1.0f, 0.5f};
    level.alignment = platform::TextAlign::End;
    controller.LevelText = &level;

    controller.coinTxt = &coinPill(e, &hud, {1.0f, 1.0f}, {-200, -70});
}

// Returns the panel hidden, ready for topBar to wire to the pause button. Resume is the one button
// here that also closes the panel by itself; Restart, Levels and Home just call the controller.
GameObject& pausePanel(engine::Engine& e, GameObject& hud, CanvasController& controller) {
    GameObject& panel = dimmed(e, "PausePanel", hud);
    GameObject& body = popCard(e, {.name = "PauseCard", .parent = &panel, .at = {0, 40}, .size = {780, 900}});
    ribbon(e, {.card = &body, .y = 400, .width = 640, .colour = kViolet, .words = "Paused"});
    text(e, {.parent = &body,
             .at = {0, 210},
             .size = {640, 80},
             .words = "Take a breath - the road waits.",
             .fontSize = 44,
             .colour = kInk,
             .bold = false});

    engine::Ref<GameObject> self(panel);
    auto& resume = button(e,
                          {.name = "ResumeButtonClick",
                           .parent = &body,
                           .at = {0, 30},
                           .size = {540, 160},
                           .caption = "Resume",
                           .fontSize = 72},
                          controller, &CanvasController::ResumeButtonClick);
    // Hides the whole panel, dim layer included, and not just the card, so that the level under it
    // can be seen and touched again.
    resume.onClick.bind([self] {
        if (self) self->setActive(false);
    });
    button(e,
           {.name = "ReplayButton",
            .parent = &body,
            .at = {0, -150},
            .size = {540, 140},
            .face = kOrange,
            .caption = "Restart",
            .fontSize = 62},
           controller, &CanvasController::ReplayButton);
    // The bottom row is spaced by hand: Levels covers x from -330 to -100, Home -80 to 150 and the
    // gear 170 to 320, which leaves gaps of 20. Widening one means moving its neighbours.
    button(e,
           {.name = "BackButtonClick",
            .parent = &body,
            .at = {-215, -320},
            .size = {230, 130},
            .face = kTeal,
            .caption = "Levels",
            .fontSize = 52},
           controller, &CanvasController::BackButtonClick);
    button(e,
           {.name = "HomeButtonClick",
            .parent = &body,
            .at = {35, -320},
            .size = {230, 130},
            .face = kPink,
            .caption = "Home",
            .fontSize = 52},
           controller, &CanvasController::HomeButtonClick);
    settingsGear(e, {.parent = &body, .at = {245, -320}, .size = {150, 130}, .panel = &settingsPanel(e)});
    panel.setActive(false);
    return panel;
}

void resultPanel(engine::Engine& e, GameObject& hud, CanvasController& controller, ScoreUpdate& scoreUpdate) {
    GameObject& panelObject = dimmed(e, "CompletePanel", hud);
    auto& result = panelObject.add<GameCompleteUIPanel>();
    controller.CompletePanel = &panelObject;

    GameObject& body =
        popCard(e, {.name = "localPanel", .parent = &panelObject, .at = {0, 20}, .size = {900, 1320}});
    result.localPanel = &body;
    auto& form = body.add<ResultForm>();
    form.panel = &result;
    // Made before the ribbon so that it lies behind it. Both are centred at y 560, and the shine's
    // 1100 units against the ribbon's 760 leave 170 showing on either side.
    shine(e, body, {0, 560}, {1100, 520});
    result.TitleTxt = &ribbon(e, {.titleName = "TitleTxt",
                                  .card = &body,
                                  .y = 560,
                                  .width = 760,
                                  .colour = kOrange,
                                  .words = "Comlete"});

    // ---- the won form's score, between the stars it earned ----
    for (float x : {-300.0f, 300.0f}) {
        // Each slot covers 205 to 395 units from the centre line. The badge reaches 125, so 80
        // units stay free between them.
        auto& slot = rect(e, {.parent = &body, .at = {x, 330}, .size = {190, 190}});
        // A darker star, slightly larger and 8 units lower than the one above it, shows as a rim
        // along the bottom.
        picture(e, {.parent = &slot.gameObject(),
                    .at = {0, -8},
                    .size = {190, 190},
                    .colour = shade(kDeepGold, 0.7f),
                    .sprite = "Star"});
        // The loop goes from left to right, so resultStars[0] is the left star and resultStars[1]
        // the right one. Both start in scoreUpdate's unlit colour.
        scoreUpdate.resultStars.push_back(
            &image(rect(e, {.name = "resultStar", .parent = &slot.gameObject(), .size = {176, 176}}),
                   scoreUpdate.unlitStar, "Star", false));
        // The slot is listed rather than the star, so the dark backing star goes away with it.
        form.wonOnly.push_back(&slot.gameObject());
    }
    auto& badge = rect(e, {.name = "ScoreBadge", .parent = &body, .at = {0, 330}, .size = {250, 250}});
    image(badge, kDeepGold, "Circle", false);
    // At 224 units inside the 250-unit badge, this leaves a rim of 13 units in the deeper gold.
    picture(e, {.parent = &badge.gameObject(), .size = {224, 224}, .colour = kGold, .sprite = "Circle"});
    picture(e, {.parent = &badge.gameObject(),
                .size = {200, 200},
                .colour = shade(kDeepGold, 1.15f),
                .sprite = "Ring"});
    controller.scoreText = &text(e, {.name = "scoreText",
                                     .parent = &badge.gameObject(),
                                     .at = {0, 4},
                                     .size = {220, 120},
                                     .words = "0",
                                     .fontSize = 84});
    controller.LevelPanelscoreText = &text(e, {.name = "LevelPanelscoreText",
                                               .parent = &body,
                                               .at = {0, 160},
                                               .size = {760, 80},
                                               .words = "Score : 00",
                                               .fontSize = 58,
                                               .colour = kInk});
    form.wonOnly.push_back(&badge.gameObject());
    // The score line hangs from the card, not from the badge, so hiding the badge would not hide
    // it and it needs its own entry.
    form.wonOnly.push_back(&controller.LevelPanelscoreText->gameObject());

    // ---- the lost form's line ----
    auto& sorry = text(e, {.name = "LoseMessage",
                           .parent = &body,
                           .at = {0, 230},
                           .size = {760, 300},
                           .words = "Out of money!\nSteer for the riches and keep out of the rubbish.",
                           .fontSize = 50,
                           .colour = kInk,
                           .bold = false});
    sorry.wrap = true;
    // The message covers y from 80 to 380, across the badge and the score line, so it must not be
    // shown together with the won form's parts.
    form.lostOnly.push_back(&sorry.gameObject());

    // ---- the reward with the double-it offer ----
    auto& x2 = rect(e, {.name = "X2Panel", .parent = &body, .at = {0, -40}, .size = {820, 360}});
    // Kept by the result component and put in neither of the form's lists. The panel covers y from
    // -220 to 140, the same ground as Try Again at -120, so showing both would overlap them.
    result.X2Panel = &x2.gameObject();
    picture(
        e,
        {.parent = &x2.gameObject(), .at = {0, 110}, .size = {560, 110}, .colour = withAlpha(kNight, 0.1f)});
    coinIcon(e, {.parent = &x2.gameObject(), .at = {-220, 110}, .across = 86});
    auto& reward = text(e, {.name = "rewardTxt",
                            .parent = &x2.gameObject(),
                            .at = {40, 112},
                            .size = {420, 100},
                            .words = "Reward :00",
                            .fontSize = 58,
                            .colour = kDeepGold});
    result.rewardTxt = &reward;

    auto& collect =
        rect(e, {.name = "collectButton", .parent = &x2.gameObject(), .at = {0, -40}, .size = {820, 200}});
    button(e,
           {.name = "OnCollectButtonClick",
            .parent = &collect.gameObject(),
            .size = {520, 150},
            .caption = "Collect",
            .fontSize = 70},
           result, &GameCompleteUIPanel::OnCollectButtonClick);
    // Points to the rect around the button, so switching it takes the whole button along. Collect
    // and the x2 button share one spot, -40 in X2Panel (for the offer, -60 + 20), so collectButton
    // and RvButtons are meant as alternatives.
    result.collectButton = &collect.gameObject();

    auto& offer =
        rect(e, {.name = "RvButtons", .parent = &x2.gameObject(), .at = {0, -60}, .size = {820, 240}});
    // Has no caption of its own, because the icon and the words are placed by hand. The icon ends
    // 178 units left of the centre and the text box starts at 174, so a wider icon would run into
    // the words.
    auto& twice = button(e,
                         {.name = "ButtonClick2X",
                          .parent = &offer.gameObject(),
                          .at = {0, 20},
                          .size = {600, 150},
                          .face = kViolet},
                         result, &GameCompleteUIPanel::ButtonClick2X);
    picture(e, {.parent = &twice.gameObject(),
                .anchor = {0.0f, 0.5f},
                .at = {80, 0},
                .size = {84, 64},
                .colour = {1, 1, 1, 0.92f}});
    // Drawn in the button's own violet, the star looks like a hole cut in the white shape under
    // it.
    picture(e, {.parent = &twice.gameObject(),
                .anchor = {0.0f, 0.5f},
                .at = {80, 0},
                .size = {34, 34},
                .colour = kViolet,
                .sprite = "Star"});
    text(e, {.parent = &twice.gameObject(),
             .at = {46, 2},
             .size = {440, 130},
             .words = "x2  Reward",
             .fontSize = 66});
    // Refusing the offer runs the same OnCollectButtonClick as the plain Collect button. Its lower
    // edge is at -250 on the card, 20 units above the top of Next Level.
    auto& thanks = button(e,
                          {.name = "OnCollectButtonClick",
                           .parent = &offer.gameObject(),
                           .at = {0, -110},
                           .size = {360, 80},
                           .face = {0.86f, 0.84f, 0.9f, 1},
                           .caption = "No, thanks",
                           .fontSize = 40,
                           .captionColour = kInk},
                          result, &GameCompleteUIPanel::OnCollectButtonClick);
    (void)thanks;
    result.RvButtons = &offer.gameObject();

    // ---- leaving ----
    auto& next = button(e,
                        {.name = "NextButton",
                         .parent = &body,
                         .at = {0, -350},
                         .size = {600, 160},
                         .caption = "Next Level",
                         .fontSize = 72},
                        controller, &CanvasController::NextButton);
    // button() returns the face, whose parent also holds the shadow. Listing the parent hides
    // both; listing the face would leave the shadow behind.
    form.wonOnly.push_back(next.gameObject().parent());
    auto& again = button(e,
                         {.name = "ReplayButton",
                          .parent = &body,
                          .at = {0, -120},
                          .size = {600, 160},
                          .face = kOrange,
                          .caption = "Try Again",
                          .fontSize = 72},
                         controller, &CanvasController::ReplayButton);
    form.lostOnly.push_back(again.gameObject().parent());

    // The bottom row: three buttons after a win, two centred after a loss, a little higher on the shorter form.
    auto& home = button(e,
                        {.name = "HomeButtonClick",
                         .parent = &body,
                         .at = {-250, -540},
                         .size = {230, 120},
                         .face = kPink,
                         .caption = "Home"},
                        controller, &CanvasController::HomeButtonClick);
    auto& levels = button(e,
                          {.name = "BackButtonClick",
                           .parent = &body,
                           .at = {0, -540},
                           .size = {230, 120},
                           .face = kTeal,
                           .caption = "Levels"},
                          controller, &CanvasController::BackButtonClick);
    // Each entry holds the rect to move, its place after a win and its place after a loss. The won
    // place repeats the button's .at above, so change the two together. After a loss the buttons
    // cover -245 to -15 and 15 to 245, centred with a gap of 30. The parent is moved so that the
    // shadow goes with the face.
    form.places.push_back({home.gameObject().parent()->get<engine::RectTransform>(), {-250, -540}, {-130, -420}});
    form.places.push_back({levels.gameObject().parent()->get<engine::RectTransform>(), {0, -540}, {130, -420}});
    auto& replay = button(e,
                          {.name = "ReplayButton",
                           .parent = &body,
                           .at = {250, -540},
                           .size = {230, 120},
                           .face = kOrange,
                           .caption = "Replay"},
                          controller, &CanvasController::ReplayButton);
    // Replay is left out after a loss, when Try Again already calls the same controller method.
    form.wonOnly.push_back(replay.gameObject().parent());
    // The card is switched off separately from the panel around it: activating CompletePanel alone
    // brings up the dim layer, and the card appears once localPanel is active too.
    body.setActive(false);

    // The doubled reward bursts in gold over the panel and its dim.
    result.explosion = &screenBurst(e, "explosion", panelObject, {0, 100});

    panelObject.setActive(false);
}

} // namespace

// The order of the calls matters. The controller and scoreUpdate come first because the panels
// store pointers in them and bind buttons to the controller. The pause panel comes before the top
// bar, whose button refers to it.
void buildGameHud(engine::Engine& e) {
    GameObject& hud = canvas(e, "GameHud", 1);
    auto& controller = e.create("CanvasController", &hud).add<CanvasController>();
    auto& scoreUpdate = e.create("ScoreUpdate", &hud).add<ScoreUpdate>();
    scoreUpdate.cc = &controller;
    GameObject& pause = pausePanel(e, hud, controller);
    topBar(e, hud, controller, pause);
    // The pause panel is drawn over the top bar: it was made first, so move it after.
    pause.setSiblingIndex(hud.childCount() - 1);
    // Made after the pause panel has been moved to the end, so the result panel comes later among
    // the children and is drawn above it. Moving that step below this call would turn the two
    // around.
    resultPanel(e, hud, controller, scoreUpdate);
    holdHint(e, hud);
}

} // namespace scenes
