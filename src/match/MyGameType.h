#pragma once
// Set on the controller by the scene; nothing depends on it.
namespace vantor {

enum class MyGameType { TwoPlayer = 0, FourPlayer = 1, Private = 2 };

}  // namespace vantor
