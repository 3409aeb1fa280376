/*
 * Opens the tutorial panel on one page: Show(int) takes the page's texts from a fixed table,
 * switches on the one picture that belongs to it and records the page as shown. Awake makes the
 * panel reachable as the singleton and through TutorialPanelLink, until OnDestroy ends the link.
 */
#include "screens/UI_TutorialPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vantor {

const UI_TutorialPanel::Page& UI_TutorialPanel::PageOf(int id) {
    static const Page pages[] = {
        {"Welcome", "Try\n New <color='orange'>Challenge</color> Mode.", "challengebtn"},
        {"Reward", "Claim\n New <color='orange'>Achievement</color> and Rankup.", "achievementbtn"},
        {"Shop", "Buy\n New <color='orange'>Accessories</color> and <color='orange'>powers</color> to play more accurately.",
         "shopbtn"},
    };
    // Ids count from 1, so id 3 reads pages[2]. There is no range check here; Show(int) makes one
    // before it calls.
    return pages[id - 1];
}

void UI_TutorialPanel::Awake() {
    SetInstance(this);
    TutorialPanelLink::Register(this, this);
}

void UI_TutorialPanel::OnDestroy() { TutorialPanelLink::Unregister(this); }

void UI_TutorialPanel::Start() {
    // A page asked for before the first frame has already set isshow, and hiding the panel here
    // would close it again.
    if (!isshow) gameObject()->SetActive(false);
}

void UI_TutorialPanel::Show(int id) {
    if (id < 1 || id > 3) return;
    isshow = true;
    // Same order as the page table, because id - 1 indexes both.
    Image* images[] = {challenge.get(), achievement.get(), shop.get()};
    for (Image* image : images)
        if (image) image->gameObject()->SetActive(false);
    const Page& page = PageOf(id);
    if (Text* t = title.get()) t->text(page.title);
    if (Text* d = desc.get()) d->text(page.description);
    if (Image* shown = images[id - 1]) shown->gameObject()->SetActive(true);
    engine().prefs().SetInt(page.shownKey, 1);
    gameObject()->SetActive(true);
}

void UI_TutorialPanel::Hide() {
    Zarn_ComponentSingletonObject::Hide();
    isshow = false;
    gameObject()->SetActive(false);
}

}  // namespace vantor
