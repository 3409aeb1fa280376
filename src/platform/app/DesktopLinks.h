#pragma once
// What the game's "open the store page" and "share" mean on the desktop: the system browser
// (xdg-open, through SDL) and the clipboard.
namespace vantor {

struct Application;

void InstallDesktopLinks(Application& app);

}  // namespace vantor
