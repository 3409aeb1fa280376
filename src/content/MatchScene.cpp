#include "content/MatchScene.h"

#include "content/AutoPlay.h"
#include "content/RangeDressing.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "shooting/ShooterPrefab.h"

namespace vantor {

namespace {

constexpr Vector3 kSunTravel{0.55f, -0.6f, 0.55f};

}  // namespace

void BuildMatchScene(Engine&, const Scene&) {
    range::BuildSkyAndSun(kSunTravel);
    range::BuildGround();
    range::BuildRopes();
    range::BuildLeaves();

    GameObject* go = GameObject::Create("GameController");
    // Configured before it wakes: Awake builds the match from these.
    go->SetActive(false);
    auto* controller = go->AddComponent<GameController>();
    controller->playerController = ShooterPrefab::Make();
    if (GameObject* leaves = GameObject::Find("FallingLeaves")) controller->Leaf_partical = leaves;
    go->SetActive(true);

    if (AutoPlay::requested()) AutoPlay::AddPlayer();
}

}  // namespace vantor
