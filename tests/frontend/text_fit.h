// Whether texts fit their boxes in an edition's own letters: any text painter is wrapped
// so that every text drawn is noted with where it ends, and the screens with the longest
// texts (the title's lines, the records table of twenty races with the longest place name,
// the widest vehicle and a long distance) are composed through it.
#pragma once

#include <string>
#include <vector>

#include "frontend/screen_picture.h"
#include "frontend/text_painter.h"
#include "headless/headless_platform.h"
#include "replay/records.h"
#include "shell/kelto1.h"

namespace kelto1::testing {

struct DrawnText {
  Rect clip;
  Face face;
  std::string text;
  int left, right, top;
};

class RecordingTextPainter : public TextPainter {
 public:
  explicit RecordingTextPainter(TextPainter& letters) : letters_(letters) {}
  int Width(Face face, const std::string& text) override { return letters_.Width(face, text); }
  int LineHeight(Face face) override { return letters_.LineHeight(face); }
  void Draw(Picture& canvas, const Rect& clip, Face face, const std::string& text, uint32_t color, int x,
            int y) override {
    drawn.push_back({clip, face, text, x, x + Width(face, text), y});
    letters_.Draw(canvas, clip, face, text, color, x, y);
  }
  const DrawnText* Find(const std::string& text) const {
    for (const DrawnText& d : drawn)
      if (d.text == text) return &d;
    return nullptr;
  }
  std::vector<DrawnText> drawn;

 private:
  TextPainter& letters_;
};

inline const char kLongTitleLine[] = "[F2] REPLAY   [F11] FULL SCREEN   [P] PAUSE   [F3] RECORDS   [G] GHOST";

// The title screen with its notice and a long line under it, then the records table, as
// each edition's letters draw them: the texts of each, in the order drawn.
struct TitleAndRecords {
  std::vector<DrawnText> title, table;
  std::string notice;
};
inline TitleAndRecords ComposeTitleAndRecords(TextPainter& letters, bool by_touch) {
  HeadlessPlatform platform;
  Kelto1 game{platform};
  game.Form_Load();
  game.Timer1_Timer();  // the title screen, with the maker's notice
  ScreenPicture screen;
  RecordingTextPainter text(letters);
  for (Element e : {Element::Window, Element::COMMENT, Element::GameTitle}) {
    game.window.MarkPainted(e);
    screen.Repainted(game.Shown(), e);
  }
  TitleAndRecords out;
  out.notice = game.Shown().elements.Painted(Element::COMMENT).text;
  Overlay title;
  title.title_line = kLongTitleLine;
  screen.Compose(game.Shown(), BoxView{}, text, title);
  out.title = text.drawn;
  RaceRecord r;
  r.when = "2026-12-11 06:30:00";
  r.vehicle = "FamilyCar";
  r.rank = 30;
  r.places = 38;
  r.place = "上石神井駅入口";
  r.distance = 1234567;
  Overlay table;
  table.panel = RecordsPanelLines(std::vector<RaceRecord>(20, r), by_touch);
  text.drawn.clear();
  screen.Compose(game.Shown(), BoxView{}, text, table);
  // The table's texts are those clipped to its rows.
  const Rect row = PanelRow(0, 1);
  for (const DrawnText& d : text.drawn)
    if (d.clip.x == row.x && d.clip.w == row.w) out.table.push_back(d);
  return out;
}

}  // namespace kelto1::testing
