#pragma once
// The backend side of the online manager as the settings panel uses it: the player's
// published summary. Nothing registered: there is no login, and changes stay on the device.
#include <map>
#include <string>

#include "framework/ComponentLink.h"

namespace vantor {

class UserDataLink : public ComponentLink<UserDataLink> {
public:
    virtual ~UserDataLink() = default;
    virtual bool isLoggedIn() const = 0;
    // Writes these user-data fields (key to text) of the logged-in player.
    virtual void UpdateUserData(const std::map<std::string, std::string>& data) = 0;
};

}  // namespace vantor
