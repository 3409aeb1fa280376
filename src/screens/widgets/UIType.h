#pragma once
// The five screens of the main menu's tab bar. The values are the tabs' order on the bar.
namespace vantor {

enum class UIType { GameLevel = 0, About = 1, Battle = 2, Arsenal = 3, Store = 4 };

inline constexpr int kUITypeCount = 5;

}  // namespace vantor
