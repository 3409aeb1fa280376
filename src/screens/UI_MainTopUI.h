#pragma once
// The menu's top bar: the player's avatar and name, coins, rank and experience. Every part
// that changes them calls Refresh(), which is also where a full experience bar turns into a
// rank: the rank rises, the experience starts again and the rank-up panel opens (and it
// opens again while a rank-up's reward is left unclaimed). It is the online manager's way to
// the menu (MenuNoticeLink): tips through the tips panel, and the bar refreshed.
// Thread: main thread only.
#include <string>

#include "online/MenuNoticeLink.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class GameObject;
class Image;
class Slider;
class Text;

class UI_MainTopUI final : public Component, public MenuNoticeLink {
public:
    Handle<Text> goldText, expText, RankText;
    Handle<Slider> Fillimage;
    Handle<GameObject> rankupUI;
    Handle<Component> buttonGroup;  // the menu's tab bar
    Handle<Image> Avatarimg;
    Handle<Text> AvatarName;
    static inline Handle<UI_MainTopUI> instance;

    void Awake() override { MenuNoticeLink::Register(this, this); }
    void Start() override;
    void Refresh();
    // MenuNoticeLink.
    void ShowTip(const std::string& text) override;
    void RefreshTopBar() override { Refresh(); }
    void Rate();
    // On the desktop the share text goes to the clipboard, and the tips panel says so.
    void Share();
    // "Download This Awesome <product> From Here: <store page>".
    static std::string ShareText();
};

}  // namespace vantor
