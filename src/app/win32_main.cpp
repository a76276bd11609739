// kelto1.exe: the game on Windows. The texts are drawn from the glyph tables made at
// build time, as in the browser, so the program needs no font of the machine's.
#include "app/window_game.h"
#include "web/atlas_text_painter.h"
#include "win32/win32_platform.h"

int main(int argc, char** argv) {
  static kelto1::AtlasTextPainter painter;
  kelto1::WindowEdition edition;
  edition.program_folder = kelto1::ExecutableFolder;
  edition.open = [](std::string& error) -> std::unique_ptr<kelto1::WindowPlatform> {
    return kelto1::Win32Platform::Create(painter, error);
  };
  return kelto1::RunWindowGame(argc, argv, edition);
}
