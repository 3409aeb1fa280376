/*
 * Dresses one grid icon for its level. SetLevel loads the level's data first, then chooses between
 * the locked look and the open one with number and stars; the button found in Awake carries both
 * the grey look and the click.
 */
#include "screens/UI_GameLevel_LevelIcon.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "targets/GameLevel.h"

namespace vantor {

void UI_GameLevel_LevelIcon::Awake() {
    if (!button) button = GetComponent<GUI_Button>();
}

void UI_GameLevel_LevelIcon::SetLevel(std::shared_ptr<GameLevel> level) {
    if (!level) return;
    level->LoadData();
    m_Level = std::move(level);
    const bool open = m_Level->isUnlock();
    if (GameObject* go = unlockUI.get()) go->SetActive(open);
    if (GameObject* go = lockUI.get()) go->SetActive(!open);
    // A locked icon stops here, leaving its number and stars untouched.
    if (!open) {
        if (GUI_Button* b = button.get()) b->SetGrayShader();
        return;
    }
    if (Text* t = levelText.get()) t->text(std::to_string(m_Level->levelID() + 1));
    if (Image* stars = starLevel.get()) {
        const int s = m_Level->starCount();
        // Two stars use entry 1. No stars, or more than there are sprites, hides the picture
        // instead of reading outside the list.
        const bool shown = s >= 1 && static_cast<std::size_t>(s) <= starLevelSprite.size();
        stars->gameObject()->SetActive(shown);
        if (shown) stars->sprite(starLevelSprite[static_cast<std::size_t>(s - 1)]);
    }
    if (GUI_Button* b = button.get()) b->CancelGrayShader();
}

void UI_GameLevel_LevelIcon::SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent) {
    if (GUI_Button* b = button.get()) b->SetNewListener(std::move(clickEvent));
}

}  // namespace vantor
