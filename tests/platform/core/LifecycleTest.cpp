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
    Engine engine;
    std::vector<std::string> j;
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
