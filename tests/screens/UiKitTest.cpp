#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "screens/widgets/UiKit.h"

namespace vantor {
namespace {

// Missing art must leave a plain piece, never stop a screen from building: a path that is
// absent, empty or null (a literal nullptr picks the path overloads) all give no sprite.
TEST(UiKit, APictureWithoutArtIsAPlainImage) {
    Engine engine;
    for (const char* path : {static_cast<const char*>(nullptr), "", "UI/no_such_picture"}) {
        SCOPED_TRACE(path ? path : "(null)");
        GameObject* go = GameObject::Create("Picture");
        EXPECT_EQ(ui::PictureSprite(path), nullptr);
        Image* image = ui::PictureImage(go, path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sprite(), nullptr);
        EXPECT_FALSE(image->raycastTarget());
    }
}

}  // namespace
}  // namespace vantor
