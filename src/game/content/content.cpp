#include "game/content/content.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace content {

namespace fs = std::filesystem;

const Part* TrackItems::richLook(const std::string& name) const {
    for (const Part& p : richLooks) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

namespace {

AssetValue readFile(const fs::path& dir, const char* name) {
    const fs::path path = dir / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path.string(), "", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return AssetValue::parse(path.string(), text.str());
}

// ---- the palette and colours ----

Color colourArray(const AssetValue& v) {
    const std::size_t n = v.size();
    if (n != 3 && n != 4) v.fail("expected a colour name or [r, g, b] or [r, g, b, a]");
    Color c{v.at(0).number(), v.at(1).number(), v.at(2).number(), n == 4 ? v.at(3).number() : 1.0f};
    for (float x : {c.r, c.g, c.b, c.a}) {
        if (x < 0.0f || x > 1.0f) v.fail("colour channels run from 0 to 1");
    }
    return c;
}

Palette readPalette(const AssetValue& file) {
    file.only({"colours"});
    const AssetValue colours = file["colours"];
    Palette p;
    for (const std::string& name : colours.keys()) p.colours[name] = colourArray(colours[name.c_str()]);
    return p;
}

/// What the files after the palette are read with.
struct Reader {
    const Palette& palette;

    Color colour(const AssetValue& v) const {
        if (!v.isString()) return colourArray(v);
        const std::string name = v.string();
        const auto it = palette.colours.find(name);
        if (it == palette.colours.end()) v.fail("unknown colour \"" + name + "\" (not in palette.json)");
        return it->second;
    }
    Color colour(const AssetValue& v, const char* key, const char* fallback) const {
        if (auto m = v.find(key)) return colour(*m);
        const auto it = palette.colours.find(fallback);
        if (it == palette.colours.end()) v.fail(std::string("no \"") + key + "\" and no palette colour \"" + fallback + "\"");
        return it->second;
    }
};

float numberOr(const AssetValue& v, const char* key, float fallback) {
    if (auto m = v.find(key)) return m->number();
    return fallback;
}

glm::vec3 vec3Or(const AssetValue& v, const char* key, glm::vec3 fallback) {
    if (auto m = v.find(key)) return m->vec3();
    return fallback;
}

// ---- the patch kinds ----

GroundLook readGround(const Reader& r, const AssetValue& v) {
    v.only({"road", "curb", "trim", "lawn", "dash"});
    return {.road = r.colour(v["road"]),
            .curb = r.colour(v["curb"]),
            .trim = r.colour(v["trim"]),
            .lawn = r.colour(v, "lawn", "lawn"),
            .dash = r.colour(v, "dash", "lane-dash")};
}

LayoutEntry readEntry(const AssetValue& v) {
    static constexpr const char* kKinds = "slalom, run, mover, thief, prop or finish";
    const std::vector<std::string> keys = v.keys();
    if (keys.size() != 1) v.fail(std::string("expected one member naming what it is: ") + kKinds);
    const std::string& kind = keys[0];
    const AssetValue x = v[kind.c_str()];
    LayoutEntry e{};
    if (kind == "slalom") {
        x.only({"from", "to", "pitch", "side", "sway", "swayLength"});
        const Slalom d;
        e.kind = LayoutEntry::Kind::Slalom;
        e.slalom = {.from = numberOr(x, "from", d.from),
                    .to = numberOr(x, "to", d.to),
                    .pitch = numberOr(x, "pitch", d.pitch),
                    .side = numberOr(x, "side", d.side),
                    .sway = numberOr(x, "sway", d.sway),
                    .swayLength = numberOr(x, "swayLength", d.swayLength)};
        if (e.slalom.pitch <= 0.0f) x["pitch"].fail("must be above 0");
        if (e.slalom.swayLength <= 0.0f) x["swayLength"].fail("must be above 0");
    } else if (kind == "run") {
        x.only({"z", "count", "pitch", "x"});
        const ItemRun d;
        e.kind = LayoutEntry::Kind::Run;
        e.run = {.z = x["z"].number(), .pitch = numberOr(x, "pitch", d.pitch), .x = numberOr(x, "x", d.x),
                 .count = x.find("count") ? x["count"].integer() : d.count};
        if (e.run.count < 1) x["count"].fail("must be at least 1");
    } else if (kind == "mover") {
        x.only({"from", "to", "speed", "riches"});
        e.kind = LayoutEntry::Kind::Mover;
        e.mover = {.from = x["from"].vec3(), .to = x["to"].vec3(), .speed = x["speed"].number(),
                   .riches = x["riches"].string()};
    } else if (kind == "thief") {
        x.only({"from", "to", "speed"});
        e.kind = LayoutEntry::Kind::Thief;
        e.thief = {.from = x["from"].vec3(), .to = x["to"].vec3(), .speed = x["speed"].number()};
    } else if (kind == "prop") {
        x.only({"look", "at"});
        e.kind = LayoutEntry::Kind::Prop;
        e.prop = {.prop = x["look"].string(), .at = vec3Or(x, "at", glm::vec3(0.0f))};
    } else if (kind == "finish") {
        x.only({"look"});
        e.kind = LayoutEntry::Kind::Finish;
        e.finish = {.prop = x["look"].string()};
    } else {
        v.fail("unknown layout entry \"" + kind + "\" (expected " + kKinds + ")");
    }
    return e;
}

PatchKind readPatch(const Reader& r, const AssetValue& v, const char* name) {
    v.only({"name", "ground", "firstRiches", "layout"});
    PatchKind p;
    p.name = v.find("name") ? v["name"].string() : name;
    p.ground = readGround(r, v["ground"]);
    if (auto first = v.find("firstRiches")) {
        p.firstRiches = first->integer();
        if (p.firstRiches < 0) first->fail("must be 0 or more");
    }
    const AssetValue layout = v["layout"];
    for (std::size_t i = 0; i < layout.size(); ++i) p.layout.push_back(readEntry(layout.at(i)));
    return p;
}

/// The names a patch refers to must exist, and each patch holds only what it may.
void checkPatch(const Content& c, const PatchKind& p, const AssetValue& v, bool itemsAllowed, bool finishAllowed) {
    const AssetValue layout = v["layout"];
    int finishes = 0;
    for (std::size_t i = 0; i < p.layout.size(); ++i) {
        const LayoutEntry& e = p.layout[i];
        const AssetValue at = layout.at(i);
        const bool item = e.kind != LayoutEntry::Kind::Prop && e.kind != LayoutEntry::Kind::Finish;
        if (item && !itemsAllowed) at.fail("only props stand here");
        if (e.kind == LayoutEntry::Kind::Mover && !c.items.richLook(e.mover.riches)) {
            at["mover"]["riches"].fail("unknown rich look \"" + e.mover.riches + "\" (not in items.json)");
        }
        if (e.kind == LayoutEntry::Kind::Prop && !c.props.contains(e.prop.prop)) {
            at["prop"]["look"].fail("unknown prop \"" + e.prop.prop + "\" (not in props.json)");
        }
        if (e.kind == LayoutEntry::Kind::Finish) {
            if (!finishAllowed) at.fail("only the end patch has the finish");
            const auto prop = c.props.find(e.finish.prop);
            if (prop == c.props.end()) at["finish"]["look"].fail("unknown prop \"" + e.finish.prop + "\" (not in props.json)");
            bool gate = false;
            for (const Part& part : prop->second) gate = gate || part.name == "FinishGate";
            if (!gate) at["finish"]["look"].fail("the finish look needs a part named \"FinishGate\"");
            ++finishes;
        }
    }
    if (finishAllowed && finishes != 1) layout.fail("the end patch needs exactly one finish");
}

void readPatches(Content& c, const Reader& r, const AssetValue& file) {
    file.only({"kinds", "start", "end"});
    const AssetValue kinds = file["kinds"];
    if (kinds.size() == 0) kinds.fail("needs at least one patch kind");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        c.patches.push_back(readPatch(r, kinds.at(i), ""));
        if (c.patches.back().name.empty()) kinds.at(i)["name"].fail("needs a name");
        checkPatch(c, c.patches.back(), kinds.at(i), true, false);
    }
    c.end = readPatch(r, file["end"], "end");
    checkPatch(c, c.end, file["end"], true, true);
    c.start = readPatch(r, file["start"], "start");
    checkPatch(c, c.start, file["start"], false, false);
}

// The looks are still drawn by the Game scene; the names the patches may use.
void readItemsAndProps(Content& c, const Reader&, const fs::path&) {
    for (const char* n : {"GoldBars", "MoneyBag", "CashStack", "Diamond", "GoldCoins"}) c.items.richLooks.push_back({.name = n});
    c.items.richesCycle = {"GoldCoins", "CashStack", "GoldBars", "MoneyBag", "Diamond", "CashStack"};
    for (const char* n : {"tree", "lamp", "shop-red", "shop-blue", "shop-green", "gold-statue", "red-carpet",
                          "winners-spot", "start-line"}) {
        c.props[n] = {};
    }
    c.props["finish-gate"] = {Part{.name = "FinishGate"}};
}

std::mutex g_shippedMutex;
std::unique_ptr<const Content> g_shipped;

} // namespace

Content load(const fs::path& dir) {
    Content c;
    c.palette = readPalette(readFile(dir, "palette.json"));
    const Reader r{c.palette};
    readItemsAndProps(c, r, dir);
    readPatches(c, r, readFile(dir, "patches.json"));
    return c;
}

fs::path findAssets(const std::optional<std::string>& given) {
    if (given) return *given;
    if (const char* env = std::getenv("FS_ASSETS_DIR"); env && *env) return env;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = program.parent_path().parent_path() / "share" / "fortune-stride" / "assets";
        if (fs::is_directory(installed, ec)) return installed;
    }
    return FS_SOURCE_ASSETS_DIR;
}

void useAssets(const fs::path& dir) {
    auto loaded = std::make_unique<const Content>(load(dir));
    const std::lock_guard lock(g_shippedMutex);
    g_shipped = std::move(loaded);
}

const Content& shipped() {
    const std::lock_guard lock(g_shippedMutex);
    if (!g_shipped) g_shipped = std::make_unique<const Content>(load(findAssets(std::nullopt)));
    return *g_shipped;
}

} // namespace content
