/*
 * Checks which text and font size a localized label ends up showing. A label takes its record
 * either from itself or from a shared pool, picks the entry for the current language and writes it
 * to the Text beside it. That happens on the first tick, on a direct Show(), or when a newly
 * picked language raises the change event. The picked language and the event are static, so they
 * are reset around each test, while the engine and its objects are new each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Zarn_MultiLanguage.h"
#include "framework/Zarn_MultiLanguagePool.h"
#include "framework/Zarn_MultiLanguageText.h"
#include "framework/Zarn_MultiLanguageTools.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

using namespace vantor;

namespace {

// These texts, and the sizes 60 and 48 used with them, differ from the label's starting "old" at
// 20, so a check can tell which entry was shown or that none was.
const std::string kFireEn = "FIRE";
const std::string kFireZh = "开火";

// Entry order matters: the first entry is the fallback when the wanted language has none, which is
// why both orders exist.
Zarn_MultiLanguage EnglishThenChinese() {
    return {{Zarn_Language(SystemLanguage::English, kFireEn, 60), Zarn_Language(SystemLanguage::ChineseSimplified, kFireZh, 48)}};
}
Zarn_MultiLanguage ChineseThenEnglish() {
    return {{Zarn_Language(SystemLanguage::ChineseSimplified, kFireZh, 48), Zarn_Language(SystemLanguage::English, kFireEn, 60)}};
}

// The language statics outlive every test's engine: start and end each test from defaults.
class MultiLanguageTest : public ::testing::Test {
protected:
    // The engine member is built before SetUp and destroyed after TearDown, so both resets run
    // while it is alive.
    void SetUp() override { Zarn_MultiLanguage::ResetStatics(); }
    void TearDown() override { Zarn_MultiLanguage::ResetStatics(); }

    // A label reading "old" at size 20 with a localizer on it (not yet started).
    Zarn_MultiLanguageText* Label(const char* name = "label") {
        GameObject* go = GameObject::Create(name);
        Text* text = go->AddComponent<Text>();
        text->text("old");
        text->fontSize(20);
        return go->AddComponent<Zarn_MultiLanguageText>();
    }
    static Text* TextOf(Zarn_MultiLanguageText* label) { return label->GetComponent<Text>(); }

    Engine engine;
};

}  // namespace

TEST_F(MultiLanguageTest, ALabelShowsTheDeviceLanguageWithBothChineseCodesAlike) {
    struct Case {
        bool englishFirst;
        SystemLanguage device;
        // A reference to one of the namespace-scope strings above, which outlive the table; a
        // temporary string would not be a fit value here.
        const std::string& text;
    };
    const Case cases[] = {
        {true, SystemLanguage::Chinese, kFireZh},   {true, SystemLanguage::ChineseSimplified, kFireZh},
        {true, SystemLanguage::English, kFireEn},   {true, SystemLanguage::German, kFireEn},
        {false, SystemLanguage::Chinese, kFireZh},  {false, SystemLanguage::English, kFireEn},
        {false, SystemLanguage::German, kFireZh},   // no German: the first entry, whatever it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        SCOPED_TRACE(c.englishFirst ? "English first" : "Chinese first");
        // The device language is set before the label's first tick, since that tick is when the
        // entry is chosen.
        engine.application().systemLanguage = c.device;
        Zarn_MultiLanguageText* label = Label();
        label->multiLanguage = c.englishFirst ? EnglishThenChinese() : ChineseThenEnglish();
        // ToString() resolves the language at once, while the Text changes only on the tick below.
        EXPECT_EQ(label->multiLanguage.ToString(), c.text);
        EXPECT_EQ(TextOf(label)->text(), "old") << "nothing shown before the first frame";
        engine.Tick(1.0 / 30);
        EXPECT_EQ(TextOf(label)->text(), c.text);
        EXPECT_EQ(TextOf(label)->fontSize(), c.text == kFireZh ? 48 : 60);
        // The label is removed and a tick run to complete it, so labels from earlier cases do not
        // pile up in the scene.
        engine.world().Destroy(label->gameObject());
        engine.Tick(1.0 / 30);
    }
}

// With nothing to fall back on, the lookup gives null, and the label treats that as "change
// nothing" rather than clearing its text or size.
TEST_F(MultiLanguageTest, ARecordWithoutEntriesPrintsNothingAndLeavesItsLabelAlone) {
    Zarn_MultiLanguage empty;
    EXPECT_EQ(empty.GetLanguage(), nullptr);
    EXPECT_EQ(empty.GetLanguage(SystemLanguage::English), nullptr);
    EXPECT_EQ(empty.ToString(), "");
    Zarn_MultiLanguageText* label = Label();
    engine.Tick(1.0 / 30);
    EXPECT_EQ(TextOf(label)->text(), "old");
    EXPECT_EQ(TextOf(label)->fontSize(), 20);
}

// Chinese and ChineseSimplified count as one language in either order, while ChineseTraditional
// stays separate. The overload taking names follows the same rule and is otherwise an exact,
// case-sensitive comparison.
TEST_F(MultiLanguageTest, LanguagesMatchByValueOrByNameWithTheChineseCodesAlike) {
    using L = SystemLanguage;
    EXPECT_TRUE(Zarn_MultiLanguage::SameLanguages(L::Chinese, L::ChineseSimplified));
    EXPECT_TRUE(Zarn_MultiLanguage::SameLanguages(L::ChineseSimplified, L::Chinese));
    EXPECT_TRUE(Zarn_MultiLanguage::SameLanguages(L::German, L::German));
    EXPECT_FALSE(Zarn_MultiLanguage::SameLanguages(L::ChineseTraditional, L::Chinese));
    EXPECT_FALSE(Zarn_MultiLanguage::SameLanguages(L::English, L::German));

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case c : {Case{"Chinese", "ChineseSimplified", true}, Case{"ChineseSimplified", "Chinese", true},
                         Case{"English", "English", true}, Case{"Chinese", "ChineseTraditional", false},
                         Case{"English", "english", false}, Case{"", "", true}})
        EXPECT_EQ(Zarn_MultiLanguage::SameLanguages(c.a, c.b), c.same) << c.a << " / " << c.b;

    for (auto [device, chinese] : {std::pair{L::Chinese, true}, std::pair{L::ChineseSimplified, true},
                                   std::pair{L::ChineseTraditional, false}, std::pair{L::English, false}}) {
        // The device setting decides here only because no language has been picked in this test; a
        // picked one would take precedence.
        engine.application().systemLanguage = device;
        EXPECT_EQ(Zarn_MultiLanguage::isChineseLanguage(), chinese) << static_cast<int>(device);
    }
}

// The index is tried only when the key matches no record. "missing" with 1 falls through to
// RELOAD, but "empty" with 0 stops at the record it found, which has no entries, and does not go
// on to FIRE.
TEST_F(MultiLanguageTest, APoolLabelFindsItsRecordByKeyThenByIndex) {
    auto* pool = GameObject::Create("pool")->AddComponent<Zarn_MultiLanguagePool>();
    pool->m_languageDatas = {
        {"fire", {{Zarn_Language(SystemLanguage::English, "FIRE", 60)}}},
        {"reload", {{Zarn_Language(SystemLanguage::English, "RELOAD", 60)}}},
        {"empty", {}},
    };
    struct Case {
        const char* key;
        int id;
        const char* text;  // "old": left unchanged
    };
    // The pool has three records, so 3 is the first index past the end and -1 the first before the
    // start; both leave the label alone. "Fire" fails because keys are case-sensitive.
    const Case cases[] = {
        {"reload", 0, "RELOAD"},  // the key wins over the index
        {"missing", 1, "RELOAD"}, {"missing", 0, "FIRE"}, {"missing", 3, "old"},
        {"missing", -1, "old"},   {"Fire", 99, "old"},    {"empty", 0, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " #" + std::to_string(c.id));
        Zarn_MultiLanguageText* label = Label();
        label->settingType = Zarn_LanguageSettingType::LanguagePool;
        label->m_languagePool = pool;
        label->m_languageKey = c.key;
        label->m_languageID = c.id;
        // Show() applies the record immediately, so these cases need no tick.
        label->Show();
        EXPECT_EQ(TextOf(label)->text(), c.text);
    }

    // The key would match a record, but without a pool there is nowhere to look it up.
    Zarn_MultiLanguageText* unpooled = Label();
    unpooled->settingType = Zarn_LanguageSettingType::LanguagePool;
    unpooled->m_languageKey = "fire";
    unpooled->Show();
    EXPECT_EQ(TextOf(unpooled)->text(), "old") << "no pool set";

    // Keys come back in record order, so a position in this list is also the index that GetKeyID
    // returns and GetKey accepts.
    EXPECT_EQ(pool->keys(), (std::vector<std::string>{"fire", "reload", "empty"}));
    EXPECT_EQ(pool->GetKeyID("reload"), 1);
    EXPECT_EQ(pool->GetKeyID("RELOAD"), -1);
    EXPECT_EQ(pool->GetKey(2), "empty");
    // Bad indices are answered with an empty key or a null record instead of failing, so callers
    // have to check the result.
    EXPECT_EQ(pool->GetKey(3), "");
    EXPECT_EQ(pool->GetKey(-1), "");
    EXPECT_EQ(pool->GetLanguage(-1), nullptr);
    EXPECT_EQ(pool->GetLanguage(3), nullptr);
    // The result points at the pool's own record, not at a copy, so it must not be kept beyond
    // that record's life.
    EXPECT_EQ(pool->GetLanguage("fire"), &pool->m_languageDatas[0].m_language);
}

// A font size of zero or less means that the entry sets none: the text is replaced and the
// existing 20 stays, while 72 is applied.
TEST_F(MultiLanguageTest, AnEntryWithoutAFontSizeKeepsTheLabelsSize) {
    struct Case {
        int size;
        int shown;
    };
    for (const Case c : {Case{0, 20}, Case{-3, 20}, Case{72, 72}}) {
        SCOPED_TRACE(c.size);
        Text* text = GameObject::Create("label")->AddComponent<Text>();
        text->fontSize(20);
        const Zarn_Language entry(SystemLanguage::English, "SCORE", c.size);
        Zarn_MultiLanguageTools::SetLanguage(text, &entry);
        EXPECT_EQ(text->text(), "SCORE");
        EXPECT_EQ(text->fontSize(), c.shown);
        // A missing entry or a missing Text makes the call do nothing, so the text written above
        // must survive both.
        Zarn_MultiLanguageTools::SetLanguage(text, nullptr);
        Zarn_MultiLanguageTools::SetLanguage(nullptr, &entry);
        EXPECT_EQ(text->text(), "SCORE");
    }
}

TEST_F(MultiLanguageTest, PickingALanguageUpdatesEnabledLabelsOnly) {
    std::vector<SystemLanguage> raised;
    // The listener writes to a local vector, so it must not be called after this test's body has
    // ended.
    Zarn_MultiLanguage::onSystemLanguageChange.Subscribe([&](SystemLanguage l) { raised.push_back(l); });
    Zarn_MultiLanguageText* shown = Label("shown");
    Zarn_MultiLanguageText* disabled = Label("disabled");
    Zarn_MultiLanguageText* hidden = Label("hidden");
    for (auto* label : {shown, disabled, hidden}) label->multiLanguage = EnglishThenChinese();
    engine.Tick(1.0 / 30);
    // All three labels must start out in English, or finding English on the inactive ones later
    // would prove nothing; hence the assertion that stops the test.
    for (auto* label : {shown, disabled, hidden}) ASSERT_EQ(TextOf(label)->text(), kFireEn);
    // Two ways of being inactive are covered: one label has only its component disabled, the other
    // has its whole object switched off.
    disabled->enabled(false);
    hidden->gameObject()->SetActive(false);

    // Listeners run inside this call, so the labels are checked without a tick. Picking a language
    // also turns automatic selection off and stores the enum's number as the shown value.
    Zarn_MultiLanguage::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(raised, std::vector<SystemLanguage>{SystemLanguage::ChineseSimplified});
    EXPECT_FALSE(Zarn_MultiLanguage::autoLanguage());
    EXPECT_EQ(Zarn_MultiLanguage::showValue(), static_cast<int>(SystemLanguage::ChineseSimplified));
    EXPECT_EQ(TextOf(shown)->text(), kFireZh);
    EXPECT_EQ(TextOf(disabled)->text(), kFireEn);
    EXPECT_EQ(TextOf(hidden)->text(), kFireEn);

    // The picked language now overrides the device.
    engine.application().systemLanguage = SystemLanguage::English;
    disabled->enabled(true);
    // Chinese finds the ChineseSimplified entry because the two codes match. Had the device's
    // English still counted, the label would show FIRE.
    Zarn_MultiLanguage::SetSystemLanguage(SystemLanguage::Chinese);
    EXPECT_EQ(TextOf(disabled)->text(), kFireZh) << "re-enabled labels listen again";
    EXPECT_EQ(TextOf(hidden)->text(), kFireEn);
}

TEST_F(MultiLanguageTest, ALabelWithoutTextOrDestroyedStaysOutOfTheWay) {
    GameObject* bare = GameObject::Create("no text");
    // This object has no Text, so the localizer has nothing to write to and must get through both
    // its first tick and a language change.
    auto* orphan = bare->AddComponent<Zarn_MultiLanguageText>();
    orphan->multiLanguage = EnglishThenChinese();
    Zarn_MultiLanguageText* label = Label();
    label->multiLanguage = EnglishThenChinese();
    engine.Tick(1.0 / 30);
    Zarn_MultiLanguage::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    EXPECT_FALSE(orphan->uiText);
    EXPECT_EQ(TextOf(label)->text(), kFireZh);

    engine.world().Destroy(bare);
    engine.world().Destroy(label->gameObject());
    // Destroy is completed by the tick, so the subscriber check has to come after it. It also
    // needs this test to add no listener of its own.
    engine.Tick(1.0 / 30);
    EXPECT_FALSE(Zarn_MultiLanguage::onSystemLanguageChange.HasSubscribers()) << "destroyed labels stop listening";
    // Raising the event with no listeners left must simply return.
    Zarn_MultiLanguage::SetSystemLanguage(SystemLanguage::French);
}
