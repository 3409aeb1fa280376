// Named materials served by resource path, from files in the resource folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace vantor;

// Each case writes one file and loads it. A refusal has to return null and give a message naming
// both the file and the field or problem at fault.
TEST(MaterialResources, AMaterialFileBecomesAMaterialAndABadOneSaysWhichField) {
    struct Case {
        const char* what;
        const char* text;
        const char* shader;  // null: refused
        const char* failure;
    };
    const std::vector<Case> cases = {
        {"shader and colour", R"({"shader": "UI/Grey", "color": [1, 0.5, 0, 1]})", "UI/Grey", ""},
        {"colour is optional", R"({"shader": "UI/Default"})", "UI/Default", ""},
        {"not JSON", "shader = grey", nullptr, "is not a JSON object"},
        {"no shader", R"({"color": [1, 1, 1, 1]})", nullptr, "'shader'"},
        {"a colour of three", R"({"shader": "UI/Grey", "color": [1, 1, 1]})", nullptr, "'color'"},
        {"a colour out of range", R"({"shader": "UI/Grey", "color": [2, 1, 1, 1]})", nullptr, "'color'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a file from an earlier case cannot be picked up.
        test::TempDir dir;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader reads it.
        std::ofstream(dir / "Look.material.json") << c.text;
        FolderResourceLoader loader(dir.Path());
        std::string failure;
        // The loader turns the path "Look" and the asset type into the file name
        // "Look.material.json".
        auto asset = loader.Load("Look", AssetType::Material, failure);
        if (!c.shader) {
            EXPECT_EQ(asset, nullptr);
            EXPECT_NE(failure.find("Look.material.json"), std::string::npos) << failure;
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
            continue;
        }
        // Load returns a base pointer. A null or differently typed asset gives null here, and the
        // assertion then prints the loader's message.
        auto material = std::dynamic_pointer_cast<Material>(asset);
        ASSERT_TRUE(material) << failure;
        // The JSON holds no name, so the material takes it from the resource path.
        EXPECT_EQ(material->name(), "Look");
        EXPECT_EQ(material->shader(), c.shader);
        EXPECT_TRUE(failure.empty());
    }
}

TEST(MaterialResources, TheShippedButtonMaterialsLoadByTheirResourcePaths) {
    Resources resources;
    resources.AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
    test::LogCapture log;
    auto normal = resources.Load<Material>("Zarn_ButtonDefulMaterial");
    auto grey = resources.Load<Material>("Zarn_ButtonGrayMaterial");
    ASSERT_TRUE(normal);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->shader(), "UI/Grey") << "the shader the interface draws as luminance";
    EXPECT_NE(normal->shader(), grey->shader());
    // Compares pointers, so an equal but separately loaded material would fail.
    EXPECT_EQ(resources.Load<Material>("Zarn_ButtonGrayMaterial"), grey) << "cached: one shared material";
    EXPECT_EQ(resources.Load<Material>("NoSuchMaterial"), nullptr);
    // This path is already loaded as a material, so the lookup has to respect the requested type
    // as well as the path.
    EXPECT_EQ(resources.Load<Texture>("Zarn_ButtonGrayMaterial"), nullptr) << "a material is not a picture";
    EXPECT_EQ(log.Count(spdlog::level::warn, ""), 0u) << "finding nothing is quiet";
}
