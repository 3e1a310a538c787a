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

void topBar(engine::Engine& e, GameObject& hud, CanvasController& controller, GameObject& pausePanel) {
    auto& pause = button(e, "PauseButtonClick", &hud, {0.0f, 1.0f}, {100, -70}, {120, 104}, kViolet, "II", 56,
                         controller, &CanvasController::PauseButtonClick);
    engine::Ref<GameObject> panel(pausePanel);
    pause.onClick.bind([panel] {
        if (panel) panel->setActive(true);
    });

    auto& pill = rect(e, "LevelPill", &hud, {0.5f, 1.0f}, {0, -70}, {300, 104});
    image(pill, {0.05f, 0.04f, 0.14f, 0.78f}, "RoundedRect", false);
    auto& caption = text(e, "", &pill.gameObject(), {0.0f, 0.5f}, {34, 2}, {150, 90}, "LEVEL", 44, kGold);
    caption.gameObject().get<engine::RectTransform>()->pivot = {0.0f, 0.5f};
    caption.alignment = platform::TextAlign::Start;
    auto& level = text(e, "LevelText", &pill.gameObject(), {1.0f, 0.5f}, {-34, 2}, {110, 90}, "1", 62, kWhite);
    level.gameObject().get<engine::RectTransform>()->pivot = {1.0f, 0.5f};
    level.alignment = platform::TextAlign::End;
    controller.LevelText = &level;

    controller.coinTxt = &coinPill(e, &hud, {1.0f, 1.0f}, {-200, -70});
}

GameObject& pausePanel(engine::Engine& e, GameObject& hud, CanvasController& controller) {
    GameObject& panel = dimmed(e, "PausePanel", hud);
    GameObject& body = popCard(e, "PauseCard", panel, {0, 40}, {780, 900});
    ribbon(e, "", body, 400, 640, kViolet, "Paused");
    text(e, "", &body, {0.5f, 0.5f}, {0, 210}, {640, 80}, "Take a breath - the road waits.", 44, kInk, false);

    engine::Ref<GameObject> self(panel);
    auto& resume = button(e, "ResumeButtonClick", &body, {0.5f, 0.5f}, {0, 30}, {540, 160}, kGreen, "Resume", 72,
                          controller, &CanvasController::ResumeButtonClick);
    resume.onClick.bind([self] {
        if (self) self->setActive(false);
    });
    button(e, "ReplayButton", &body, {0.5f, 0.5f}, {0, -150}, {540, 140}, kOrange, "Restart", 62, controller,
           &CanvasController::ReplayButton);
    button(e, "BackButtonClick", &body, {0.5f, 0.5f}, {-215, -320}, {230, 130}, kTeal, "Levels", 52, controller,
           &CanvasController::BackButtonClick);
    button(e, "HomeButtonClick", &body, {0.5f, 0.5f}, {35, -320}, {230, 130}, kPink, "Home", 52, controller,
           &CanvasController::HomeButtonClick);
    settingsGear(e, body, {0.5f, 0.5f}, {245, -320}, {150, 130}, settingsPanel(e));
    panel.setActive(false);
    return panel;
}

void resultPanel(engine::Engine& e, GameObject& hud, CanvasController& controller, ScoreUpdate& scoreUpdate) {
    GameObject& panelObject = dimmed(e, "CompletePanel", hud);
    auto& result = panelObject.add<GameCompleteUIPanel>();
    controller.CompletePanel = &panelObject;

    GameObject& body = popCard(e, "localPanel", panelObject, {0, 20}, {900, 1320});
    result.localPanel = &body;
    auto& form = body.add<ResultForm>();
    form.panel = &result;
    shine(e, body, {0, 560}, {1100, 520});
    result.TitleTxt = &ribbon(e, "TitleTxt", body, 560, 760, kOrange, "Comlete");

    // ---- the won form's score, between the stars it earned ----
    for (float x : {-300.0f, 300.0f}) {
        auto& slot = rect(e, "", &body, {0.5f, 0.5f}, {x, 330}, {190, 190});
        picture(e, "", &slot.gameObject(), {0.5f, 0.5f}, {0, -8}, {190, 190}, shade(kDeepGold, 0.7f), "Star");
        scoreUpdate.resultStars.push_back(&image(rect(e, "resultStar", &slot.gameObject(), {0.5f, 0.5f}, {0, 0}, {176, 176}),
                                                 scoreUpdate.unlitStar, "Star", false));
        form.wonOnly.push_back(&slot.gameObject());
    }
    auto& badge = rect(e, "ScoreBadge", &body, {0.5f, 0.5f}, {0, 330}, {250, 250});
    image(badge, kDeepGold, "Circle", false);
    picture(e, "", &badge.gameObject(), {0.5f, 0.5f}, {0, 0}, {224, 224}, kGold, "Circle");
    picture(e, "", &badge.gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 200}, shade(kDeepGold, 1.15f), "Ring");
    controller.scoreText = &text(e, "scoreText", &badge.gameObject(), {0.5f, 0.5f}, {0, 4}, {220, 120}, "0", 84, kWhite);
    controller.LevelPanelscoreText =
        &text(e, "LevelPanelscoreText", &body, {0.5f, 0.5f}, {0, 160}, {760, 80}, "Score : 00", 58, kInk);
    form.wonOnly.push_back(&badge.gameObject());
    form.wonOnly.push_back(&controller.LevelPanelscoreText->gameObject());

    // ---- the lost form's line ----
    auto& sorry = text(e, "LoseMessage", &body, {0.5f, 0.5f}, {0, 230}, {760, 300},
                       "Out of money!\nSteer for the riches and keep out of the rubbish.", 50, kInk, false);
    sorry.wrap = true;
    form.lostOnly.push_back(&sorry.gameObject());

    // ---- the reward with the double-it offer ----
    auto& x2 = rect(e, "X2Panel", &body, {0.5f, 0.5f}, {0, -40}, {820, 360});
    result.X2Panel = &x2.gameObject();
    picture(e, "", &x2.gameObject(), {0.5f, 0.5f}, {0, 110}, {560, 110}, {0.11f, 0.09f, 0.27f, 0.1f});
    coinIcon(e, &x2.gameObject(), {0.5f, 0.5f}, {-220, 110}, 86);
    auto& reward = text(e, "rewardTxt", &x2.gameObject(), {0.5f, 0.5f}, {40, 112}, {420, 100}, "Reward :00", 58,
                        kDeepGold);
    result.rewardTxt = &reward;

    auto& collect = rect(e, "collectButton", &x2.gameObject(), {0.5f, 0.5f}, {0, -40}, {820, 200});
    button(e, "OnCollectButtonClick", &collect.gameObject(), {0.5f, 0.5f}, {0, 0}, {520, 150}, kGreen, "Collect", 70,
           result, &GameCompleteUIPanel::OnCollectButtonClick);
    result.collectButton = &collect.gameObject();

    auto& offer = rect(e, "RvButtons", &x2.gameObject(), {0.5f, 0.5f}, {0, -60}, {820, 240});
    auto& twice = button(e, "ButtonClick2X", &offer.gameObject(), {0.5f, 0.5f}, {0, 20}, {600, 150}, kViolet, "", 0,
                         result, &GameCompleteUIPanel::ButtonClick2X);
    picture(e, "", &twice.gameObject(), {0.0f, 0.5f}, {80, 0}, {84, 64}, {1, 1, 1, 0.92f}, "RoundedRect");
    picture(e, "", &twice.gameObject(), {0.0f, 0.5f}, {80, 0}, {34, 34}, kViolet, "Star");
    text(e, "", &twice.gameObject(), {0.5f, 0.5f}, {46, 2}, {440, 130}, "x2  Reward", 66, kWhite);
    auto& thanks = button(e, "OnCollectButtonClick", &offer.gameObject(), {0.5f, 0.5f}, {0, -110}, {360, 80},
                          {0.86f, 0.84f, 0.9f, 1}, "No, thanks", 40, result, &GameCompleteUIPanel::OnCollectButtonClick,
                          kInk);
    (void)thanks;
    result.RvButtons = &offer.gameObject();

    // ---- leaving ----
    auto& next = button(e, "NextButton", &body, {0.5f, 0.5f}, {0, -350}, {600, 160}, kGreen, "Next Level", 72,
                        controller, &CanvasController::NextButton);
    form.wonOnly.push_back(next.gameObject().parent());
    auto& again = button(e, "ReplayButton", &body, {0.5f, 0.5f}, {0, -120}, {600, 160}, kOrange, "Try Again", 72,
                         controller, &CanvasController::ReplayButton);
    form.lostOnly.push_back(again.gameObject().parent());

    // The bottom row: three buttons after a win, two centred after a loss, a little higher on the shorter form.
    auto& home = button(e, "HomeButtonClick", &body, {0.5f, 0.5f}, {-250, -540}, {230, 120}, kPink, "Home", 48,
                        controller, &CanvasController::HomeButtonClick);
    auto& levels = button(e, "BackButtonClick", &body, {0.5f, 0.5f}, {0, -540}, {230, 120}, kTeal, "Levels", 48,
                          controller, &CanvasController::BackButtonClick);
    form.places.push_back({home.gameObject().parent()->get<engine::RectTransform>(), {-250, -540}, {-130, -420}});
    form.places.push_back({levels.gameObject().parent()->get<engine::RectTransform>(), {0, -540}, {130, -420}});
    auto& replay = button(e, "ReplayButton", &body, {0.5f, 0.5f}, {250, -540}, {230, 120}, kOrange, "Replay", 48,
                          controller, &CanvasController::ReplayButton);
    form.wonOnly.push_back(replay.gameObject().parent());
    body.setActive(false);

    // The doubled reward bursts in gold over the panel and its dim.
    result.explosion = &screenBurst(e, "explosion", panelObject, {0, 100});

    panelObject.setActive(false);
}

} // namespace

void buildGameHud(engine::Engine& e) {
    GameObject& hud = canvas(e, "GameHud", 1);
    auto& controller = e.create("CanvasController", &hud).add<CanvasController>();
    auto& scoreUpdate = e.create("ScoreUpdate", &hud).add<ScoreUpdate>();
    scoreUpdate.cc = &controller;
    GameObject& pause = pausePanel(e, hud, controller);
    topBar(e, hud, controller, pause);
    // The pause panel is drawn over the top bar: it was made first, so move it after.
    pause.setSiblingIndex(hud.childCount() - 1);
    resultPanel(e, hud, controller, scoreUpdate);
    holdHint(e, hud);
}

} // namespace scenes
