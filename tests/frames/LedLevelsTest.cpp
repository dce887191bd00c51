/*
 * Checks the LED level tables and their converters. levelTables gives each LED type and rule a
 * red, green and blue table from a frame byte to a shown value, plus red32, green32 and blue32
 * forms that OR together into one pixel. frameToRgb32 turns a frame stored as three whole planes
 * into 32-bit pixels. levelsToRgb32Row computes a row that must match those tables. durationText
 * writes a frame count as minutes, seconds and tenths.
 */
#include "frames/core/LedLevels.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(LedLevels, ChannelValuesByDepthAndRule) {
    struct Case {
        TLedType type;
        LevelRule rule;
        int plane; // 0 red, 1 green, 2 blue
        int level;
        int shown;
    };
    // Levels past a depth's top still index the table: green 16 on RGB 4096 shows 15, as level 0
    // does. A plane the type lacks (blue on RG 64, green and blue on R 8) and the unknown types 3
    // and 200 show 0.
    const Case cases[] = {
        {ltRGB4096, LevelRule::Thumbnail, 0, 15, 255}, {ltRGB4096, LevelRule::Thumbnail, 2, 0, 15},
        {ltRGB4096, LevelRule::Preview, 1, 15, 255},   {ltRGB4096, LevelRule::Thumbnail, 1, 16, 15},
        {ltRG64, LevelRule::Thumbnail, 0, 7, 239},     {ltRG64, LevelRule::Preview, 1, 7, 231},
        {ltRG64, LevelRule::Preview, 0, 0, 7},         {ltRG64, LevelRule::Thumbnail, 2, 7, 0},
        {ltR8, LevelRule::Thumbnail, 0, 7, 239},       {ltR8, LevelRule::Preview, 0, 7, 231},
        {ltR8, LevelRule::Thumbnail, 1, 7, 0},         {ltR8, LevelRule::Preview, 2, 7, 0},
        {TLedType(3), LevelRule::Thumbnail, 0, 15, 0}, {TLedType(200), LevelRule::Preview, 1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << int(c.type) << " plane " << c.plane << " level " << c.level);
        const LevelTables& t = levelTables(c.type, c.rule);
        // Picks the plane's table. Plane values other than 0 and 1 all fall to blue.
        const auto& table = c.plane == 0 ? t.red : c.plane == 1 ? t.green : t.blue;
        EXPECT_EQ(table[c.level], c.shown);
    }
}

TEST(LedLevels, FrameRowsArePlanesInterleaved) {
    // 3 x 2 LEDs; each LED's three levels differ so a plane mix-up shows.
    const unsigned char frame[18] = {
        1,  2,  3,  4,  5,  6,  // red
        7,  8,  9,  10, 11, 12, // green
        13, 14, 15, 0,  1,  2,  // blue
    };
    std::uint32_t out[2][4];
    std::fill(&out[0][0], &out[0][0] + 8, 0xAAAAAAAAu);
    // The frame holds 3 x 2 LEDs, row by row within each plane. The out rows are 16 bytes apart
    // (sizeof out[0]), so the fourth word of each row is padding that the call must leave alone.
    frameToRgb32(frame, 3, 2, levelTables(ltRGB4096, LevelRule::Thumbnail),
                 reinterpret_cast<std::uint8_t*>(out), 3, 2, sizeof out[0]);
    // Pixels come out as 0xFFRRGGBB. LED 0 is red 1, green 7, blue 13, and the RGB 4096 thumbnail
    // table maps level n to 16n + 15, giving 0x1F, 0x7F and 0xDF.
    EXPECT_EQ(out[0][0], 0xFF1F7FDFu);
    EXPECT_EQ(out[0][1], 0xFF2F8FEFu);
    EXPECT_EQ(out[0][2], 0xFF3F9FFFu);
    EXPECT_EQ(out[1][0], 0xFF4FAF0Fu);
    EXPECT_EQ(out[1][1], 0xFF5FBF1Fu);
    EXPECT_EQ(out[1][2], 0xFF6FCF2Fu);
    EXPECT_EQ(out[0][3], 0xAAAAAAAAu) << "padding of the row touched";

    // A smaller target gets the top-left corner only.
    std::uint32_t small[2] = {0, 0x55};
    // The target is 1 x 1 with a 4-byte stride, so only LED (0,0) is read. small[1] checks that
    // nothing is written past it.
    frameToRgb32(frame, 3, 2, levelTables(ltRG64, LevelRule::Preview), reinterpret_cast<std::uint8_t*>(small),
                 1, 1, 4);
    EXPECT_EQ(small[0], 0xFF27E700u); // red 1 -> 39, green 7 -> 231, no blue on RG 64
    EXPECT_EQ(small[1], 0x55u);
}

// The computed rows give what the tables give, for every byte a frame can hold (levels past
// the depth included), every depth and rule.
TEST(LedLevels, ComputedRowsEqualTheTables) {
    // Green runs downward and blue is v * 7 truncated to a byte. Because 7 is odd, blue still
    // meets every byte, each channel in a different order.
    std::uint8_t r[256], g[256], b[256];
    for (int v = 0; v < 256; ++v) {
        r[v] = std::uint8_t(v);
        g[v] = std::uint8_t(255 - v);
        b[v] = std::uint8_t(v * 7);
    }
    for (const TLedType type : {ltRGB4096, ltRG64, ltR8, TLedType(3)})
        for (const LevelRule rule : {LevelRule::Thumbnail, LevelRule::Preview}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " rule " << int(rule));
            const LevelTables& t = levelTables(type, rule);
            std::uint32_t out[257];
            // A sentinel just past the 256 pixels, checked after the row is written.
            out[256] = 0x12345678u;
            levelsToRgb32Row(type, rule, r, g, b, out, 256);
            for (int v = 0; v < 256; ++v)
                ASSERT_EQ(out[v], t.red32[r[v]] | t.green32[g[v]] | t.blue32[b[v]]) << v;
            EXPECT_EQ(out[256], 0x12345678u) << "written past the row";
        }
}

TEST(LedLevels, Durations) {
    struct Case {
        std::int64_t frames;
        const char* text;
    };
    // The cases fit 25 frames a second, rounded to the nearest tenth. 2 frames are 0.08 s, shown
    // as 0:00.1, and 15004 frames are 600.16 s, shown as 10:00.2. Minutes do not roll into hours,
    // so 40000 s is 666:40.0.
    const Case cases[] = {{0, "0:00.0"},    {1, "0:00.0"},    {2, "0:00.1"},      {125, "0:05.0"},
                          {1500, "1:00.0"}, {1501, "1:00.0"}, {15004, "10:00.2"}, {1000000, "666:40.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(durationText(c.frames), QString::fromLatin1(c.text)) << c.frames;
}
