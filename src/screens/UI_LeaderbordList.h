#pragma once
// The leaderboard screen: the top of the global board, one row per entry in the backend's
// order, and the player's own row ("You", their place, their current rank) either in its
// place among them or after them. Show() rebuilds the rows from what the online side holds at
// that moment; replies that come later show the next time it opens. While the player's place
// is not known yet, their row shows "-" as the place and no other row is taken for theirs.
// Thread: main thread only.
#include <optional>
#include <string>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Handle.h"

namespace vantor {

class Transform;

class UI_LeaderbordList final : public Zarn_ComponentSingletonObject<UI_LeaderbordList> {
public:
    static constexpr const char* kYou = "You";
    static constexpr const char* kUnknownPosition = "-";

    Prefab leaderboarditem;  // builds one row carrying a LeaderboardData
    Handle<Transform> Root;
    std::optional<int> myposition;

    void Start() override;
    void Show() override;

private:
    void AddRow(const std::string& position, const std::string& name, int rank, bool mine);
    bool shown_ = false;
};

}  // namespace vantor
