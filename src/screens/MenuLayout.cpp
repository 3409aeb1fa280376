/*
 * Stretches a screen's rect over the canvas, then draws its edges in, leaving 1920 - 216 - 264 =
 * 1440 units between the bars.
 */
#include "screens/MenuLayout.h"

#include "platform/ui/RectTransform.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

RectTransform* ScreenArea(const char* name, Transform* canvas) {
    RectTransform* area = ui::Fill(name, canvas);
    area->offsetMin({0, kScreenBottom});
    area->offsetMax({0, -kScreenTop});
    return area;
}

}  // namespace vantor::mainmenu
