/*
 * Checks how scenes replace each other, how background loads report and end, and how asset objects
 * and resources are looked up. The fixture registers three scenes whose builders each create one
 * named object, so finding that object shows which scene is present. A load is only requested by
 * LoadScene or LoadSceneAsync and takes effect during a later Tick, which is why the tests tick
 * before looking. Markers write their destruction into a journal owned by the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

struct Marker : Component {
    // Null until a builder sets it, so a marker without a journal is destroyed silently.
    std::vector<std::string>* journal = nullptr;
    void OnDestroy() override {
        if (journal) journal->push_back(name() + " destroyed");
    }
};

struct Scenes : ::testing::Test {
    std::vector<std::string> journal;  // outlives the engine, whose shutdown destroys markers
    Engine engine;
    void SetUp() override {
        auto builder = [this](const char* objectName) {
            // Keeps the bare character pointer, which is fine for the string literals passed below
            // because they live as long as the program.
            return [this, objectName](Engine& e, const Scene&) {
                e.world().CreateGameObject(objectName)->AddComponent<Marker>()->journal = &journal;
            };
        };
        // The order of registration gives the build index: Boot is 0, Level 1 and Scene01 2. The
        // tests load by these numbers too.
        engine.scenes().Register("Boot", builder("boot object"));
        engine.scenes().Register("Level", builder("menu object"), {"Sound/click"});
        engine.scenes().Register("Scene01", builder("match object"));
        engine.resources().Register("Sound/click", std::make_shared<AudioClip>("click", 0.1f));
    }
};

}  // namespace

TEST_F(Scenes, LoadingReplacesTheSceneAtTheEndOfTheFrameButKeepsSurvivors) {
    ASSERT_TRUE(engine.scenes().LoadScene("Boot"));
    EXPECT_EQ(GameObject::Find("boot object"), nullptr) << "nothing happens before the end of the frame";
    engine.Tick(0.1);
    ASSERT_NE(GameObject::Find("boot object"), nullptr);
    GameObject* manager = GameObject::Create("manager");
    engine.world().DontDestroyOnLoad(manager);
    // A handle instead of the raw pointer, because it can be tested after the load without
    // touching an object that might be gone.
    Handle<GameObject> managerHandle(manager);

    ASSERT_TRUE(engine.scenes().LoadScene(1));
    engine.Tick(0.1);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Level");
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex, 1);
    EXPECT_EQ(GameObject::Find("boot object"), nullptr);
    EXPECT_NE(GameObject::Find("menu object"), nullptr);
    EXPECT_TRUE(managerHandle);
    // Exactly one entry: the old scene's object was destroyed once. The manager has no Marker and
    // would not show up here, hence the handle check.
    EXPECT_EQ(journal, std::vector<std::string>{"boot object destroyed"});
}

TEST_F(Scenes, AnUnknownSceneIsRefusedAndTheCurrentOneStays) {
    engine.scenes().LoadScene("Boot");
    engine.Tick(0.1);
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    // Three scenes are registered, so 7 is beyond the end and -1 before the start; both must be
    // refused rather than used as an index.
    EXPECT_FALSE(engine.scenes().LoadScene(7));
    EXPECT_FALSE(engine.scenes().LoadScene(-1));
    EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
    // Gives a request that was wrongly accepted the chance to take effect before the checks.
    engine.Tick(0.1);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Boot");
    EXPECT_NE(GameObject::Find("boot object"), nullptr);
}

TEST_F(Scenes, BackgroundLoadReportsProgressAndWaitsForActivation) {
    auto op = engine.scenes().LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    // Set before the first tick, so the load cannot activate in the meantime.
    op->allowSceneActivation = false;
    engine.Tick(0.1);
    // Preloading accounts for progress up to 0.9; the rest comes with activation, so a held load
    // stays here and is not done.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "its one preload is done";
    EXPECT_FALSE(op->isDone());
    engine.Tick(0.1);
    EXPECT_EQ(GameObject::Find("menu object"), nullptr) << "held until activation is allowed";
    op->allowSceneActivation = true;
    engine.Tick(0.1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("menu object"), nullptr);
}

TEST(AssetLibrary, AssetObjectsStayInactiveAndInstantiateFreshCopies) {
    Engine engine;
    struct Price : Component {
        int coins = 0;
        bool awoken = false;
        void Awake() override { awoken = true; }
    };
    // The builder gets the parent to attach to and finds the engine through Engine::current(), so
    // it can serve both for the asset and for later copies.
    Prefab gun{"Gun", [](Transform* parent) {
                   GameObject* go = Engine::current().world().CreateGameObject("Gun", parent);
                   go->AddComponent<Price>()->coins = 500;
                   return go;
               }};
    GameObject* asset = engine.assets().Add(gun);
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(asset->activeInHierarchy());
    // The component exists and holds the builder's 500 coins, but Awake has not run, since the
    // object was never active.
    EXPECT_FALSE(asset->GetComponent<Price>()->awoken) << "asset objects never get callbacks";
    EXPECT_EQ(asset->GetComponent<Price>()->coins, 500);
    // Adding the same prefab again returns the existing object, so the pointer can serve as the
    // asset's identity.
    EXPECT_EQ(engine.assets().Add(gun), asset) << "added once";

    GameObject* copy = engine.assets().Instantiate(asset);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, asset);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The copy is active, so its Awake runs, unlike the asset's.
    EXPECT_TRUE(copy->GetComponent<Price>()->awoken);
    EXPECT_TRUE(engine.assets().IsAsset(asset));
    EXPECT_FALSE(engine.assets().IsAsset(copy));
    EXPECT_EQ(engine.assets().Instantiate(copy), nullptr) << "only asset objects can be instantiated by identity";

    // The library survives scene loads.
    engine.scenes().Register("Empty", [](Engine&, const Scene&) {});
    engine.scenes().LoadScene("Empty");
    engine.Tick(0.1);
    EXPECT_EQ(engine.assets().Get("Gun"), asset);
}

TEST(Resources, MissingOrMistypedResourcesAreNull) {
    Engine engine;
    engine.resources().Register("Sound/shot", std::make_shared<AudioClip>("shot", 0.4f));
    EXPECT_NE(engine.resources().Load<AudioClip>("Sound/shot"), nullptr);
    // The path exists but holds an AudioClip; asking for another type must yield null and not a
    // wrongly cast pointer.
    EXPECT_EQ(engine.resources().Load<Sprite>("Sound/shot"), nullptr);
    EXPECT_EQ(engine.resources().Load<AudioClip>("Sound/none"), nullptr);
}

TEST_F(Scenes, AReplacedBackgroundLoadEndsAsSupersededAndItsWaitersGoOn) {
    auto host = GameObject::Create("loader");
    // The waiting routine has to survive the switch to Scene01; on an ordinary object it would be
    // destroyed with its scene and could not go on.
    engine.world().DontDestroyOnLoad(host);
    struct Waiter : Component {};
    auto* waiter = host->AddComponent<Waiter>();
    auto op = engine.scenes().LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    bool waitEnded = false;
    // Takes the operation by value, so the routine and its condition share ownership for as long
    // as they wait.
    waiter->StartCoroutine([](std::shared_ptr<AsyncOperation> o, bool& ended) -> Routine {
        co_await WaitUntil{[o] { return o->isDone(); }};
        ended = true;
    }(op, waitEnded));
    engine.Tick(0.1);
    EXPECT_FALSE(op->isDone());

    ASSERT_TRUE(engine.scenes().LoadScene("Scene01"));
    // Checked before any tick: the held load must end the moment another replaces it, or a routine
    // waiting on isDone() would hang.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->superseded());
    engine.Tick(0.1);
    engine.Tick(0.1);
    EXPECT_TRUE(waitEnded);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Scene01");
    EXPECT_EQ(GameObject::Find("menu object"), nullptr) << "the superseded scene never activates";
    EXPECT_NE(GameObject::Find("match object"), nullptr);

    // A load that simply completes is not superseded.
    auto next = engine.scenes().LoadSceneAsync("Level");
    for (int i = 0; i < 3; ++i) engine.Tick(0.1);
    EXPECT_TRUE(next->isDone());
    EXPECT_FALSE(next->superseded());
}

namespace {

// Leaves something behind while its scene unloads, the way a careless OnDestroy might.
struct LeavesSomethingBehind : Component {
    enum class What { NewRootInOnDestroy, NewRootInOnDisable, ChildMovedToTheRoot };
    What what = What::NewRootInOnDestroy;
    void OnDisable() override {
        if (what == What::NewRootInOnDisable) GameObject::Create("left behind");
        // The third case needs a child to move; without the count check GetChild(0) would ask for
        // one that may not exist.
        if (what == What::ChildMovedToTheRoot && transform()->childCount() > 0)
            transform()->GetChild(0)->SetParent(nullptr);
    }
    void OnDestroy() override {
        if (what == What::NewRootInOnDestroy) GameObject::Create("left behind");
    }
};

}  // namespace

TEST_F(Scenes, ObjectsMadeWhileASceneUnloadsDoNotOutliveTheNextLoad) {
    using W = LeavesSomethingBehind::What;
    for (W what : {W::NewRootInOnDestroy, W::NewRootInOnDisable, W::ChildMovedToTheRoot}) {
        SCOPED_TRACE(static_cast<int>(what));
        // Each round starts by loading Boot, so the dropper belongs to a scene that the next load
        // will unload.
        engine.scenes().LoadScene("Boot");
        engine.Tick(0.1);
        GameObject* dropper = GameObject::Create("dropper");
        dropper->AddComponent<LeavesSomethingBehind>()->what = what;
        // This child already exists before the unload, unlike the objects the other two cases
        // create during it.
        if (what == W::ChildMovedToTheRoot) engine.world().CreateGameObject("left behind", dropper->transform());

        engine.scenes().LoadScene("Level");
        engine.Tick(0.1);
        GameObject* left = GameObject::Find("left behind");
        if (what == W::ChildMovedToTheRoot) {
            EXPECT_EQ(left, nullptr) << "a root of the unloading scene goes with it";
        } else {
            ASSERT_NE(left, nullptr) << "made during the unload, it belongs to the scene being loaded";
            // The new object must carry the id of the incoming scene; with the old id or none, the
            // following load would not know to remove it.
            EXPECT_EQ(left->sceneId(), engine.scenes().GetActiveScene().id);
        }
        engine.scenes().LoadScene("Scene01");
        engine.Tick(0.1);
        EXPECT_EQ(GameObject::Find("left behind"), nullptr) << "the next load takes it";
    }
}
