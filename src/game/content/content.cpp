/*
 * Reads the five asset files of a directory into one Content, or throws an AssetError at the first
 * fault. load sets the order: the palette comes first because the Reader looks colour names up in
 * it, and the patches come last because checkPatch looks for their rich looks and props among
 * those already read. The readers fill plain structs, taking defaults for what a file leaves out
 * and refusing misspelt members and values out of range. useAssets and shipped share one finished
 * Content behind a mutex.
 */
#include "game/content/content.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

namespace content {

namespace fs = std::filesystem;

// Gives the first look of that name, or null. The pointer leads into richLooks, so it is good only
// while that vector stays unchanged. Null is how the checks below recognise an unknown name.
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
    // The member is left empty because the whole file is at fault; the error then reads as path
    // and reason.
    if (!in) throw AssetError(path.string(), "", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return AssetValue::parse(path.string(), text.str());
}

// ---- the palette and colours ----

Color colourArray(const AssetValue& v) {
    // Anything but an array counts as length 0, so it gets the message below, which lists the
    // accepted forms, instead of size()'s plain "expected an array".
    const std::size_t n = v.isArray() ? v.size() : 0;
    if (n != 3 && n != 4) v.fail("expected a colour name or [r, g, b] or [r, g, b, a]");
    // Three channels mean an opaque colour: [1, 0, 0] is read as 1, 0, 0 with alpha 1.
    Color c{v.at(0).number(), v.at(1).number(), v.at(2).number(), n == 4 ? v.at(3).number() : 1.0f};
    for (float x : {c.r, c.g, c.b, c.a}) {
        if (x < 0.0f || x > 1.0f) v.fail("colour channels run from 0 to 1");
    }
    return c;
}

// Palette entries must be written as channels: colourArray takes no names, so one entry cannot
// refer to another.
Palette readPalette(const AssetValue& file) {
    file.only({"colours"});
    const AssetValue colours = file["colours"];
    Palette p;
    for (const std::string& name : colours.keys())
        p.colours[name] = colourArray(colours[name.c_str()]);
    // Checked at load, so a missing colour is reported with the file's name rather than met later
    // while drawing.
    for (const char* name : kColoursTheCodeUses) {
        if (!p.colours.contains(name))
            colours.fail(std::string("missing member \"") + name + "\" (the interface draws with it)");
    }
    return p;
}

/// What the files after the palette are read with.
struct Reader {
    // Borrowed, not copied: the Palette must outlive the Reader. load keeps both in the same scope
    // and fills the palette before making the Reader.
    const Palette& palette;

    // A string is looked up in the palette and anything else is taken as channels, so "gold" and
    // [1, 0.8, 0] can stand in the same place.
    Color colour(const AssetValue& v) const {
        if (!v.isString()) return colourArray(v);
        const std::string name = v.string();
        const auto it = palette.colours.find(name);
        if (it == palette.colours.end()) v.fail("unknown colour \"" + name + "\" (not in palette.json)");
        return it->second;
    }
    // For a member that may be left out: `fallback` is a palette name, looked up only when `key`
    // is absent. A palette without that name is therefore an error just for files that lean on it.
    Color colour(const AssetValue& v, const char* key, const char* fallback) const {
        if (auto m = v.find(key)) return colour(*m);
        const auto it = palette.colours.find(fallback);
        if (it == palette.colours.end())
            v.fail(std::string("no \"") + key + "\" and no palette colour \"" + fallback + "\"");
        return it->second;
    }
};

// The fallback stands for an absent member alone; one that is there with the wrong type still
// fails.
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
    // Road, curb and trim must be given. A patch without "lawn" or "dash" takes the palette's
    // "lawn" or "lane-dash".
    v.only({"road", "curb", "trim", "lawn", "dash"});
    return {.road = r.colour(v["road"]),
            .curb = r.colour(v["curb"]),
            .trim = r.colour(v["trim"]),
            .lawn = r.colour(v, "lawn", "lawn"),
            .dash = r.colour(v, "dash", "lane-dash")};
}

/// More items than this in one row is a slip of the pen (a pitch a hundred times too small), not a level.
constexpr int kMostItemsInARow = 1000;

// Takes the whole layout entry, since "pile" and "pileGap" are members beside the entry's own.
// With neither given the result is Pile's default, one pickup.
Pile readPile(const AssetValue& x) {
    Pile p;
    if (auto count = x.find("pile")) {
        p.count = count->integer();
        if (p.count < 1 || p.count > kMostItemsInARow) {
            count->fail("must be 1 to " + std::to_string(kMostItemsInARow));
        }
    }
    p.gap = numberOr(x, "pileGap", p.gap);
    // The default gap is above 0, so this is reached only with a "pileGap" in the file, and the
    // lookup for the message finds it. The range checks in readEntry lean on their defaults in the
    // same way.
    if (p.gap <= 0.0f) x["pileGap"].fail("must be above 0");
    return p;
}

// An entry is an object with a single member whose name is the kind and whose value holds the
// settings, as in {"run": {"z": 3, "count": 5}}. The matching branch sets `kind` and the struct
// that goes with it; the other structs keep their defaults.
LayoutEntry readEntry(const AssetValue& v) {
    static constexpr const char* kKinds = "slalom, run, mover, thief, prop or finish";
    const std::vector<std::string> keys = v.keys();
    if (keys.size() != 1) v.fail(std::string("expected one member naming what it is: ") + kKinds);
    const std::string& kind = keys[0];
    const AssetValue x = v[kind.c_str()];
    LayoutEntry e{};
    if (kind == "slalom") {
        x.only({"from", "to", "pitch", "side", "sway", "swayLength", "pile", "pileGap"});
        // A default Slalom supplies the fallbacks, so the defaults are written once, in the
        // struct.
        const Slalom d;
        e.kind = LayoutEntry::Kind::Slalom;
        e.slalom = {.from = numberOr(x, "from", d.from),
                    .to = numberOr(x, "to", d.to),
                    .pitch = numberOr(x, "pitch", d.pitch),
                    .side = numberOr(x, "side", d.side),
                    .sway = numberOr(x, "sway", d.sway),
                    .swayLength = numberOr(x, "swayLength", d.swayLength),
                    .pile = readPile(x)};
        // Must come before the division below, which needs a pitch above 0.
        if (e.slalom.pitch <= 0.0f) x["pitch"].fail("must be above 0");
        if (e.slalom.swayLength <= 0.0f) x["swayLength"].fail("must be above 0");
        // Length over pitch estimates the number of rows. The defaults give (14.6 - 0.4) / 0.3,
        // about 47; a pitch of 0.003 would give about 4733 and is refused. Piles are not counted
        // in.
        if ((e.slalom.to - e.slalom.from) / e.slalom.pitch > kMostItemsInARow) {
            x.fail("more than " + std::to_string(kMostItemsInARow) + " items in one slalom");
        }
    } else if (kind == "run") {
        x.only({"z", "count", "pitch", "x", "pile", "pileGap"});
        const ItemRun d;
        e.kind = LayoutEntry::Kind::Run;
        e.run = {.z = x["z"].number(),
                 .pitch = numberOr(x, "pitch", d.pitch),
                 .x = numberOr(x, "x", d.x),
                 .count = x.find("count") ? x["count"].integer() : d.count,
                 .pile = readPile(x)};
        // An absent count is 1 and passes, so "count" exists whenever this fails.
        if (e.run.count < 1 || e.run.count > kMostItemsInARow) {
            x["count"].fail("must be 1 to " + std::to_string(kMostItemsInARow));
        }
    } else if (kind == "mover") {
        x.only({"from", "to", "speed", "riches"});
        e.kind = LayoutEntry::Kind::Mover;
        e.mover = {.from = x["from"].vec3(),
                   .to = x["to"].vec3(),
                   .speed = x["speed"].number(),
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

// `name` is what the patch is called when the file gives it no name. The end and start patches
// pass their own; the kinds pass an empty one, which readPatches then refuses.
PatchKind readPatch(const Reader& r, const AssetValue& v, const char* name) {
    v.only({"name", "ground", "firstRiches", "layout"});
    PatchKind p;
    p.name = v.find("name") ? v["name"].string() : name;
    p.ground = readGround(r, v["ground"]);
    if (auto first = v.find("firstRiches")) {
        p.firstRiches = first->integer();
        // The number is a starting place in the riches cycle, so it cannot be negative; no upper
        // limit is set here.
        if (p.firstRiches < 0) first->fail("must be 0 or more");
    }
    const AssetValue layout = v["layout"];
    for (std::size_t i = 0; i < layout.size(); ++i)
        p.layout.push_back(readEntry(layout.at(i)));
    return p;
}

/// The names a patch refers to must exist, and each patch holds only what it may.
void checkPatch(const Content& c, const PatchKind& p, const AssetValue& v, bool itemsAllowed,
                bool finishAllowed) {
    // The JSON is walked again beside the finished layout: p.layout has one entry for each array
    // element, in the same order, so index i means the same entry in both and an error can name
    // it.
    const AssetValue layout = v["layout"];
    int finishes = 0;
    for (std::size_t i = 0; i < p.layout.size(); ++i) {
        const LayoutEntry& e = p.layout[i];
        const AssetValue at = layout.at(i);
        // Slaloms, runs, movers and thieves count as items; the start patch may hold none of them.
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
            if (prop == c.props.end())
                at["finish"]["look"].fail("unknown prop \"" + e.finish.prop + "\" (not in props.json)");
            // Looks at the top parts of the prop only: a "FinishGate" nested under another part
            // does not count.
            bool gate = false;
            for (const Part& part : prop->second)
                gate = gate || part.name == "FinishGate";
            if (!gate) at["finish"]["look"].fail("the finish look needs a part named \"FinishGate\"");
            ++finishes;
        }
    }
    // Catches both none and several; the other patches have already failed at their first finish
    // entry.
    if (finishAllowed && finishes != 1) layout.fail("the end patch needs exactly one finish");
}

// Needs c.items and c.props filled beforehand, because checkPatch searches both for the names a
// layout uses.
void readPatches(Content& c, const Reader& r, const AssetValue& file) {
    file.only({"kinds", "start", "end"});
    const AssetValue kinds = file["kinds"];
    if (kinds.size() == 0) kinds.fail("needs at least one patch kind");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        c.patches.push_back(readPatch(r, kinds.at(i), ""));
        // A kind with no "name" at all fails in the lookup as a missing member; one with an empty
        // name gets this message.
        if (c.patches.back().name.empty()) kinds.at(i)["name"].fail("needs a name");
        checkPatch(c, c.patches.back(), kinds.at(i), true, false);
    }
    c.end = readPatch(r, file["end"], "end");
    // The end patch may hold items and must hold the finish; the start patch below may hold
    // neither.
    checkPatch(c, c.end, file["end"], true, true);
    c.start = readPatch(r, file["start"], "start");
    checkPatch(c, c.start, file["start"], false, false);
}

// ---- looks ----

MeshKind meshKind(const AssetValue& v) {
    // The names a file may use; a new mesh needs a row here and a word in the message below.
    static const std::pair<const char*, MeshKind> kKinds[] = {
        {"box", MeshKind::Box},         {"sphere", MeshKind::Sphere}, {"cylinder", MeshKind::Cylinder},
        {"capsule", MeshKind::Capsule}, {"plane", MeshKind::Plane},   {"cone", MeshKind::Cone}};
    const std::string name = v.string();
    for (const auto& [n, kind] : kKinds) {
        if (name == n) return kind;
    }
    v.fail("unknown mesh \"" + name + "\" (expected box, sphere, cylinder, capsule, plane or cone)");
}

// Declared ahead because readLook and readPart call each other: a part's "parts" are again a look.
Part readPart(const Reader& r, const AssetValue& v, bool intoAllowed);

// Keeps the order of the file, so index i of the result is element i of the array; callers rely on
// that to name a faulty part. An empty array gives an empty look.
Look readLook(const Reader& r, const AssetValue& v, bool intoAllowed = false) {
    Look look;
    for (std::size_t i = 0; i < v.size(); ++i)
        look.push_back(readPart(r, v.at(i), intoAllowed));
    return look;
}

// Both numbers must be given and above 0; there is no fallback, unlike most settings of a part.
FarLook readFarLook(const Reader& r, const AssetValue& v) {
    v.only({"size", "pixels", "look"});
    FarLook f;
    f.size = v["size"].number();
    if (!(f.size > 0.0f)) v["size"].fail("must be above 0");
    f.pixels = v["pixels"].number();
    if (!(f.pixels > 0.0f)) v["pixels"].fail("must be above 0");
    f.look = readLook(r, v["look"]);
    return f;
}

// Reads one part and, through readLook, those below it. `intoAllowed` is not handed down, so
// "into" is accepted on the top parts of an outfit's extras and refused deeper in.
Part readPart(const Reader& r, const AssetValue& v, bool intoAllowed) {
    v.only({"name", "into", "at", "scale", "turn", "mesh", "colour", "unlit", "shadows", "text", "parts", "far"});
    Part p;
    if (auto m = v.find("name")) p.name = m->string();
    if (auto m = v.find("into")) {
        if (!intoAllowed) m->fail("only an outfit's extras go into a limb");
        p.into = m->string();
        // Such a part makes no object of its own, so settings for one would have no effect.
        // "colour", "unlit" and "shadows" are refused further down for want of a mesh, and "far"
        // where it is read.
        for (const char* key : {"name", "at", "scale", "turn", "mesh", "text"}) {
            if (v.find(key)) v[key].fail("a part going into another holds only \"parts\"");
        }
    }
    p.at = vec3Or(v, "at", p.at);
    if (auto m = v.find("scale")) p.scale = m->vec3();
    p.turn = vec3Or(v, "turn", p.turn);
    if (auto m = v.find("mesh")) {
        // A mesh must come with a colour: the lookup below fails when it is absent.
        p.mesh = meshKind(*m);
        p.colour = r.colour(v["colour"]);
    } else {
        // Without a mesh the part is a group, on which these would silently do nothing.
        for (const char* key : {"colour", "unlit", "shadows"}) {
            if (v.find(key)) v[key].fail("only a part with a mesh has this");
        }
    }
    if (auto m = v.find("unlit")) p.unlit = m->boolean();
    if (auto m = v.find("shadows")) p.shadows = m->boolean();
    if (auto m = v.find("text")) {
        m->only({"words", "colour", "bold", "height"});
        const WorldText d;
        p.text = WorldText{.words = (*m)["words"].string(),
                           .colour = r.colour((*m)["colour"]),
                           .bold = m->find("bold") ? (*m)["bold"].boolean() : d.bold,
                           .height = numberOr(*m, "height", d.height)};
        if (p.text->height <= 0.0f) (*m)["height"].fail("must be above 0");
    }
    if (auto m = v.find("parts")) p.parts = readLook(r, *m);
    if (auto m = v.find("far")) {
        if (!p.into.empty()) m->fail("a part going into another holds only \"parts\"");
        p.far = readFarLook(r, *m);
    }
    return p;
}

// The size must be given; the centre falls back to the object's own place.
TouchBox readTouch(const AssetValue& v) {
    v.only({"size", "centre"});
    return {.size = v["size"].vec3(), .centre = vec3Or(v, "centre", glm::vec3(0.0f))};
}

/// Named looks (rich and poor variants) need a name each, and no two alike.
std::vector<Part> readNamedLooks(const Reader& r, const AssetValue& v) {
    std::vector<Part> looks = readLook(r, v);
    if (looks.empty()) v.fail("needs at least one look");
    // insert reports false for a name already seen, so the error points at the later of the two.
    // Distinct names matter because richLook stops at the first match.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (looks[i].name.empty()) v.at(i).fail("a look needs a name");
        if (!seen.insert(looks[i].name).second)
            v.at(i)["name"].fail("two looks are named \"" + looks[i].name + "\"");
    }
    return looks;
}

// Fills c.items from the rich, poor and thief sections. The rich looks are read before the cycle,
// whose names are checked against them.
void readItems(Content& c, const Reader& r, const AssetValue& file) {
    file.only({"scale", "touch", "rich", "poor", "thief"});
    TrackItems& it = c.items;
    it.scale = file["scale"].number();
    if (it.scale <= 0.0f) file["scale"].fail("must be above 0");
    it.touch = readTouch(file["touch"]);
    const AssetValue rich = file["rich"];
    rich.only({"ground", "looks", "cycle"});
    it.richGround = readLook(r, rich["ground"]);
    it.richLooks = readNamedLooks(r, rich["looks"]);
    const AssetValue cycle = rich["cycle"];
    // An empty cycle is refused, so there is at least one rich look to take in turn; a name may
    // appear in it more than once.
    if (cycle.size() == 0) cycle.fail("needs at least one rich look");
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        it.richesCycle.push_back(cycle.at(i).string());
        if (!it.richLook(it.richesCycle.back()))
            cycle.at(i).fail("unknown rich look \"" + it.richesCycle.back() + "\"");
    }
    const AssetValue poor = file["poor"];
    poor.only({"ground", "looks"});
    it.poorGround = readLook(r, poor["ground"]);
    it.poorLooks = readNamedLooks(r, poor["looks"]);
    const AssetValue thief = file["thief"];
    thief.only({"touch", "look", "far"});
    it.thiefTouch = readTouch(thief["touch"]);
    it.thief = readLook(r, thief["look"]);
    // Optional: thiefFar stays empty when the file has no "far".
    if (auto far = thief.find("far")) it.thiefFar = readFarLook(r, *far);
}

// The member names are the prop names themselves, so there is no fixed list to check them against.
// A misspelt one comes to light in checkPatch, if a patch asks for the right name.
void readProps(Content& c, const Reader& r, const AssetValue& file) {
    for (const std::string& name : file.keys())
        c.props[name] = readLook(r, file[name.c_str()]);
}

// ---- the character ----

Limb readLimb(const AssetValue& v) {
    v.only({"pivot", "size"});
    return {.pivot = v["pivot"].vec3(), .size = v["size"].vec3()};
}

void readCharacter(Content& c, const Reader& r, const AssetValue& file) {
    file.only({"head", "skin", "torso", "arm", "leg", "outfits"});
    Character& ch = c.character;
    ch.head = readLook(r, file["head"]);
    ch.skin = r.colour(file["skin"]);
    const AssetValue torso = file["torso"];
    torso.only({"at", "size"});
    ch.torsoAt = torso["at"].vec3();
    ch.torsoSize = torso["size"].vec3();
    ch.arm = readLimb(file["arm"]);
    ch.leg = readLimb(file["leg"]);
    const AssetValue outfits = file["outfits"];
    // The count is checked before reading, because outfits go with wealth tiers by their place in
    // the list.
    if (outfits.size() != kOutfits) {
        outfits.fail("expected " + std::to_string(kOutfits) +
                     " outfits, one a wealth tier from Poor to Bling, found " +
                     std::to_string(outfits.size()));
    }
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        const AssetValue o = outfits.at(i);
        o.only({"name", "top", "sleeve", "trousers", "shoes", "bareArms", "bareLegs", "extras"});
        Outfit out{.name = o["name"].string(),
                   .top = r.colour(o["top"]),
                   .sleeve = r.colour(o["sleeve"]),
                   .trousers = r.colour(o["trousers"]),
                   .shoes = r.colour(o["shoes"]),
                   .bareArms = o.find("bareArms") ? o["bareArms"].boolean() : false,
                   .bareLegs = o.find("bareLegs") ? o["bareLegs"].boolean() : false,
                   .extras = {}};
        if (out.name.empty() || out.name.find('/') != std::string::npos)
            o["name"].fail("needs a name without \"/\"");
        // Compares with the outfits stored so far, so the error falls on the second of two with
        // the same name.
        for (const Outfit& before : ch.outfits) {
            if (before.name == out.name) o["name"].fail("two outfits are named \"" + out.name + "\"");
        }
        if (auto extras = o.find("extras")) {
            // The one call that allows "into", letting extras such as a sleeve's parts hang on a
            // limb.
            out.extras = readLook(r, *extras, true);
            for (std::size_t k = 0; k < out.extras.size(); ++k) {
                const std::string& into = out.extras[k].into;
                // An empty `into` is an ordinary part and passes; otherwise it must be one of the
                // four limb names, spelt exactly.
                if (!into.empty() && into != "LeftArm" && into != "RightArm" && into != "LeftLeg" &&
                    into != "RightLeg") {
                    extras->at(k)["into"].fail("unknown limb \"" + into +
                                               "\" (expected LeftArm, RightArm, LeftLeg or RightLeg)");
                }
            }
        }
        ch.outfits.push_back(std::move(out));
    }
}

// Guards the pointer below, which useAssets replaces and shipped fills when first asked.
std::mutex g_shippedMutex;
std::unique_ptr<const Content> g_shipped;

} // namespace

// Builds the Content in a local, so a fault in a later file throws without handing out a half-read
// one.
Content load(const fs::path& dir) {
    Content c;
    c.palette = readPalette(readFile(dir, "palette.json"));
    const Reader r{c.palette};
    readItems(c, r, readFile(dir, "items.json"));
    readProps(c, r, readFile(dir, "props.json"));
    readCharacter(c, r, readFile(dir, "character.json"));
    readPatches(c, r, readFile(dir, "patches.json"));
    return c;
}

// Tries in turn the caller's directory, a non-empty FS_ASSETS_DIR, the installed place and the
// source tree. The first two are returned without a look at whether they exist; a wrong one shows
// up when readFile cannot open a file.
fs::path findAssets(const std::optional<std::string>& given) {
    if (given) return *given;
    if (const char* env = std::getenv("FS_ASSETS_DIR"); env && *env) return env;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the program, then down into share: /usr/bin/game leads to
        // /usr/share/fortune-stride/assets. Without such a directory the source tree's assets are
        // used.
        const fs::path installed =
            program.parent_path().parent_path() / "share" / "fortune-stride" / "assets";
        if (fs::is_directory(installed, ec)) return installed;
    }
    return FS_SOURCE_ASSETS_DIR;
}

void useAssets(const fs::path& dir) {
    // Loaded before the lock is taken: a failing load leaves the current Content in place, and
    // other threads are not held up while files are read. The swap destroys the old Content, and
    // references to it end there.
    auto loaded = std::make_unique<const Content>(load(dir));
    const std::lock_guard lock(g_shippedMutex);
    g_shipped = std::move(loaded);
}

const Content& shipped() {
    const std::lock_guard lock(g_shippedMutex);
    // Loads under the lock, so two first callers do not both read the files. If the load throws,
    // the pointer stays null and the next call tries again. After a useAssets this is skipped.
    if (!g_shipped) g_shipped = std::make_unique<const Content>(load(findAssets(std::nullopt)));
    return *g_shipped;
}

} // namespace content
