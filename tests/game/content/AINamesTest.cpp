/*
 * Checks the two AI name tables by sorting each name into a script from its first character. The
 * mixed table must follow a fixed run of script blocks, and the restricted one must be ASCII names
 * that start with a capital.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ranking/AINames.h"

namespace {

enum class Script { Latin, Chinese, Japanese, Korean, Other };

// Decodes one- and three-byte UTF-8 only: E4 BD A0 gives 0x4000 + 0xF40 + 0x20 = 0x4F60. Other
// lead bytes give U+FFFD, which ends up as Other.
char32_t FirstCodePoint(const std::string& s) {
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return c;
    if ((c >> 4) == 0xE && s.size() >= 3)
        return ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[1]) & 0x3F) << 6) | (static_cast<unsigned char>(s[2]) & 0x3F);
    return 0xFFFD;
}

Script ScriptOf(const std::string& name) {
    if (name.empty()) return Script::Other;
    bool ascii = true;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
    // ASCII.
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return name[0] >= 'A' && name[0] <= 'Z' ? Script::Latin : Script::Other;
    const char32_t cp = FirstCodePoint(name);
    if (cp >= 0x4E00 && cp <= 0x9FFF) return Script::Chinese;
    // Hiragana and katakana. A Japanese name that opens with a kanji counts as Chinese.
    if (cp >= 0x3040 && cp <= 0x30FF) return Script::Japanese;
    if (cp >= 0xAC00 && cp <= 0xD7AF) return Script::Korean;
    return Script::Other;
}

TEST(AINames, TheMixedTableComesInItsScriptBlocks) {
    const std::vector<std::string> names = content::AINameList();
    ASSERT_EQ(names.size(), 255u);
    const std::vector<std::pair<Script, int>> blocks = {{Script::Latin, 62},   {Script::Chinese, 20}, {Script::Japanese, 11},
                                                        {Script::Korean, 10},  {Script::Latin, 85},   {Script::Chinese, 20},
                                                        {Script::Japanese, 11}, {Script::Korean, 10}, {Script::Latin, 26}};
    // Runs on across the blocks, whose counts add up to the 255 asserted above.
    size_t at = 0;
    for (auto [script, count] : blocks)
        for (int i = 0; i < count; ++i, ++at) EXPECT_EQ(ScriptOf(names[at]), script) << at << " " << names[at];
}

TEST(AINames, TheRestrictedTableIsPlainCapitalisedAscii) {
    const std::vector<std::string> names = content::AINameListRestricted();
    ASSERT_EQ(names.size(), 271u);
    for (const std::string& n : names) EXPECT_EQ(ScriptOf(n), Script::Latin) << n;
}

}  // namespace
