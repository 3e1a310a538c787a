#include "engine/engine.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
} // namespace

Engine::Engine() : clock_(std::make_shared<platform::SystemClock>()) { g_current = this; }

Engine::~Engine() {
    g_current = this;
    eachSystem([](System& s) { s.sceneUnloading(); });
    interfaceChanged();
    for (auto& r : roots_) teardown(*r, true);
    roots_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() { return *g_current; }
Engine* Engine::currentOrNull() { return g_current; }

// ---- objects ----

GameObject& Engine::create(std::string_view name, GameObject* parent) {
    return place(std::make_unique<GameObject>(*this, name), parent);
}

GameObject& Engine::place(std::unique_ptr<GameObject> obj, GameObject* parent) {
    GameObject& o = *obj;
    if (parent) {
        o.parent_ = parent;
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        if (o.interfaceBelow_) markInterface(parent);
        parent->children_.push_back(std::move(obj));
    } else {
        o.activeInHierarchy_ = true;
        adoptRoot(std::move(obj), Membership::Scene);
    }
    return o;
}

GameObject& Engine::createTemplate(std::string_view name) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject& o = *obj;
    adoptRoot(std::move(obj), Membership::Template);
    return o;
}

GameObject& Engine::adoptRoot(std::unique_ptr<GameObject> object, Membership membership) {
    GameObject& o = *object;
    o.parent_ = nullptr;
    o.rootMembership_ = membership;
    roots_.push_back(std::move(object));
    return o;
}

std::unique_ptr<GameObject> Engine::detachRoot(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    return out;
}

// Copies the object tree without components, remembering which copy belongs to which original.
GameObject& Engine::copyTree(const GameObject& from, GameObject* parent,
                             std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    auto made = std::make_unique<GameObject>(*this, std::string_view());
    made->copySettings(from);
    made->children_.reserve(from.children_.size());
    made->components_.reserve(from.components_.size());
    GameObject& to = place(std::move(made), parent);
    if (!from.activeSelf()) to.setActive(false);
    pairs.emplace_back(&from, &to);
    for (std::size_t i = 0; i < from.childCount(); ++i) copyTree(*from.child(i), &to, pairs);
    return to;
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    beginBatch();
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    GameObject& copy = copyTree(original, parent, pairs);
    // Original handle to copy's handle, for the references inside the copy to point at the copy's own things.
    std::vector<std::pair<HandleId, HandleId>> remap;
    remap.reserve(pairs.size() * 3);
    for (auto& [from, to] : pairs) remap.emplace_back(from->handleId(), to->handleId());

    detail::RefFixups fixups;
    for (auto& [from, to] : pairs) {
        for (const auto& c : from->components()) {
            if (c->destroying_) continue;
            detail::g_refFixups = &fixups;
            const detail::CloneFn clone = detail::cloneOf(c->type_);
            Component* fresh = clone ? clone(*c) : nullptr;
            detail::g_refFixups = nullptr;
            if (!fresh) {
                platform::log::error("cannot copy a component of \"", from->name(), "\": it is not copyable");
                continue;
            }
            fresh->type_ = c->type_;
            fresh->hasUpdate_ = c->hasUpdate_;
            fresh->hasLateUpdate_ = c->hasLateUpdate_;
            fresh->hasFixedUpdate_ = c->hasFixedUpdate_;
            to->attachComponent(fresh);
            remap.emplace_back(c->handleId(), fresh->handleId());
        }
    }
    if (!fixups.refs.empty()) remapRefs(remap, fixups.refs);
    endBatch();
    return copy;
}

void Engine::remapRefs(std::vector<std::pair<HandleId, HandleId>>& remap, const std::vector<HandleId*>& refs) {
    // The original's things took their slots together, so their slot numbers mostly fill one short
    // range: a table by slot number, filled once and read for each reference, needs no sort.
    std::uint32_t lo = remap.front().first.index, hi = lo;
    for (const auto& [from, to] : remap) {
        lo = std::min(lo, from.index);
        hi = std::max(hi, from.index);
    }
    const std::size_t span = std::size_t(hi - lo) + 1;
    if (span <= 4 * remap.size() + 64) {
        std::vector<std::pair<HandleId, HandleId>> bySlot(span);
        for (const auto& e : remap) bySlot[e.first.index - lo] = e;
        for (HandleId* ref : refs) {
            if (ref->index < lo || ref->index > hi) continue;
            const auto& e = bySlot[ref->index - lo];
            if (e.first == *ref && ref->index != 0) *ref = e.second;
        }
        return;
    }
    // Scattered slots: sorted once and searched for each reference.
    const auto key = [](const std::pair<HandleId, HandleId>& e) { return packed(e.first); };
    std::sort(remap.begin(), remap.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (HandleId* ref : refs) {
        const std::uint64_t k = packed(*ref);
        auto it = std::lower_bound(remap.begin(), remap.end(), k, [&](const auto& e, std::uint64_t v) { return key(e) < v; });
        if (it != remap.end() && key(*it) == k) *ref = it->second;
    }
}

void Engine::destroy(GameObject& object) {
    if (object.destroying_) return;
    object.walk([&](GameObject& o) {
        o.destroying_ = true;
        noteInterfaceParts(o);
    });
    doomedObjects_.push_back(&object);
}

void Engine::destroyNow(GameObject& object) {
    if (object.destroying_) return; // doomed already: it goes at the end of the frame
    if (object.activeInHierarchy_) {
        destroy(object);
        return;
    }
    teardown(object, false);
    // Nothing may point into the tree once it is freed: not the lists of what is still to be destroyed, nor the
    // batches still to be woken or switched on (a load that copies templates and then frees them).
    auto inside = [&object](const GameObject* o) {
        for (; o; o = o->parent_) {
            if (o == &object) return true;
        }
        return false;
    };
    std::erase_if(doomedObjects_, inside);
    std::erase_if(doomedComponents_, [&](const Component* c) { return inside(c->owner_); });
    auto forget = [&](std::vector<Component*>& queue) {
        for (Component*& c : queue) {
            if (c && inside(c->owner_)) c = nullptr;
        }
    };
    forget(batchQueue_);
    for (std::vector<Component*>* queue : refreshing_) forget(*queue);
    if (GameObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
        if (it != siblings.end()) siblings.erase(it);
    } else {
        detachRoot(object);
    }
}

void Engine::destroy(Component& component) {
    if (component.destroying_) return;
    if (shapesInterface(component)) interfaceChanged();
    component.destroying_ = true;
    refresh(component); // it stops now; onDestroy follows at the end of the frame
    doomedComponents_.push_back(&component);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.root();
    if (root.rootMembership_ == Membership::Scene) root.rootMembership_ = Membership::Persistent;
}

bool Engine::survivesLoads(const GameObject& object) const { return object.membership() == Membership::Persistent; }

GameObject* Engine::findActive(std::string_view name) const {
    GameObject* found = nullptr;
    walkRoots([&](GameObject& root) {
        found = findActive(name, root);
        return found == nullptr;
    });
    return found;
}

GameObject* Engine::findActive(std::string_view name, GameObject& below) {
    // Names are shared texts: a text no object has is found nowhere, and the walk compares pointers.
    const Name wanted = name.empty() ? Name() : Name::existing(name);
    if (!name.empty() && !wanted.isSet()) return nullptr;
    GameObject* found = nullptr;
    detail::findActiveBelow(below, [&](GameObject& o) {
        if (!(o.name_ == wanted)) return false;
        found = &o;
        return true;
    });
    return found;
}

void Engine::forEachActive(const std::function<void(GameObject&)>& visit) const {
    walkRoots([&](GameObject& root) {
        root.walk([&](GameObject& o) {
            if (o.activeInHierarchy() && !o.destroying()) visit(o);
        });
        return true;
    });
}

// ---- lifecycle ----

void Engine::callSafely(Component& c, void (Component::*hook)(), const char* what) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        platform::log::error(what, " of a component on \"", c.gameObject().name(), "\" failed: ", e.what());
    } catch (...) {
        platform::log::error(what, " of a component on \"", c.gameObject().name(), "\" failed");
    }
}

bool Engine::shapesInterface(const Component& c) {
    const Component::RenderRole role = c.renderRole();
    return role == Component::RenderRole::Rect || role == Component::RenderRole::Canvas;
}

void Engine::noteInterfaceParts(const GameObject& o) {
    for (const auto& c : o.components_) {
        if (shapesInterface(*c)) {
            interfaceChanged();
            return;
        }
    }
}

void Engine::countActive(const Component& c, bool active) {
    if (c.type_ >= activeByType_.size()) activeByType_.resize(c.type_ + 1, 0);
    activeByType_[c.type_] += active ? 1 : -1;
}

void Engine::tellRoster(Component& c, bool active) {
    if (roster_ && c.renderRole() != Component::RenderRole::None) roster_->renderPartActive(c, active);
}

void Engine::markInterface(GameObject* o) {
    // A marked object's ancestors are marked already.
    for (; o && !o->interfaceBelow_; o = o->parent_) o->interfaceBelow_ = true;
}

void Engine::attach(Component& c) {
    if (shapesInterface(c)) {
        interfaceChanged();
        markInterface(&c.gameObject());
    }
    if (batch_ > 0) {
        batchQueue_.push_back(&c);
        return;
    }
    refresh(c);
}

void Engine::refresh(Component& c) {
    if (batch_ > 0) return; // the load's passes decide once every object exists
    GameObject& o = c.gameObject();
    if (o.activeInHierarchy_ && !c.awoken_ && !c.destroying_) {
        c.awoken_ = true;
        callSafely(c, &Component::awake, "awake");
    }
    const bool want = c.enabled_ && o.activeInHierarchy_ && !c.destroying_;
    if (want == c.active_) return;
    c.active_ = want;
    countActive(c, want);
    tellRoster(c, want);
    if (want) {
        callSafely(c, &Component::onEnable, "onEnable");
        if (!c.active_) return;
        if (c.started_) {
            addToLists(c);
        } else if (c.startSlot_ < 0) {
            c.startSlot_ = static_cast<int>(pendingStart_.size());
            pendingStart_.push_back(&c);
        }
    } else {
        removeFromLists(c);
        callSafely(c, &Component::onDisable, "onDisable");
    }
}

void Engine::objectActivityChanged(GameObject& object) {
    noteInterfaceParts(object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        refresh(c);
        if (!object.activeInHierarchy_ && c.scheduled_) routines_.stopAll(&c);
    }
}

void Engine::endBatch() {
    if (--batch_ > 0) return;
    // Every object of the load exists now: awake them all, in order (components
    // added meanwhile join the queue), then activate them all.
    ++batch_;
    for (std::size_t i = 0; i < batchQueue_.size(); ++i) {
        if (!batchQueue_[i]) continue; // destroyed at once meanwhile
        Component& c = *batchQueue_[i];
        if (c.gameObject().activeInHierarchy_ && !c.awoken_ && !c.destroying_) {
            c.awoken_ = true;
            callSafely(c, &Component::awake, "awake");
        }
    }
    --batch_;
    std::vector<Component*> queue;
    queue.swap(batchQueue_);
    refreshing_.push_back(&queue);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]) refresh(*queue[i]);
    }
    refreshing_.pop_back();
}

void Engine::runStarts() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startSlot_ = -1;
        if (!c->active_ || c->started_) continue;
        c->started_ = true;
        callSafely(*c, &Component::start, "start");
        if (c->active_) addToLists(*c);
    }
    pendingStart_.clear();
    // A level's load starts thousands at once and then a handful a frame: the room for the load goes back.
    if (pendingStart_.capacity() > 1024) pendingStart_.shrink_to_fit();
}

void Engine::dropPendingStart(Component& c) {
    if (c.startSlot_ < 0) return;
    pendingStart_[static_cast<std::size_t>(c.startSlot_)] = nullptr;
    c.startSlot_ = -1;
}

void Engine::addToLists(Component& c) {
    if (c.hasUpdate_) updaters_.add(&c, c.type_, c.updateSlot_);
    if (c.hasLateUpdate_) lateUpdaters_.add(&c, c.type_, c.lateSlot_);
    if (c.hasFixedUpdate_) fixedUpdaters_.add(&c, c.type_, c.fixedSlot_);
}

void Engine::removeFromLists(Component& c) {
    updaters_.remove(c.type_, c.updateSlot_);
    lateUpdaters_.remove(c.type_, c.lateSlot_);
    fixedUpdaters_.remove(c.type_, c.fixedSlot_);
}

void Engine::compactLists() {
    auto compact = [](CallList& list, int Component::*slot) {
        if (!list.hasHoles()) return;
        for (auto& bucket : list.buckets()) {
            std::size_t w = 0;
            for (Component* c : bucket) {
                if (!c) continue;
                c->*slot = static_cast<int>(w);
                bucket[w++] = c;
            }
            bucket.resize(w);
        }
        list.clearHoles();
    };
    compact(updaters_, &Component::updateSlot_);
    compact(lateUpdaters_, &Component::lateSlot_);
    compact(fixedUpdaters_, &Component::fixedSlot_);
}

// Ends everything of an object's tree: onDisable for what was active, onDestroy
// for what was awake, routines stopped and delayed calls dropped.
void Engine::teardown(GameObject& object, bool wholeScene) {
    // A whole scene going changes the interface once (the caller says so); a single object, when it has a part of it.
    if (!wholeScene) noteInterfaceParts(object);
    object.destroying_ = true;
    for (auto& cp : object.components_) {
        Component& c = *cp;
        c.destroying_ = true;
        if (c.active_) {
            c.active_ = false;
            countActive(c, false);
            tellRoster(c, false);
            removeFromLists(c);
            callSafely(c, &Component::onDisable, "onDisable");
        }
    }
    for (auto& cp : object.components_) {
        Component& c = *cp;
        if (c.scheduled_) { // a component that never started a routine or a delayed call has none to end
            routines_.stopAll(&c);
            timers_.cancel(&c, nullptr);
        }
        dropPendingStart(c);
        if (c.awoken_) callSafely(c, &Component::onDestroy, "onDestroy");
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) teardown(*object.children_[i], wholeScene);
}

void Engine::destroyPending() {
    while (!doomedComponents_.empty() || !doomedObjects_.empty()) {
        std::vector<Component*> comps;
        comps.swap(doomedComponents_);
        for (Component* c : comps) {
            GameObject& o = c->gameObject();
            if (o.destroying_) continue; // goes with its object
            if (c->scheduled_) {
                routines_.stopAll(c);
                timers_.cancel(c, nullptr);
            }
            dropPendingStart(*c);
            if (c->awoken_) callSafely(*c, &Component::onDestroy, "onDestroy");
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [&](auto& p) { return p.get() == c; });
            if (it != o.components_.end()) o.components_.erase(it);
        }
        std::vector<GameObject*> objs;
        objs.swap(doomedObjects_);
        // An object under another doomed one goes with its ancestor.
        std::vector<GameObject*> tops;
        for (GameObject* o : objs) {
            if (!o->parent_ || !o->parent_->destroying_) tops.push_back(o);
        }
        for (GameObject* o : tops) teardown(*o, false);
        for (GameObject* o : tops) {
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == o; });
                if (it != sib.end()) sib.erase(it);
            } else {
                detachRoot(*o);
            }
        }
    }
}

// ---- scenes ----

void Engine::registerScene(std::string name, SceneBuilder build) { scenes_[std::move(name)] = std::move(build); }

bool Engine::hasScene(const std::string& name) const { return scenes_.count(name) > 0; }

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        platform::log::warn("scene \"", name, "\" is not in this build; staying on \"", activeScene_, "\"");
        return;
    }
    requestScene(name);
}

void Engine::requestScene(const std::string& name) {
    if (!pendingScene_.empty() && pendingScene_ != name)
        platform::log::info("the load of scene \"", pendingScene_, "\" was replaced by a load of \"", name, "\"");
    pendingScene_ = name;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        platform::log::warn("scene \"", name, "\" is not in this build; staying on \"", activeScene_, "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = name;
    asyncLoads_.push_back(op);
    return op;
}

void Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        platform::log::warn("scene \"", name, "\" is not in this build");
        return;
    }
    destroyPending();
    switchScene(name);
    compactLists();
}

void Engine::advanceAsyncLoads() {
    for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
        auto op = asyncLoads_[i];
        if (op->progress_ < 0.9f) {
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
            continue;
        }
        if (!op->allowSceneActivation) continue;
        asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
        op->progress_ = 1.0f;
        op->done_ = true;
        requestScene(op->scene_);
        return;
    }
}

void Engine::switchScene(const std::string& name) {
    eachSystem([](System& s) { s.sceneUnloading(); });
    asyncLoads_.clear();
    std::vector<GameObject*> leaving;
    for (auto& r : roots_) {
        if (r->rootMembership_ != Membership::Persistent) leaving.push_back(r.get());
    }
    interfaceChanged();
    for (GameObject* r : leaving) teardown(*r, true);
    destroyPending(); // whatever onDestroy asked to destroy among the kept objects
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                [](auto& r) { return r->rootMembership_ != Membership::Persistent; }),
                 roots_.end());
    activeScene_ = name;
    platform::log::debug("scene \"", name, "\" loaded");
    beginBatch();
    try {
        scenes_.at(name)(*this);
    } catch (const std::exception& e) {
        platform::log::error("building scene \"", name, "\" failed: ", e.what());
    }
    endBatch();
    // What the load itself threw away (templates it has copied, a second singleton) goes before its first frame.
    destroyPending();
}

// ---- the frame ----

// Calls one hook on every component of a list. The try block wraps the whole
// walk, so the common path costs no more than the calls themselves; a failing
// component is logged and the walk goes on after it.
template <class F> void Engine::runEach(std::vector<Component*>& list, F call, const char* what) {
    std::size_t i = 0;
    Component* current = nullptr;
    auto failed = [&](const char* why) {
        const std::string name = current && handles::resolve(current->handleId()) ? current->gameObject().name() : "?";
        platform::log::error(what, " of a component on \"", name, "\" failed: ", why);
        ++i;
    };
    while (i < list.size()) {
        try {
            for (; i < list.size(); ++i) {
                current = list[i];
                if (current) call(*current);
            }
        } catch (const std::exception& e) {
            failed(e.what());
        } catch (...) {
            failed("unknown exception");
        }
    }
}

template <class F> void Engine::runEach(CallList& list, F call, const char* what) {
    auto& buckets = list.buckets();
    for (std::size_t b = 0; b < buckets.size(); ++b) runEach(buckets[b], call, what);
}

template <class F> void Engine::eachSystem(F call) {
    // By index: a system's hook may add another system (Tweens::of), which moves the vector; the new one
    // takes part from its first hook after it is added.
    for (std::size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
}

void Engine::endFrame(bool ran) {
    destroyPending();
    // Scene loads wait while an ad covers the screen or the player is away; one that waited goes ahead
    // in the frame the cover ends.
    if (!suspended()) {
        if (ran) advanceAsyncLoads();
        if (!pendingScene_.empty()) switchScene(std::exchange(pendingScene_, {}));
    }
    compactLists();
}

// The frame, phase by phase: input, then either a suspended frame or the fixed steps, updates, routines
// and timers, tweens, late updates and drawing; both end with deferred destruction and the scene switch.
void Engine::frame(float dt) {
    g_current = this;
    time_.unscaledDeltaTime = dt;
    time_.realtimeSinceStartup += dt;
    input_.beginFrame();
    if (suspended()) {
        // Away, nothing moves on, not even the clock of an ad on screen.
        const float realDt = away_ ? 0.0f : dt;
        eachSystem([realDt](System& s) { s.suspendedFrame(realDt); });
        endFrame(false);
        return;
    }

    ++time_.frameCount;
    const float delta = std::min(dt, time_.maximumDeltaTime);
    time_.time += delta;
    routines_.beginFrame(time_.time, time_.frameCount);

    // Fixed steps: physics and its contacts, then fixedUpdate.
    fixedAccumulator_ += delta;
    const float step = time_.fixedDeltaTime;
    while (step > 0 && fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        time_.deltaTime = step;
        eachSystem([step](System& s) { s.fixedStep(step); });
        runEach(fixedUpdaters_, [](Component& c) { c.fixedUpdate(); }, "fixedUpdate");
    }
    time_.deltaTime = delta;

    eachSystem([](System& s) { s.preUpdate(); });
    runStarts();
    runEach(updaters_, [](Component& c) { c.update(); }, "update");
    routines_.resumeDue(time_.time, time_.frameCount);
    timers_.runDue(time_.time);
    eachSystem([delta](System& s) { s.tweenStep(delta); });
    runEach(lateUpdaters_, [](Component& c) { c.lateUpdate(); }, "lateUpdate");
    eachSystem([](System& s) { s.render(); });

    endFrame(true);
}

} // namespace engine
