/*
 * Opens the error panel and puts the caller's message in its text line.
 */
#include "screens/UI_NointernetFound.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace vantor {

void UI_NointernetFound::Show(const std::string& txt) {
    gameObject()->SetActive(true);
    if (Text* t = errormsg.get()) t->text(txt);
}

}  // namespace vantor
