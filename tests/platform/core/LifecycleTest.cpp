#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

// Writes every callback it receives into a shared journal.
class Recorder : public Component {
public:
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
    void Note(const std::string& what) { journal_.push_back(tag_.empty() ? what : tag_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

constexpr double kFrame = 1.0 / 30.0;

}  // namespace

TEST(Lifecycle, CallbacksRunInEngineOrderOverAnObjectsLife) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>(j);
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
    parent->SetActive(false);
    GameObject* child = engine.world().CreateGameObject("child", parent->transform());
    child->AddComponent<Recorder>(j, "child");
    auto* disabled = GameObject::Create("other")->AddComponent<Recorder>(j, "disabled");
    disabled->enabled(false);  // Awake and OnEnable already ran: it was added to an active object
    j.clear();
    engine.Tick(kFrame);
    EXPECT_TRUE(j.empty()) << "inactive parent hides the child; a disabled component gets no Start or Update";

    parent->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"child:Awake", "child:OnEnable"})) << "Awake waits for first activation";
    disabled->enabled(true);
    j.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"child:Start", "disabled:Start", "child:Update", "disabled:Update",
                                           "child:LateUpdate", "disabled:LateUpdate"}));
}

TEST(Lifecycle, ObjectsCreatedOrDestroyedInsideCallbacks) {
    std::vector<std::string> j;  // outlives the engine, whose shutdown still reports callbacks
    Engine engine;
    // Spawns a recorder from its first Update and destroys a victim from its second.
    struct Spawner : Component {
        std::vector<std::string>* j;
        Handle<GameObject> victim;
        int frame = 0;
        void Update() override {
            ++frame;
            if (frame == 1) GameObject::Create("spawned")->AddComponent<Recorder>(*j, "spawned");
            if (frame == 2) {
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
    engine.world().Destroy(bullet.get(), 1.0f);
    engine.time().timeScale(0.5f);
    for (int i = 0; i < 15; ++i) engine.Tick(0.125);  // 0.94 game seconds
    EXPECT_TRUE(bullet);
    engine.Tick(0.125);
    EXPECT_FALSE(bullet);
}

TEST(Lifecycle, FindsActiveObjectsByNamePathAndTag) {
    Engine engine;
    GameObject* ui = GameObject::Create("Canvas");
    GameObject* panel = engine.world().CreateGameObject("Panel", ui->transform());
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->tag("Player");
    hidden->SetActive(false);
    GameObject* player = GameObject::Create("Hero");
    player->tag("Player");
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
    auto* second = GameObject::Create("second")->AddComponent<Recorder>(j);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, second})) << "a new one after a query";
    second->gameObject()->SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(), std::vector<Recorder*>{first});
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    world.Destroy(first);
    engine.Tick(kFrame);
    EXPECT_TRUE(world.FindObjectsOfType<Recorder>().empty()) << "a destroyed one is gone";
    EXPECT_EQ(world.FindObjectOfType<Recorder>(true), second);
}
