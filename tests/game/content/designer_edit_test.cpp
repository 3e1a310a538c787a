// What a designer does without a compiler: a new rich look and a new patch
// kind written into the asset files show in the "Game" scene built from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../run/run_fixture.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/content.h"
#include "game/core/game_manager.h"
#include "game/run/ground_manager.h"
#include "game/run/ground_patch.h"
#include "game/run/item.h"
#include "game/run/mover_item.h"
#include "game/scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& p) {
    return nlohmann::json::parse(std::ifstream(p));
}
void writeJson(const fs::path& p, const nlohmann::json& j) {
    std::ofstream(p) << j.dump(2);
}

class DesignerEdit : public RunTest {};

TEST_F(DesignerEdit, ANewRichLookAndPatchKindAreInTheLevelBuiltFromTheFiles) {
    testing_support::TempDir dir;
    fs::copy(content::findAssets(std::nullopt), dir.path(), fs::copy_options::recursive);
    const fs::path items = fs::path(dir.path()) / "items.json",
                   patches = fs::path(dir.path()) / "patches.json";

    nlohmann::json i = readJson(items);
    i["rich"]["looks"].push_back(
        {{"name", "Ruby"},
         {"at", {0, 0.5, 0}},
         {"parts", {{{"mesh", "sphere"}, {"scale", {0.4, 0.4, 0.4}}, {"colour", {0.9, 0.1, 0.2}}}}}});
    writeJson(items, i);
    nlohmann::json p = readJson(patches);
    p["kinds"].push_back(
        {{"name", "rubies"},
         {"ground", {{"road", "road"}, {"curb", "gold"}, {"trim", "off-white"}}},
         {"layout",
          {{{"run", {{"z", 2.0}, {"count", 3}}}},
           {{"mover", {{"from", {-1, 0, 9}}, {"to", {1, 0, 9}}, {"speed", 1.5}, {"riches", "Ruby"}}}},
           {{"prop", {{"look", "tree"}, {"at", {3.4, 0, 7}}}}}}}});
    writeJson(patches, p);

    const content::Content assets = content::load(dir.path());
    // The first level whose row leads with the added kind: only kinds a level lays out are built.
    setLevel(29);
    t.load("Game", [&](engine::Engine& e) { scenes::buildGameFrom(e, assets); });
    auto* ground = t->findActive("GroundManager")->get<GroundManager>();
    ASSERT_EQ(ground->Patches.size(), 11u);
    // The first patch of the row is a copy of the added kind (the kinds themselves are freed once it is laid).
    engine::GameObject& kind = *t->findActive("Track")->child(0);
    auto* patch = kind.get<GroundPatch>();
    ASSERT_EQ(patch->items.size(), 4u); // the run's three and the mover
    // The run follows the riches cycle; the mover always shows the new look.
    EXPECT_NE(patch->items[0]->RichObj->find("GoldCoins"), nullptr);
    EXPECT_NE(patch->items[2]->RichObj->find("GoldBars"), nullptr);
    engine::GameObject& mover = patch->items[3]->gameObject();
    ASSERT_NE(mover.get<MoverItem>(), nullptr);
    EXPECT_EQ(mover.get<MoverItem>()->Pos2, glm::vec3(1, 0, 9));
    engine::GameObject* ruby = patch->items[3]->RichObj->find("Ruby");
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->transform().localPosition(), glm::vec3(0, 0.5f, 0));

    // The look's parts are built where the draw shows riches: the first patch laid out is of the new kind.
    for (const bool rich : {true, false}) {
        SCOPED_TRACE(rich ? "rich" : "poor");
        t.load("Game", [&](engine::Engine& e) { scenes::buildGameFrom(e, assets); });
        GameManager::probablity = rich ? 9 : -1;
        t.frames(1);
        auto* placed = t->findActive("Track")->child(0)->get<GroundPatch>();
        ASSERT_EQ(placed->items.size(), 4u);
        Item& mover = *placed->items[3];
        EXPECT_EQ(mover.isRich, rich);
        if (!rich) {
            EXPECT_FALSE(mover.RichObj) << "riches never shown are freed";
            ASSERT_TRUE(mover.PoorObj);
            EXPECT_TRUE(mover.PoorObj->activeInHierarchy());
            continue;
        }
        EXPECT_FALSE(mover.PoorObj) << "a rich draw builds no poor variant";
        engine::GameObject* shown = mover.RichObj->find("Ruby");
        ASSERT_NE(shown, nullptr);
        const auto* parts = shown->get<engine::MeshGroup>();
        // The look's one unnamed mesh is a part of its top's group.
        ASSERT_NE(parts, nullptr);
        ASSERT_EQ(parts->size(), 1u);
        EXPECT_EQ(parts->look(0).mesh, engine::MeshKind::Sphere);
        EXPECT_EQ(parts->look(0).color, (platform::Color{0.9f, 0.1f, 0.2f, 1}));
        EXPECT_TRUE(parts->isActiveAndEnabled());
    }
}

} // namespace
