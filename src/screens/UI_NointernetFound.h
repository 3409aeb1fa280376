#pragma once
// The battle lobby's error panel: one line saying why a battle cannot start ("No Internet
// Connection Found", "Insufficient Coin Found!") and a button that closes it.
// Thread: main thread only.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Text;

class UI_NointernetFound final : public Component {
public:
    Handle<Text> errormsg;

    // Opens the panel with `txt`.
    void Show(const std::string& txt);
};

}  // namespace vantor
