#include "platform/core/World.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"

namespace vantor {

World::World(Engine& engine) : engine_(engine) {}

World::~World() = default;

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto object = std::make_shared<GameObject>(*this);
    object->name(std::move(name));
    object->sceneId_ = activeSceneId_;
    GameObject* raw = object.get();
    objects_.push_back(object);
    raw->transform_ = raw->AddComponent<Transform>();
    if (parent && parent->IsDestroyed()) {
        // A pointer kept past its object's end: a child there would dangle.
        spdlog::error("CreateGameObject: parent of '{}' is destroyed; creating it at the root", raw->name());
        parent = nullptr;
    }
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    }
    RefreshActivation(raw);
    return raw;
}

void World::OnComponentAttached(GameObject* object, Component* component) {
    component->gameObject_ = object;
    component->worldIndex_ = components_.size();
    components_.push_back(component);
    ++componentsVersion_;
    RefreshComponent(component);
}

void World::RefreshComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->IsDestroyed() || !go) return;
    if (!c->awoken_ && go->activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
    }
    const bool should = c->enabled_ && go->activeInHierarchy_ && !c->IsDestroyed() && c->awoken_;
    if (should == c->enabledReported_) return;
    c->enabledReported_ = should;
    if (should) {
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.emplace_back(c);
        }
        c->OnEnable();
    } else {
        c->OnDisable();
    }
}

void World::RefreshActivation(GameObject* object) {
    Transform* parent = object->transform_->parent();
    RefreshSubtree(object, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void World::RefreshSubtree(GameObject* object, bool parentActive) {
    if (object->IsDestroyed()) return;
    const bool active = parentActive && object->activeSelf_ && !object->dying_;
    const bool changed = active != object->activeInHierarchy_;
    object->activeInHierarchy_ = active;
    if (changed || active) {
        // Snapshot: callbacks may add components or reparent children.
        std::vector<Handle<Component>> comps(object->components_.begin(), object->components_.end());
        for (auto& h : comps) {
            if (Component* c = h.get()) {
                // Read the state afresh: an earlier component's callback may have moved us.
                if (!object->activeInHierarchy_) engine_.routines().StopAll(c);
                RefreshComponent(c);
            }
        }
    }
    if (!changed) return;
    std::vector<Handle<GameObject>> children;
    for (Transform* t : object->transform_->children_) children.emplace_back(t->gameObject());
    for (auto& h : children) {
        GameObject* child = h.get();
        // A callback above may have moved the child elsewhere; its new parent decides for it.
        if (child && child->transform_->parent_ == object->transform_)
            RefreshSubtree(child, object->activeInHierarchy_);
    }
}

void World::RunStarts() {
    // Components enabled by a Start get theirs in the same pass.
    while (!pendingStart_.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Component* c = h.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again when next enabled
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunUpdates() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->enabledReported_ && !c->IsDestroyed()) c->Update();
    }
}

void World::RunLateUpdates() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->enabledReported_ && !c->IsDestroyed()) c->LateUpdate();
    }
}

void World::Destroy(Object* target, float delay) {
    if (!target || target->IsDestroyed()) return;
    if (dynamic_cast<Transform*>(target)) {
        spdlog::error("Destroy: a Transform cannot be destroyed; destroy its GameObject '{}' instead",
                      static_cast<Transform*>(target)->gameObject()->name());
        return;
    }
    pendingDestroy_.push_back({Handle<Object>(target), engine_.time().timeAsDouble() + std::max(0.0f, delay)});
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform_->root();
    if (root != object->transform_)
        spdlog::warn("DontDestroyOnLoad: '{}' is not a root object; keeping its root '{}'", object->name(),
                     root->gameObject()->name());
    root->gameObject()->sceneId_ = kPersistentSceneId;
}

void World::ProcessDestroys() {
    const double now = engine_.time().timeAsDouble();
    // OnDestroy may destroy more; keep going until nothing due is left.
    for (;;) {
        std::vector<Handle<Object>> due;
        std::erase_if(pendingDestroy_, [&](PendingDestroy& p) {
            if (!p.target) return true;
            if (p.dueAt > now) return false;
            due.push_back(p.target);
            return true;
        });
        if (due.empty()) break;
        for (auto& h : due)
            if (Object* o = h.get()) DestroyNow(o);
    }
    Compact();
}

void World::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DestroyObjectTree(go);
        return;
    }
    auto* c = static_cast<Component*>(target);
    GameObject* owner = c->gameObject_;
    if (c->enabledReported_) {
        c->enabledReported_ = false;
        c->OnDisable();
    }
    FinishComponent(c);
    if (owner) {
        auto& list = owner->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            std::shared_ptr<Component> keep = *it;  // released after the list no longer holds it
            list.erase(it);
        }
    }
}

void World::FinishComponent(Component* c) {
    engine_.routines().StopAll(c);
    engine_.delayedCalls().CancelAll(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) components_[c->worldIndex_] = nullptr;
    ++componentsVersion_;
    needsCompact_ = true;
}

namespace {

// The objects under `root` (itself included) as they are now, parents first.
std::vector<GameObject*> CurrentTree(GameObject* root) {
    std::vector<GameObject*> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const Transform* t = tree[i]->transform();
        for (std::size_t c = 0; c < t->childCount(); ++c) tree.push_back(t->GetChild(c)->gameObject());
    }
    return tree;
}

}  // namespace

void World::DestroyObjectTree(GameObject* root) {
    if (root->IsDestroyed() || root->dying_) return;
    // Callbacks of a dying tree may change it. The rule: whatever is moved out from under the
    // root before its turn lives on; whatever is created under it dies with it.
    //
    // Disabling runs through the normal activation walk, so a child re-parented away from
    // inside OnDisable is judged by its new parent, and objects created under the tree start
    // inactive (no Awake, hence no OnDestroy).
    root->dying_ = true;
    RefreshActivation(root);
    // OnDestroy may add objects or components to the tree; walk it again until nothing is left.
    for (bool finishedAny = true; finishedAny;) {
        finishedAny = false;
        for (GameObject* go : CurrentTree(root)) {
            // Scripts first: their OnDestroy still sees a working transform.
            std::vector<Handle<Component>> comps;
            for (auto& c : go->components_)
                if (c.get() != go->transform_) comps.emplace_back(c.get());
            comps.emplace_back(go->transform_);
            for (auto& h : comps) {
                Component* c = h.get();
                if (!c || c->gameObject_ != go || !go->transform_->IsChildOf(root->transform_)) continue;
                FinishComponent(c);
                finishedAny = true;
            }
        }
    }
    const std::vector<GameObject*> tree = CurrentTree(root);
    root->transform_->DetachFromParent();
    for (GameObject* go : tree) {
        go->destroyed_ = true;
        go->activeInHierarchy_ = false;
        go->transform_->children_.clear();
    }
    needsCompact_ = true;
}

void World::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
    // Move dying objects out before releasing them: their destructors must not see the list mid-erase.
    std::vector<std::shared_ptr<GameObject>> dead;
    std::erase_if(objects_, [&](auto& o) {
        if (!o->IsDestroyed()) return false;
        dead.push_back(std::move(o));
        return true;
    });
}

void World::DestroyScene(int sceneId) {
    // Callbacks may leave new roots in the dying scene (a child moved to the root keeps its
    // scene), so look again until none is left.
    for (auto roots = RootObjects(sceneId); !roots.empty(); roots = RootObjects(sceneId))
        for (GameObject* root : roots) DestroyObjectTree(root);
    Compact();
}

void World::DestroyAll() {
    for (int pass = 0; pass < 4 && !objects_.empty(); ++pass) {
        std::vector<Handle<GameObject>> roots;
        for (auto& o : objects_)
            if (!o->IsDestroyed() && !o->transform_->parent()) roots.emplace_back(o.get());
        for (auto& h : roots)
            if (GameObject* go = h.get()) DestroyObjectTree(go);
        Compact();
    }
}

const std::vector<Component*>& World::CachedOfType(std::type_index type, bool (*matches)(Component*)) const {
    TypeCache& cache = typeCache_[type];
    if (cache.version != componentsVersion_) {
        cache.matches.clear();
        for (Component* c : components_)
            if (c && matches(c)) cache.matches.push_back(c);
        cache.version = componentsVersion_;
    }
    return cache.matches;
}

std::vector<GameObject*> World::RootObjects(int sceneId) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->IsDestroyed() && !o->transform_->parent() && o->sceneId_ == sceneId) out.push_back(o.get());
    return out;
}

GameObject* World::Find(std::string_view path) const {
    // "name", "parent/child" (from any object named "parent"), or "/root/child".
    const bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->IsDestroyed() || !o->activeInHierarchy_ || o->name() != head) continue;
        if (rooted && o->transform_->parent()) continue;
        if (slash == std::string_view::npos) return o.get();
        Transform* t = o->transform_->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void World::BroadcastApplicationPause(bool paused) {
    for (Handle<Component> h : std::vector<Handle<Component>>(components_.begin(), components_.end()))
        if (Component* c = h.get(); c && c->gameObject()->activeInHierarchy()) c->OnApplicationPause(paused);
}

void World::BroadcastApplicationQuit() {
    for (Handle<Component> h : std::vector<Handle<Component>>(components_.begin(), components_.end()))
        if (Component* c = h.get(); c && c->gameObject()->activeInHierarchy()) c->OnApplicationQuit();
}

}  // namespace vantor
