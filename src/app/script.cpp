/*
 * Loads and plays scripts: JSON arrays in which each step is an object whose one registered key
 * picks a check and a run function. ScriptSteps::load checks the whole script first, and
 * ScriptSteps::run then plays it in order, so a badly formed last step is reported before the
 * first one acts. The steps reach the game through ScriptContext, which advances it frame by
 * frame. A ScriptStop exception ends a script early from any depth and carries the exit code.
 * addCoreSteps registers the basic steps, and other modules can add their own to the same table.
 */
#include "app/script.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "engine/engine.h"

namespace app {

using nlohmann::json;

engine::Engine& ScriptContext::engine() { return app_.engine(); }

// When the app refuses another frame, the script ends quietly with exit code 0, so steps after
// this one do not run. A count of 0 runs nothing.
void ScriptContext::runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        if (!app_.runFrame()) throw ScriptStop(0, "");
    }
}

void ScriptContext::runFor(double seconds) {
    // Game time stops while an ad is on screen; count frame time then, so a wait
    // also lets an ad run to its end.
    double waited = 0;
    // The body comes first, so even a wait of 0 runs one frame.
    do {
        const double before = engine().time().time;
        const double realBefore = engine().time().realtimeSinceStartup;
        runFrames(1);
        const double gained = engine().time().time - before;
        // A frame that moved game time counts by that gain, and one that did not counts by real
        // time. The small tolerance in the loop's test keeps rounding in the sum from costing an
        // extra frame.
        waited += gained > 0 ? gained : engine().time().realtimeSinceStartup - realBefore;
    } while (waited + 1e-9 < seconds);
}

// Returns null for an unknown key. The pointer leads into the table itself, so it is good only
// while that entry stays there.
const ScriptStep* ScriptSteps::find(const std::string& key) const {
    auto it = steps_.find(key);
    return it == steps_.end() ? nullptr : &it->second;
}

// Finds the single registered key of a step. Unregistered keys beside it are skipped as
// parameters: {"hold": true, "x": 0.5} is a "hold" step. A parameter's name must therefore not be
// registered as a step of its own. The error is written on failure and not cleared on success, so
// callers pass in an empty string.
std::string ScriptSteps::kindOf(const json& step, std::string& error) const {
    if (!step.is_object() || step.empty()) {
        error = "a step must be an object with one key, like {\"wait\": 1}";
        return {};
    }
    std::string kind;
    for (auto it = step.begin(); it != step.end(); ++it) {
        if (!steps_.count(it.key())) continue;
        if (!kind.empty()) {
            error = "a step holds one of \"" + kind + "\" and \"" + it.key() + "\", not both";
            return {};
        }
        kind = it.key();
    }
    // An empty object was turned away above, so there is a first key to name.
    if (kind.empty()) error = "unknown step \"" + step.begin().key() + "\"";
    return kind;
}

// Returns an empty string on success, otherwise a message that names the file and, for a bad step,
// its index counted from 0. An empty array passes.
std::string ScriptSteps::load(const std::string& path, json& out) const {
    std::ifstream in(path);
    if (!in) return "script \"" + path + "\" cannot be read";
    try {
        out = json::parse(in);
    } catch (const json::exception& e) {
        return "script \"" + path + "\" is not JSON: " + e.what();
    }
    if (!out.is_array()) return "script \"" + path + "\" must be a JSON array of steps";
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::string error;
        const std::string kind = kindOf(out[i], error);
        // Looks the kind up only when kindOf found one, since at() throws on an unknown key. The
        // check can then rely on the step's own key being present.
        if (error.empty()) error = steps_.at(kind).check(out[i]);
        if (!error.empty()) return "script \"" + path + "\", step " + std::to_string(i) + ": " + error;
    }
    return {};
}

// Expects a script that load has accepted: the error from kindOf is not looked at, and at() would
// throw on an unknown kind. Returns 0 when the steps run to the end, otherwise the code of the
// ScriptStop, whose message is printed only if the code is not 0.
int ScriptSteps::run(const json& script, ScriptContext& ctx) const {
    try {
        for (const json& step : script) {
            std::string error;
            const std::string kind = kindOf(step, error);
            steps_.at(kind).run(step, ctx);
        }
    } catch (const ScriptStop& stop) {
        if (stop.exitCode != 0 && *stop.what()) std::cerr << "fortune-stride: " << stop.what() << "\n";
        return stop.exitCode;
    }
    return 0;
}

// Reads either a local date and time or a signed shift. The result is cleared first, but a refused
// text can leave it partly filled, so use it only after true.
bool parseClockChange(const std::string& text, ClockChange& out) {
    out = {};
    // The length test comes first and keeps the two index reads inside the text. A short shift
    // such as "+12m" falls through to the code below.
    if (text.size() >= 19 && text[4] == '-' && text[10] == 'T') {
        // Catches a character after the seconds: "2027-03-07T10:00:00Z" makes sscanf return 7
        // instead of 6 and is refused.
        char extra = 0;
        const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &out.year, &out.month, &out.day,
                                  &out.hour, &out.minute, &out.second, &extra);
        out.absolute = true;
        return n == 6 && out.month >= 1 && out.month <= 12 && out.day >= 1 && out.day <= 31 && out.hour >= 0 &&
               out.hour <= 23 && out.minute >= 0 && out.minute <= 59 && out.second >= 0 && out.second <= 60;
    }
    if (text.size() < 2) return false;
    std::size_t pos = 0;
    long long sign = 1;
    if (text[0] == '+' || text[0] == '-') {
        sign = text[0] == '-' ? -1 : 1;
        pos = 1;
    }
    // Takes what lies between the optional sign and the unit letter. For "+12m" that is "12",
    // giving 12 * 60 = 720 seconds; for "-5" it is empty, and the text is refused.
    const std::string digits = text.substr(pos, text.size() - pos - 1);
    // Nine digits at most keep stoll in range, and even 999999999 days in seconds fit a 64-bit
    // number.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
    const long long amount = std::stoll(digits);
    long long unit = 0;
    switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    default: return false;
    }
    out.seconds = sign * amount * unit;
    return true;
}

namespace {

// Like the checks themselves, returns an empty string when the value is fine and the message
// otherwise.
std::string expectBool(const json& v, const char* what) {
    return v.is_boolean() ? "" : std::string(what) + " takes true or false";
}

std::string expectFraction(const json& v, const char* what) {
    // The type is tested first because reading a JSON string as a double would throw.
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
        return std::string(what) + " takes a fraction of the screen width, 0 to 1";
    return "";
}

glm::vec2 pointerAt(engine::Engine& e, double fractionX) {
    const auto& in = e.input();
    return {static_cast<float>(fractionX * in.screenWidth()), in.screenHeight() * 0.5f};
}

// Where a click on an object lands: the first system that knows its place on
// screen (a rect, a projected world position), else the centre of the screen.
glm::vec2 screenPointOf(engine::Engine& e, engine::GameObject& o) {
    for (const auto& s : e.systems()) {
        if (auto p = s->screenPointOf(o)) return *p;
    }
    return {e.input().screenWidth() * 0.5f, e.input().screenHeight() * 0.5f};
}

// What a click names: an object, or a path "Parent/Child/..." in which each
// name is the first active object of that name anywhere below the one before.
engine::GameObject* clickTarget(engine::Engine& e, const std::string& path) {
    // Without a slash this is npos: the substr below then takes the whole path and the loop is
    // skipped. The test for empty names also relies on it, as front() and back() need a text that
    // is not empty.
    std::size_t end = path.find('/');
    // An empty name in a path names nothing (unnamed objects cannot be addressed).
    if (end != std::string::npos && (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos))
        return nullptr;
    engine::GameObject* found = e.findActive(path.substr(0, end));
    while (found && end != std::string::npos) {
        const std::size_t begin = end + 1;
        end = path.find('/', begin);
        // For "A/B" the search starts at 2 and finds no further slash, so the name is "B" and the
        // loop ends after this round.
        const std::string name = path.substr(begin, end == std::string::npos ? end : end - begin);
        engine::GameObject* below = nullptr;
        // Walks the children and not the object itself, so "A/A" needs a second A below the first.
        // The callback cannot end a walk early, hence its own test that nothing was found yet.
        for (std::size_t i = 0; i < found->childCount() && !below; ++i) {
            found->child(i)->walk([&](engine::GameObject& o) {
                if (!below && o.activeInHierarchy() && !o.destroying() && o.name() == name) below = &o;
            });
        }
        found = below;
    }
    return found;
}

} // namespace

// Each step is a pair: a check that load calls with the whole step, and a function that run calls
// later. Checks touch nothing in the game.
void addCoreSteps(App& app) {
    ScriptSteps& s = app.scriptSteps();

    s.add("scene", {[](const json& st) {
                        return st["scene"].is_string() ? "" : "\"scene\" takes a scene name";
                    },
                    [](const json& st, ScriptContext& ctx) {
                        const std::string name = st["scene"];
                        if (!ctx.engine().hasScene(name)) ctx.stop(3, "scene \"" + name + "\" is not in this build");
                        ctx.engine().loadScene(name);
                        // The switch happens at the end of a frame (later while an ad is up).
                        do {
                            // Runs at least one frame even if the named scene is already active,
                            // so a reload gets a frame too.
                            ctx.runFrames(1);
                        } while (ctx.engine().activeScene() != name);
                    }});

    s.add("hold", {[](const json& st) {
                       std::string e = expectBool(st["hold"], "\"hold\"");
                       if (e.empty() && st["hold"].get<bool>()) {
                           // Must come before reading "x", because indexing a const JSON object
                           // with a missing key is undefined.
                           if (!st.contains("x")) return std::string("\"hold\": true needs \"x\"");
                           e = expectFraction(st["x"], "\"x\"");
                       }
                       return e;
                   },
                   [](const json& st, ScriptContext& ctx) {
                       auto& in = ctx.engine().input();
                       if (st["hold"].get<bool>()) {
                           // No frame runs here. The press is seen by the frames of later steps,
                           // so a script follows it with something like a "wait".
                           in.setPointer(true, pointerAt(ctx.engine(), st["x"].get<double>()));
                       } else {
                           // Lets go at the pointer's present place, so a release does not also
                           // move it.
                           in.setPointer(false, in.mousePosition());
                       }
                   }});

    s.add("move", {[](const json& st) { return expectFraction(st["move"], "\"move\""); },
                   [](const json& st, ScriptContext& ctx) {
                       ctx.engine().input().movePointer(pointerAt(ctx.engine(), st["move"].get<double>()));
                   }});

    // A wait of 0 still runs one frame through runFor, while "frames": 0 runs none.
    s.add("wait", {[](const json& st) {
                       return st["wait"].is_number() && st["wait"].get<double>() >= 0
                                  ? ""
                                  : "\"wait\" takes seconds of game time, 0 or more";
                   },
                   [](const json& st, ScriptContext& ctx) { ctx.runFor(st["wait"].get<double>()); }});

    s.add("frames", {[](const json& st) {
                         return st["frames"].is_number_integer() && st["frames"].get<long long>() >= 0
                                    ? ""
                                    : "\"frames\" takes a whole number of frames, 0 or more";
                     },
                     [](const json& st, ScriptContext& ctx) { ctx.runFrames(st["frames"].get<int>()); }});

    s.add("click", {[](const json& st) { return st["click"].is_string() ? "" : "\"click\" takes an object name"; },
                    [](const json& st, ScriptContext& ctx) {
                        engine::Engine& e = ctx.engine();
                        const std::string name = st["click"];
                        engine::GameObject* target = clickTarget(e, name);
                        // The lines below use the target without a null check and so rely on stop
                        // not returning.
                        if (!target) ctx.stop(3, "click: no active object is named \"" + name + "\"");
                        // Worked out once, so press and release land on the same spot even if the
                        // object moves in between.
                        const glm::vec2 at = screenPointOf(e, *target);
                        for (const auto& sys : e.systems()) {
                            if (auto cover = sys->coverAt(at))
                                ctx.stop(3, "click: \"" + name + "\" is covered by " + *cover);
                        }
                        // Press and release each get a frame of their own, so the game sees the
                        // button down before it comes up.
                        e.input().setPointer(true, at);
                        ctx.runFrames(1);
                        e.input().setPointer(false, at);
                        ctx.runFrames(1);
                    }});

    s.add("key", {[](const json& st) { return st["key"].is_string() ? "" : "\"key\" takes a key name"; },
                  [](const json& st, ScriptContext& ctx) {
                      const std::string key = st["key"];
                      ctx.engine().input().keyDown(key);
                      ctx.runFrames(1);
                      // The release waits for the next step's first frame, as none is run here.
                      ctx.engine().input().keyUp(key);
                  }});

    s.add("clock", {[](const json& st) {
                        ClockChange c;
                        if (!st["clock"].is_string() || !parseClockChange(st["clock"], c))
                            return "\"clock\" takes a shift like \"+12m\" (s, m, h, d) or a local time like "
                                   "\"2027-03-07T10:00:00\"";
                        return "";
                    },
                    [](const json& st, ScriptContext& ctx) {
                        ClockChange c;
                        // The result is not tested because the check has already accepted the same
                        // text.
                        parseClockChange(st["clock"], c);
                        auto& clock = ctx.app().clock();
                        if (c.absolute) {
                            clock.set(platform::fromLocal({c.year, c.month, c.day, c.hour, c.minute, c.second, 0}));
                        } else {
                            clock.shift(std::chrono::seconds(c.seconds));
                        }
                    }});

    s.add("dump", {[](const json&) { return std::string(); },
                   [](const json& st, ScriptContext& ctx) {
                       // The value is passed on unchecked to the app's dump. Without an indent
                       // argument the JSON prints on a single line, and the flush lets a reading
                       // program get it at once.
                       std::cout << ctx.app().dump(st["dump"]).dump() << "\n";
                       std::cout.flush();
                   }});
}

} // namespace app
