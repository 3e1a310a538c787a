// How objects are kept: their lists of children and components, their shared names, the handle
// slots behind references, and the searches that lean on them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/inline_list.h"
#include "support/test_engine.h"

namespace {

using engine::Component;
using engine::GameObject;
using testing_support::TestEngine;

// ---- the list that keeps one element inline -----------------------------------

struct Counted {
    // The vector is borrowed and written to by the destructor, so it must outlive every Counted
    // that points to it.
    Counted(int i, std::vector<int>* g) : id(i), gone(g) {}
    // Logging at destruction shows which elements went, how often and in what order; the list
    // itself could not tell that afterwards.
    ~Counted() { gone->push_back(id); }
    int id;
    std::vector<int>* gone;
};

// Reads through the list's own iteration and only borrows the pointers, so a comparison covers
// order as well as content and ownership stays with the list.
std::vector<int> ids(const engine::InlineList<std::unique_ptr<Counted>>& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(p->id);
    return out;
}

TEST(InlineListTest, KeepsOrderAndOwnershipFromOneElementToMany) {
    std::vector<int> gone;
    {
        // The inner scope ends the list's life before the last check, while gone, declared
        // outside, is still there to receive the final id.
        engine::InlineList<std::unique_ptr<Counted>> list;
        EXPECT_TRUE(list.empty());
        list.push_back(std::make_unique<Counted>(1, &gone));
        EXPECT_EQ(ids(list), (std::vector<int>{1})) << "one element, kept inline";
        // Takes the list past its one inline element. A unique_ptr cannot be copied, so growing
        // has to move the elements, and none may be destroyed on the way.
        for (int i = 2; i <= 5; ++i) list.emplace_back(std::make_unique<Counted>(i, &gone));
        EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3, 4, 5})) << "moved out to the heap in order";
        list.insert(list.begin() + 1, std::make_unique<Counted>(9, &gone));
        EXPECT_EQ(ids(list), (std::vector<int>{1, 9, 2, 3, 4, 5}));
        list.insert(list.end(), std::make_unique<Counted>(7, &gone));
        // The list is 1, 9, 2, 3, 4, 5, 7 at this point, so index 2 holds id 2; the later elements
        // close up over the gap.
        list.erase(list.begin() + 2);
        EXPECT_EQ(ids(list), (std::vector<int>{1, 9, 3, 4, 5, 7}));
        EXPECT_EQ(gone, (std::vector<int>{2})) << "the erased element is destroyed, once";
        EXPECT_EQ(list.back()->id, 7);
        // Forgets the 2 logged by the erase, so that the next check sees only what clear()
        // destroys.
        gone.clear();
        list.clear();
        EXPECT_EQ(gone, (std::vector<int>{1, 9, 3, 4, 5, 7})) << "cleared first to last";
        EXPECT_TRUE(list.empty());
        // A cleared list must take elements again. The 8 stays in it for the destructor, and the
        // six ids logged by clear() are dropped so that only the 8 can show up afterwards.
        list.push_back(std::make_unique<Counted>(8, &gone));
        gone.clear();
    }
    EXPECT_EQ(gone, (std::vector<int>{8})) << "what is left goes with the list";
}

// ---- names, tags and searches --------------------------------------------------

class Marker final : public Component {};

class ObjectStorageTest : public ::testing::Test {
protected:
    TestEngine t;
};

TEST_F(ObjectStorageTest, NamesAndTagsAreEachObjectsOwnThoughTheirTextIsShared) {
    GameObject *a = nullptr, *b = nullptr;
    t.load("S", [&](engine::Engine& e) {
        a = &e.create("Pickup");
        b = &e.create("Pickup");
    });
    EXPECT_EQ(a->tag(), "Untagged");
    EXPECT_TRUE(a->compareTag("Untagged"));
    // Both objects began with the same text. A rename must move b to another text and not rewrite
    // the one a still uses.
    b->setName("Gone");
    b->setTag("MakeRich");
    EXPECT_EQ(a->name(), "Pickup") << "renaming one object leaves the other";
    EXPECT_EQ(b->name(), "Gone");
    EXPECT_TRUE(b->compareTag("MakeRich"));
    EXPECT_FALSE(a->compareTag("MakeRich"));
    b->setTag("");
    EXPECT_EQ(b->tag(), "") << "an empty tag is a tag, not the default";
    b->setName("");
    EXPECT_EQ(b->name(), "");
    EXPECT_EQ(t->findActive(""), b) << "the unnamed object is found by the empty name";

    EXPECT_EQ(t->findActive("Pickup"), a);
    // This text misses here and must hit once a takes it below, so a failed search may not leave a
    // lasting answer behind.
    EXPECT_EQ(t->findActive("NoSuchName"), nullptr) << "a text no object has";
    EXPECT_EQ(t->findActive("MakeRich"), nullptr) << "a tag's text is no object's name";
    a->setName("NoSuchName");
    EXPECT_EQ(t->findActive("NoSuchName"), a) << "found once an object takes the name";
    EXPECT_EQ(t->findActive("Pickup"), nullptr) << "and the old name is nobody's now";
}

TEST_F(ObjectStorageTest, ATextThatWentOutOfUseIsFoundNowhereAndComesBackWhole) {
    GameObject *a = nullptr, *b = nullptr;
    t.load("S", [&](engine::Engine& e) {
        a = &e.create("Passing");
        b = &e.create("Keeper");
    });
    b->setTag("Kept");
    // a was the only object named "Passing", so this rename leaves the text without a user.
    a->setName("Moved");
    EXPECT_EQ(t->findActive("Passing"), nullptr) << "no object has it any more";
    a->setName("Passing");
    EXPECT_EQ(t->findActive("Passing"), a) << "it comes back with the next object that takes it";
    // Far more texts come and go than are kept unused: the live ones must outlast every clearing.
    for (int i = 0; i < 10000; ++i) a->setName("text" + std::to_string(i));
    EXPECT_EQ(b->name(), "Keeper");
    EXPECT_TRUE(b->compareTag("Kept"));
    EXPECT_EQ(a->name(), "text9999");
    EXPECT_EQ(t->findActive("text9999"), a);
    // Each rename in the loop replaced the one before it, so "text1234" lasted a single pass and
    // only the last text, from i = 9999, still names an object.
    EXPECT_EQ(t->findActive("text1234"), nullptr);
    EXPECT_EQ(t->findActive("Passing"), nullptr);
    a->setName("Passing");
    EXPECT_EQ(t->findActive("Passing"), a);
    EXPECT_EQ(t->findActive("Keeper"), b);
}

TEST_F(ObjectStorageTest, ACopyKeepsNamesTagsPlacementAndItsOwnLists) {
    GameObject* tpl = nullptr;
    t.load("S", [&](engine::Engine& e) {
        tpl = &e.createTemplate("Patch");
        tpl->setTag("Ground");
        tpl->transform().setLocalPosition({1, 2, 3});
        for (const char* n : {"A", "B", "C"}) e.create(n, tpl).add<Marker>();
        // Child 1 is "B". Its own active flag is switched off so that the copy can be seen to
        // carry the flag over for a single child.
        tpl->child(1)->setActive(false);
    });
    GameObject& copy = t->instantiate(*tpl);
    ASSERT_EQ(copy.childCount(), 3u);
    EXPECT_EQ(copy.name(), "Patch");
    EXPECT_EQ(copy.tag(), "Ground");
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.child(0)->name(), "A");
    EXPECT_EQ(copy.child(2)->name(), "C");
    EXPECT_FALSE(copy.child(1)->activeSelf());
    EXPECT_NE(copy.child(0)->get<Marker>(), tpl->child(0)->get<Marker>());
    // The copied child starts with the same name as the template's child, so renaming it shows
    // that the two do not change together.
    copy.child(0)->setName("Renamed");
    EXPECT_EQ(tpl->child(0)->name(), "A");
    // Moving the last child to the front shifts the others back: Renamed, B, C becomes C, Renamed,
    // B, which puts B at index 2.
    copy.child(2)->setSiblingIndex(0);
    EXPECT_EQ(copy.child(0)->name(), "C");
    EXPECT_EQ(copy.child(1)->name(), "Renamed");
    EXPECT_EQ(copy.find("B")->siblingIndex(), 2u);
}

// Each step breaks one condition for being found and mends it before breaking the next, so every
// null has a single cause.
TEST_F(ObjectStorageTest, ASearchForAFinalTypeSeesItComeAndGo) {
    GameObject* holder = nullptr;
    t.load("S", [&](engine::Engine& e) { holder = &e.create("Holder"); });
    EXPECT_EQ(t->findFirstActive<Marker>(), nullptr);
    Marker& m = holder->add<Marker>();
    EXPECT_EQ(t->findFirstActive<Marker>(), &m);
    m.setEnabled(false);
    EXPECT_EQ(t->findFirstActive<Marker>(), nullptr) << "disabled";
    m.setEnabled(true);
    holder->setActive(false);
    EXPECT_EQ(t->findFirstActive<Marker>(), nullptr) << "on an inactive object";
    holder->setActive(true);
    EXPECT_EQ(t->findFirstActive<Marker>(), &m);
    // The object is freed only at the end of the frame, but the search must skip it from now on.
    // After the next frame holder and m both dangle, and nothing below uses them.
    t->destroy(*holder);
    EXPECT_EQ(t->findFirstActive<Marker>(), nullptr) << "doomed";
    t.frames(1);
    t.load("T", [](engine::Engine& e) { e.create("Other").add<Marker>(); });
    ASSERT_NE(t->findFirstActive<Marker>(), nullptr) << "the next scene's";
    // An empty scene replaces the one with "Other", so an answer kept from the earlier search
    // would now point to a component that is gone.
    t.load("U", [](engine::Engine&) {});
    EXPECT_EQ(t->findFirstActive<Marker>(), nullptr) << "gone with its scene";
}

// A search by type answers from the component's type number after its first cast: the answers must
// stay those of a cast, for bases, types beside them and a component whose Component part is not first.
class Shape : public Component {};
class Round : public Shape {};
class Flat : public Component {};
struct Noted {
    // The virtual destructor and the field give this base a part of its own inside NotedShape,
    // ahead of the Component part.
    virtual ~Noted() = default;
    int note = 7;
};
// With Noted listed first, the Component part does not start where the whole object does. A search
// must therefore adjust the pointer for the type asked for; reusing the component's address
// unchanged would give a wrong one.
class NotedShape : public Noted, public Shape {};

TEST_F(ObjectStorageTest, ASearchByTypeFindsBasesAndNothingElse) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    t.load("S", [&](engine::Engine& e) {
        a = &e.create("A");
        b = &e.create("B", a);
    });
    // Flat is added before Round so that a search for Shape on a has to pass over a component that
    // does not match.
    Flat& flat = a->add<Flat>();
    Round& round = a->add<Round>();
    Shape& shape = b->add<Shape>();
    NotedShape& noted = b->add<NotedShape>();
    for (int pass = 0; pass < 2; ++pass) { // the second pass reads the answers kept by the first
        SCOPED_TRACE(pass);
        EXPECT_EQ(a->get<Shape>(), &round) << "a base, past a type beside it";
        EXPECT_EQ(a->get<Flat>(), &flat);
        EXPECT_EQ(a->get<Round>(), &round);
        EXPECT_EQ(b->get<Round>(), nullptr) << "a base is not the type derived from it";
        EXPECT_EQ(b->get<Flat>(), nullptr);
        // b holds two Shapes, the plain one and the NotedShape; the one added first is the answer.
        EXPECT_EQ(b->get<Shape>(), &shape);
        EXPECT_EQ(b->get<NotedShape>(), &noted) << "the address of the whole component";
        ASSERT_NE(b->get<Noted>(), nullptr) << "an interface that is no component";
        EXPECT_EQ(b->get<Noted>()->note, 7);
        // The object itself counts too: a gives round, then its child b gives shape and noted in
        // the order they were added. Flat is left out because it is no Shape.
        EXPECT_EQ(a->getAllInChildren<Shape>(), (std::vector<Shape*>{&round, &shape, &noted}));
        // Every component is a Component, so the first one added to a wins.
        EXPECT_EQ(a->get<Component>(), &flat);
    }
    // The copy takes the whole tree, a with its child b, and searches on it must answer by the
    // copied components' real types, just as on the originals.
    GameObject& copy = t->instantiate(*a);
    ASSERT_NE(copy.get<Round>(), nullptr) << "a copy keeps its type";
    EXPECT_NE(copy.get<Round>(), &round);
    EXPECT_EQ(copy.child(0)->get<Round>(), nullptr);
    EXPECT_NE(copy.child(0)->get<NotedShape>(), nullptr);
}

// ---- handles and references -----------------------------------------------------

class Pointer : public Component {
public:
    // One reference to an object and one to a component, so that the copy test covers both kinds.
    engine::Ref<GameObject> at;
    engine::Ref<Marker> marker;
};

TEST_F(ObjectStorageTest, AReferenceToADestroyedThingStaysNullWhenItsSlotIsTakenAgain) {
    engine::Ref<GameObject> old;
    engine::Ref<Marker> oldMarker;
    t.load("S", [&](engine::Engine& e) {
        GameObject& o = e.create("Old");
        oldMarker = &o.add<Marker>();
        old = &o;
    });
    t->destroy(*old);
    t.frames(1);
    std::vector<GameObject*> made;
    // Fifty new objects, each with a Marker, give the freed slots every chance to be taken again.
    // A reference that went by the slot alone would then wake up pointing at a stranger.
    for (int i = 0; i < 50; ++i) {
        made.push_back(&t->create("New"));
        made.back()->add<Marker>();
    }
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(oldMarker.get(), nullptr);
    // The other half of the rule: a reference made after the reuse must resolve to the new object.
    for (GameObject* o : made) EXPECT_EQ(engine::Ref<GameObject>(o).get(), o);
}

// The references inside a copy point at the copy's things, whether the template's things took their
// slots together or scattered between thousands of others.
TEST_F(ObjectStorageTest, ACopysReferencesPointIntoTheCopyHoweverTheTemplatesSlotsLie) {
    // With 0 the template's things are made one after another; with 3000 there are 3000 fillers
    // between the root and "Item" and another 3000 before the root's Pointer and "Far".
    for (int spread : {0, 3000}) {
        SCOPED_TRACE(spread);
        GameObject* tpl = nullptr;
        GameObject* outside = nullptr;
        t.load("S" + std::to_string(spread), [&](engine::Engine& e) {
            outside = &e.create("Outside");
            outside->add<Marker>();
            tpl = &e.createTemplate("Patch");
            for (int i = 0; i < spread; ++i) e.create("Filler");
            GameObject& item = e.create("Item", tpl);
            item.add<Marker>();
            for (int i = 0; i < spread; ++i) e.create("Filler");
            auto& p = tpl->add<Pointer>();
            // The root's references point inside the template, while those on "Far" point out of
            // it. One copy must therefore redirect the first pair and leave the second alone.
            p.at = &item;
            p.marker = item.get<Marker>();
            auto& far = e.create("Far", tpl).add<Pointer>();
            far.at = outside;
            far.marker = outside->get<Marker>();
        });
        GameObject& copy = t->instantiate(*tpl);
        const Pointer* p = copy.get<Pointer>();
        ASSERT_NE(p, nullptr);
        // find() searches below the copy, so this is the copied "Item"; a reference left unchanged
        // would still give the template's and fail here.
        EXPECT_EQ(p->at.get(), copy.find("Item"));
        EXPECT_EQ(p->marker.get(), copy.find("Item")->get<Marker>());
        const Pointer* far = copy.find("Far")->get<Pointer>();
        EXPECT_EQ(far->at.get(), outside) << "what lies outside the copied tree is kept";
        EXPECT_EQ(far->marker.get(), outside->get<Marker>());
    }
}

} // namespace
