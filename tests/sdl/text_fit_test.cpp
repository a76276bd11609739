// The desktop's own letters (the fonts fontconfig finds, drawn by SDL2_ttf): the records
// table's cells and the title's lines end inside their boxes.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "frontend/text_fit.h"
#include "sdl/sdl_fonts.h"

namespace kelto1 {
namespace {

TEST(DesktopTextsFit, TheRecordsTableAndTheTitlesLinesEndInsideTheirBoxes) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  {
    TtfTextPainter letters;
    std::string error;
    ASSERT_TRUE(letters.Open(error)) << error;
    for (bool by_touch : {false, true}) {
      const testing::TitleAndRecords drawn = testing::ComposeTitleAndRecords(letters, by_touch);
      EXPECT_GT(drawn.table.size(), 20u * 6);
      for (const testing::DrawnText& d : drawn.table) {
        EXPECT_LE(d.right, d.clip.Right()) << "\"" << d.text << "\" passes its row";
        EXPECT_GE(d.left, d.clip.x) << d.text;
      }
      int title_lines = 0;
      for (const testing::DrawnText& d : drawn.title) {
        if (d.text != drawn.notice && d.text != testing::kLongTitleLine) continue;
        ++title_lines;
        EXPECT_GE(d.left, d.clip.x) << d.text;
        EXPECT_LE(d.right, d.clip.Right()) << d.text;
      }
      EXPECT_EQ(title_lines, 2);
    }
  }
  TTF_Quit();
}

}  // namespace
}  // namespace kelto1
