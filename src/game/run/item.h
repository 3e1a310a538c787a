#pragma once
// Item: one track item that shows either its rich or its poor variant. Each
// item draws once when it starts, against the level's rich chance; a poor item
// also picks one of its poor looks from the same draw.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/content/art.h"

class Item : public engine::Component {
public:
    bool isRich = false; ///< the outcome of the draw: the rich variant is shown
    engine::Ref<engine::GameObject> RichObj;
    engine::Ref<engine::GameObject> PoorObj;
    std::vector<engine::Ref<engine::GameObject>> poorObjects; ///< looks of the poor variant, built already
    /// Or the looks of the poor variant as parts, of which only the one the draw picks is built (under PoorObj,
    /// when it is drawn): a long track holds thousands of items, and the looks they never show would take as much
    /// memory as the rest of the track. Must outlive the item (the game's assets do).
    const std::vector<content::Part>* poorLooks = nullptr;
    /// Likewise the rich variant's look, when given: the item is built with only the look's top object (named as
    /// the look, so scripts see it before the draw) under the rich variant, or under each of its pickups
    /// (richPile), and the look's parts and the ground under it are built only when the draw shows the riches.
    const content::Part* richLook = nullptr;
    const content::Look* richGround = nullptr;
    bool richPile = false;
    /// When given, the poor variant is built only when the draw shows it (as PoorObj, "Poor" under the item, with
    /// this trigger box, its ground and then its look), and a poor draw frees the rich variant once the frame ends:
    /// a long track holds thousands of items, and the side each never shows would stay allocated for the level.
    const content::TouchBox* poorTouch = nullptr;
    const content::Look* poorGround = nullptr;

    void start() override;

private:
    void fillRiches(engine::GameObject& holder);
    void buildPoor();
};
