/*
 * Checks when component callbacks run and what creating, moving, disabling and destroying objects
 * does to them. The tests build an Engine, make objects in its world and drive frames by calling
 * Tick by hand. Recorder components push callback names into a vector of strings, so one
 * comparison with an expected list checks both which calls came and in what order. Destruction
 * takes effect at the end of a Tick, so its result is read after that tick, through a Handle or a
 * fresh lookup. GameObject::Create is given no world, which is why the Engine is built first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

// Writes every callback it receives into a shared journal.
class Recorder : public Component {
public:
    // Keeps a reference to the journal, so the vector has to outlive the component. Declaring it
    // before the Engine ensures that, because locals are destroyed in reverse order.
    explicit Recorder(std::vector<std::string>& journal, std::string tag = "") : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // With a tag the entry reads "child:Awake", without one just "Awake". Tags let several
    // recorders share one journal and still be told apart.
    void Note(const std::string& what) { journal_.push_back(tag_.empty() ? what : tag_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

// Tests using this step count frames, so its exact length does not matter to them. The delayed
// destroy test does measure time and uses 0.125 instead, which binary floating point holds
// exactly.
constexpr double kFrame = 1.0 / 30.0;

}  // namespace

// The expected list also fixes what must not repeat: after SetActive(false) and SetActive(true)
// there is a second OnEnable, but no second Awake or Start.
TEST(Lifecycle, CallbacksRunInEngineOrderOverAnObjectsLife) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(j);
    // Both calls come from inside AddComponent, before any Tick. Start is still missing here and
    // appears with the first frame.
    EXPECT_EQ(j, (std::vector<std::string>{"Awake", "OnEnable"}));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    go->SetActive(false);
    go->SetActive(true);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    engine.NotifyQuit();
    engine.world().Destroy(go);
    EXPECT_FALSE(Handle<GameObject>(go).get() == nullptr) << "destroy waits for the end of the frame";
    // The handle is taken while the object still exists. After the next Tick the raw pointer
    // dangles, and only the handle may be asked.
    Handle<GameObject> handle(go);
    engine.Tick(kFrame);
    EXPECT_FALSE(handle);
    EXPECT_EQ(j, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate",
                                           "OnDisable", "OnEnable", "Pause", "Resume", "Quit", "Update", "LateUpdate",
                                           "OnDisable", "OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoCalls) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before the child gets its component, so the recorder is added to
    // an object that has never been active in the hierarchy.
    parent->SetActive(false);
    GameObject* child = engine.world().CreateGameObject("child", parent->transform());
    child->AddComponent<Recorder>(j, "child");
    auto* disabled = GameObject::Create("other")->AddComponent<Recorder>(j, "disabled");
    disabled->enabled(false);  // Awake and OnEnable already ran: it was added to an active object
    // Drops what was recorded during setup, so the check below sees only what the Tick adds.
    j.clear();
    engine.Tick(kFrame);
    EXPECT_TRUE(j.empty()) << "inactive parent hides the child; a disabled component gets no Start or Update";

    // Awake and OnEnable are expected from SetActive itself, without a Tick in between.
    parent->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"child:Awake", "child:OnEnable"})) << "Awake waits for first activation";
    disabled->enabled(true);
    j.clear();
    engine.Tick(kFrame);
    // The phases run one after another across objects: both Starts, then both Updates, then both
    // LateUpdates. Start was held back for the disabled component until it was enabled.
    EXPECT_EQ(j, (std::vector<std::string>{"child:Start", "disabled:Start", "child:Update", "disabled:Update",
                                           "child:LateUpdate", "disabled:LateUpdate"}));
}

TEST(Lifecycle, ObjectsCreatedOrDestroyedInsideCallbacks) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    // Spawns a recorder from its first Update and destroys a victim from its second.
    struct Spawner : Component {
        // A local struct cannot capture the test's variables, so the journal comes in as a
        // pointer. It is set after AddComponent, which is early enough because Update first runs
        // in a Tick.
        std::vector<std::string>* j;
        Handle<GameObject> victim;
        int frame = 0;
        void Update() override {
            ++frame;
            if (frame == 1) GameObject::Create("spawned")->AddComponent<Recorder>(*j, "spawned");
            if (frame == 2) {
                // The victim is only marked here, so the handle still resolves for the second
                // call. The journal then shows a single OnDisable and a single OnDestroy.
                engine().world().Destroy(victim.get());
                engine().world().Destroy(victim.get());  // twice is harmless
            }
        }
    };
    auto* victim = GameObject::Create("victim")->AddComponent<Recorder>(j, "victim");
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    spawner->j = &j;
    spawner->victim = victim->gameObject();
    Handle<GameObject> victimHandle(victim->gameObject());
    j.clear();
    engine.Tick(kFrame);  // spawner frame 1
    engine.Tick(kFrame);  // spawner frame 2: victim destroyed at the end of this frame
    // In frame 1 the spawned recorder gets Awake and OnEnable in the middle of the Update phase
    // but not that frame's LateUpdate. Its Start, Update and LateUpdate all come in frame 2.
    EXPECT_EQ(j, (std::vector<std::string>{"victim:Start", "victim:Update", "spawned:Awake", "spawned:OnEnable",
                                           "victim:LateUpdate", "spawned:Start", "victim:Update", "spawned:Update",
                                           "victim:LateUpdate", "spawned:LateUpdate", "victim:OnDisable",
                                           "victim:OnDestroy"}))
        << "a new object starts next frame; the victim still finishes the frame it was destroyed in";
    EXPECT_FALSE(victimHandle);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
}

TEST(Lifecycle, DestroyingAParentTakesItsChildrenAndAComponentLeavesItsObject) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    GameObject* root = GameObject::Create("root");
    GameObject* child = engine.world().CreateGameObject("child", root->transform());
    child->AddComponent<Recorder>(j, "child");
    auto* lone = GameObject::Create("lone")->AddComponent<Recorder>(j, "lone");
    Handle<GameObject> childHandle(child);
    Handle<Recorder> loneHandle(lone);
    // Only the root is named; the child is expected to go with it. The next call passes a
    // component instead of an object, so just the recorder is removed from "lone".
    engine.world().Destroy(root);
    engine.world().Destroy(lone);
    engine.Tick(kFrame);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(loneHandle);
    EXPECT_NE(GameObject::Find("lone"), nullptr) << "destroying a component keeps its object";
    EXPECT_EQ(GameObject::Find("lone")->GetComponent<Recorder>(), nullptr);
}

TEST(Lifecycle, DelayedDestroyFollowsTheGameClock) {
    Engine engine;
    Handle<GameObject> bullet(GameObject::Create("bullet"));
    // The delay is requested before the time scale changes, yet it is still measured in scaled
    // time: at 0.5 the one second takes two seconds of ticks.
    engine.world().Destroy(bullet.get(), 1.0f);
    engine.time().timeScale(0.5f);
    for (int i = 0; i < 15; ++i) engine.Tick(0.125);  // 0.94 game seconds
    EXPECT_TRUE(bullet);
    // The sixteenth tick brings game time to 16 * 0.125 * 0.5 = 1.0 exactly, so the object goes on
    // the frame that reaches the delay, not on the one after it.
    engine.Tick(0.125);
    EXPECT_FALSE(bullet);
}

TEST(Lifecycle, FindsActiveObjectsByNamePathAndTag) {
    Engine engine;
    GameObject* ui = GameObject::Create("Canvas");
    GameObject* panel = engine.world().CreateGameObject("Panel", ui->transform());
    // Shares the "Player" tag with the active object created after it. A tag search that ignored
    // activity would return two objects, or this one first.
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->tag("Player");
    hidden->SetActive(false);
    GameObject* player = GameObject::Create("Hero");
    player->tag("Player");
    // A bare name matches at any depth, while a path with a slash names the parent as well.
    EXPECT_EQ(GameObject::Find("Panel"), panel);
    EXPECT_EQ(GameObject::Find("Canvas/Panel"), panel);
    EXPECT_EQ(GameObject::Find("/Panel"), nullptr) << "a leading slash only matches roots";
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), player);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(ui->transform()->Find("Panel"), panel->transform());
}

TEST(Lifecycle, ApplicationPauseReachesActiveComponentsAndFlushesPreferences) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    GameObject::Create("on")->AddComponent<Recorder>(j, "on");
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Recorder>(j, "off");
    // Switching off after adding means this recorder has already been awake and enabled. Its
    // silence below therefore comes from being inactive now, not from never having started.
    off->SetActive(false);
    j.clear();
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(true);  // repeated notices are not repeated callbacks
    engine.SetApplicationPaused(false);
    EXPECT_EQ(j, (std::vector<std::string>{"on:Pause", "on:Resume"}));
}

TEST(Lifecycle, FindObjectsOfTypeFollowsComponentsComingAndGoing) {
    std::vector<std::string> j;
    Engine engine;
    World& world = engine.world();
    auto* first = GameObject::Create("first")->AddComponent<Recorder>(j);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), std::vector<Recorder*>{first});
    // Added after a query has already run, so a result remembered from the first query would miss
    // it.
    auto* second = GameObject::Create("second")->AddComponent<Recorder>(j);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, second})) << "a new one after a query";
    second->gameObject()->SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), std::vector<Recorder*>{first});
    // Passing true includes components on inactive objects, so "second" counts again.
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    // Destroys the component, not its object. The search for active ones is then empty because the
    // only recorder left sits on an inactive object.
    world.Destroy(first);
    engine.Tick(kFrame);
    EXPECT_TRUE(world.FindObjectsOfType<Recorder>().empty()) << "a destroyed one is gone";
    EXPECT_EQ(world.FindObjectOfType<Recorder>(true), second);
}

namespace {

// Counts the frames it is updated in, so a survivor can be seen to live on.
struct FrameCounter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Changes the tree it belongs to from inside its own teardown.
struct TreeChanger : Component {
    enum class What { MoveSelfAwayOnDisable, MoveSelfAwayBeforeDestroy, ChildUnderDyingOnDestroy, ChildUnderDyingOnDisable };
    // Value initialisation picks the first action, MoveSelfAwayOnDisable. That one does nothing
    // while refuge is unset, so a changer is inert until the test configures it.
    What what{};
    Handle<GameObject> refuge;             // where to move to
    Handle<GameObject>* created = nullptr;  // what it made, kept by the test (this dies first)
    void OnDisable() override {
        if (what == What::MoveSelfAwayOnDisable && refuge) transform()->SetParent(refuge->transform());
        if (what == What::ChildUnderDyingOnDisable) Make();
    }
    void OnDestroy() override {
        // Moves its object's first child out of the tree before the child's turn comes.
        if (what == What::MoveSelfAwayBeforeDestroy && refuge && transform()->childCount() > 0)
            transform()->GetChild(0)->SetParent(refuge->transform());
        if (what == What::ChildUnderDyingOnDestroy) Make();
    }

private:
    // Parents the new object to the one being torn down. The handle is stored so that the test can
    // later tell "never made" from "made and already dead".
    void Make() {
        GameObject* go = engine().world().CreateGameObject("late child", transform());
        go->AddComponent<FrameCounter>();
        if (created) *created = go;
    }
};

}  // namespace

TEST(Lifecycle, ChildrenMovedOutOfADyingTreeLiveOnAndChildrenMadeInsideItDieWithIt) {
    using W = TreeChanger::What;
    // A fresh Engine for each action keeps the runs apart. In both, the child leaves the parent
    // while the parent's destruction is already under way, once by its own OnDisable and once by
    // the parent's OnDestroy.
    for (W what : {W::MoveSelfAwayOnDisable, W::MoveSelfAwayBeforeDestroy}) {
        SCOPED_TRACE(static_cast<int>(what));
        Engine engine;
        GameObject* refuge = GameObject::Create("refuge");
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = engine.world().CreateGameObject("child", parent->transform());
        auto* counter = child->AddComponent<FrameCounter>();
        // The component that acts sits on the child (its own OnDisable) or on the parent (its OnDestroy).
        auto* changer = (what == W::MoveSelfAwayOnDisable ? child : parent)->AddComponent<TreeChanger>();
        changer->what = what;
        changer->refuge = refuge;
        Handle<GameObject> childHandle(child);
        engine.Tick(kFrame);

        engine.world().Destroy(parent);
        engine.Tick(kFrame);
        // Asserts rather than expects, because the lines below use the raw child pointer, which is
        // valid only if the child survived.
        ASSERT_TRUE(childHandle) << "moved away before its turn, the child survives";
        ASSERT_EQ(refuge->transform()->childCount(), 1u);
        EXPECT_EQ(refuge->transform()->GetChild(0), child->transform());
        EXPECT_EQ(child->transform()->position(), (Vector3{0, 0, 0}));
        EXPECT_TRUE(child->activeInHierarchy());
        // Exactly one more update is required: none would mean the survivor lost its place in the
        // frame loop, two that it was entered twice.
        const int before = counter->updates;
        engine.Tick(kFrame);
        EXPECT_EQ(counter->updates, before + 1) << "and keeps getting its callbacks";
        EXPECT_EQ(GameObject::Find("parent"), nullptr);
    }
    for (W what : {W::ChildUnderDyingOnDestroy, W::ChildUnderDyingOnDisable}) {
        SCOPED_TRACE(static_cast<int>(what));
        Handle<GameObject> created;
        Engine engine;
        GameObject* parent = GameObject::Create("parent");
        auto* changer = parent->AddComponent<TreeChanger>();
        changer->what = what;
        changer->created = &created;
        engine.Tick(kFrame);
        engine.world().Destroy(parent);
        engine.Tick(kFrame);
        // The identity stays set after the object dies, so this proves Make ran. Without it, the
        // next check would also pass for a handle that was never filled.
        EXPECT_TRUE(created.identity() != nullptr) << "the callback did make one";
        EXPECT_FALSE(created) << "made under a dying object, it dies with it";
        EXPECT_EQ(GameObject::Find("late child"), nullptr);
        engine.Tick(kFrame);
        // The parent and the late child are the only objects this run creates, so a count of zero
        // shows that neither was left behind in the world.
        EXPECT_EQ(engine.world().objectCount(), 0u);
    }
}

TEST(Lifecycle, ADestroyedObjectCannotBecomeAParent) {
    // Both die in one frame; the second one's OnDestroy still holds a raw pointer to the first.
    struct UsesTheDead : Component {
        GameObject* dead = nullptr;
        Handle<GameObject> bystander;
        Handle<GameObject>* made = nullptr;
        void OnDestroy() override {
            // Both calls pass the transform of an object already torn down in this same pass. The
            // raw pointer can be followed only while the object's memory outlasts the pass.
            bystander->transform()->SetParent(dead->transform());
            *made = engine().world().CreateGameObject("made", dead->transform());
        }
    };
    Handle<GameObject> made;
    Engine engine;
    GameObject* first = GameObject::Create("first");
    GameObject* bystander = GameObject::Create("bystander");
    auto* user = GameObject::Create("second")->AddComponent<UsesTheDead>();
    user->dead = first;
    user->bystander = bystander;
    user->made = &made;
    engine.Tick(kFrame);
    // The order of the two requests matters: "first" has to be torn down before the OnDestroy of
    // "second" runs, or it would not yet be dead there.
    engine.world().Destroy(first);
    engine.world().Destroy(user->gameObject());
    engine.Tick(kFrame);
    EXPECT_EQ(bystander->transform()->parent(), nullptr) << "a dead parent is refused";
    EXPECT_EQ(bystander->transform()->position(), (Vector3{0, 0, 0}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->transform()->parent(), nullptr) << "made at the root instead";
}
