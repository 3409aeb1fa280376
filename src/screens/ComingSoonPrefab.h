#pragma once
// The menu's honest placeholders for the tabs whose screens are still to come: the part's
// icon, its name and "Coming soon".
#include <string>

namespace vantor {

class Transform;

namespace mainmenu {

// The placeholder's icon, name and notice down `parent`, starting `top` below its top edge.
void ComingSoonBody(Transform* parent, const char* icon, const std::string& name, float top);
// One hidden placeholder screen per tab still to come, each registered with the tab bar.
void BuildComingSoonScreens(Transform* canvas);

}  // namespace mainmenu
}  // namespace vantor
