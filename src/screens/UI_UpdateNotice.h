#pragma once
// Opens the menu's new-version panel when the online manager learns of a newer version.
// Lives on the menu's panel manager object, so it registers with the menu and dies with it.
#include "online/UpdateNoticeLink.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class GameObject;

class UI_UpdateNotice final : public Component, public UpdateNoticeLink {
public:
    Handle<GameObject> panel;

    void Awake() override { UpdateNoticeLink::Register(this, this); }
    void OnDestroy() override { UpdateNoticeLink::Unregister(this); }
    void ShowUpdateNotice() override;
};

}  // namespace vantor
