#include "app/app.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "platform/log.h"

namespace app {

namespace {
// SIGTERM and SIGINT end the run at the next frame boundary, as closing the
// window does (exit code 0). A frame that does not get there within a second (a
// stuck load) is cut short with 128 + the signal's number: the profile commits
// every write at once, so nothing is lost.
volatile std::sig_atomic_t g_signal = 0;
void onAlarm(int) { _exit(128 + g_signal); }
void onSignal(int sig) {
    if (g_signal == 0) {
        g_signal = sig;
        std::signal(SIGALRM, onAlarm);
        alarm(1);
    }
}

/// A dumped number to five decimals, so a dump reads the same whatever the last bits of a float.
double roundForDump(float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; }

// A rotation as Euler degrees [x, y, z] to a thousandth, z in 0..360 (a turned wheel reads as its resting angle).
nlohmann::ordered_json eulerDegrees(const glm::quat& q) {
    const glm::dvec3 d = glm::degrees(glm::dvec3(glm::eulerAngles(q)));
    auto round = [](double v) { return std::round(v * 1e3) / 1e3 + 0.0; };
    double z = std::fmod(round(d.z), 360.0);
    if (z < 0) z += 360.0;
    return {round(d.x), round(d.y), z + 0.0};
}
} // namespace

App::App(Options options)
    : options_(std::move(options)), clock_(std::make_shared<platform::AdjustableClock>()),
      engine_(std::make_unique<engine::Engine>()) {
    engine_->setClock(clock_);
    engine_->input().setScreenSize(options_.windowWidth, options_.windowHeight);
}

App::~App() {
    for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it) (*it)();
    engine_.reset();
}

void App::fail(int code, const std::string& message) {
    if (failCode_ != 0) return;
    failCode_ = code;
    failMessage_ = message;
}

void App::addDumpSection(const std::string& key, std::function<nlohmann::json()> make) {
    for (auto& [k, f] : dumpSections_) {
        if (k == key) {
            f = std::move(make);
            return;
        }
    }
    dumpSections_.emplace_back(key, std::move(make));
}

nlohmann::ordered_json App::dump(const nlohmann::json& label) {
    for (const auto& s : engine_->systems()) s->settle();
    nlohmann::ordered_json out;
    out["label"] = label;
    out["scene"] = engine_->activeScene();
    out["time"] = std::round(engine_->time().time * 1e5) / 1e5;
    out["run"] = runStateJson();
    out["prefs"] = nlohmann::json::object();
    // Sections of the modules come before the objects, in the order they were added.
    for (auto& [key, make] : dumpSections_) {
        if (key == "objects") continue;
        out[key] = make();
    }
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    engine_->forEachActive([&](engine::GameObject& o) {
        if (o.name().empty()) return;
        nlohmann::ordered_json entry;
        const glm::vec3 p = o.transform().position();
        entry["pos"] = {roundForDump(p.x), roundForDump(p.y), roundForDump(p.z)};
        if (const glm::quat q = o.transform().rotation(); std::abs(q.x) + std::abs(q.y) + std::abs(q.z) > 1e-6f)
            entry["rot"] = eulerDegrees(q);
        engine::Component::Description d;
        for (const auto& c : o.components()) {
            if (c->isActiveAndEnabled()) c->describe(d);
        }
        if (d.text) entry["text"] = *d.text;
        if (d.fill) entry["fill"] = roundForDump(*d.fill);
        auto it = objects.find(o.name());
        if (it == objects.end()) {
            objects[o.name()] = std::move(entry);
        } else if (it->is_array()) {
            it->push_back(std::move(entry));
        } else {
            nlohmann::ordered_json list = nlohmann::ordered_json::array({*it, entry});
            *it = std::move(list);
        }
    });
    out["objects"] = std::move(objects);
    return out;
}

bool App::runFrame() {
    if (g_signal) return false;
    if (!driver_->beginFrame(*engine_)) return false;
    engine_->frame(driver_->frameTime());
    driver_->endFrame(*engine_);
    return true;
}

int App::start() {
    platform::log::setVerbose(options_.verbose);
    if (options_.seed) {
        engine_->random().seed(*options_.seed);
    } else {
        engine_->random().seed(std::random_device{}());
    }
    addCoreSteps(*this);
    if (options_.headless) setFrameDriver(std::make_unique<HeadlessDriver>(options_.windowWidth, options_.windowHeight));
    installModules(*this);
    if (failed()) {
        std::fprintf(stderr, "fortune-stride: %s\n", failMessage_.c_str());
        return failCode_;
    }
    if (!driver_) {
        std::fprintf(stderr, "fortune-stride: this build cannot open a window; run with --headless\n");
        return 1;
    }
    return 0;
}

int App::run() {
    nlohmann::json script;
    if (int code = start(); code != 0) return code;
    if (options_.script) {
        // Checked before the first scene, so a bad script never half-runs.
        const std::string error = steps_.load(*options_.script, script);
        if (!error.empty()) {
            std::fprintf(stderr, "fortune-stride: %s\n", error.c_str());
            return 2;
        }
        driver_->setScripted(true);
    }

    g_signal = 0;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    engine_->loadSceneNow(scenes::kFirstScene);
    if (!runFrame()) return 0;

    if (options_.script) {
        ScriptContext ctx(*this);
        const int code = steps_.run(script, ctx);
        std::cout.flush();
        return code;
    }
    while (runFrame()) {
    }
    return 0;
}

nlohmann::ordered_json runStateJson() {
    nlohmann::ordered_json r;
    r["currentReward"] = GameManager::currentReward;
    r["isControllerOn"] = GameManager::isControllerOn;
    r["CurrentMoney"] = GameManager::CurrentMoney;
    r["JsonData"] = GameManager::JsonData ? nlohmann::json("loaded") : nlohmann::json(nullptr);
    r["isGameOver"] = GameManager::isGameOver;
    r["probablity"] = GameManager::probablity;
    r["amountPerItem"] = GameManager::amountPerItem;
    r["welthStatus"] = static_cast<int>(GameManager::welthStatus);
    r["OnGameOver"] = GameManager::OnGameOver.size();
    r["OnGameWin"] = GameManager::OnGameWin.size();
    r["WinningThreshHold"] = GameManager::WinningThreshHold;
    return r;
}

} // namespace app
