// kelto1: the game on the desktop, in SDL2's window.
#include "app/window_game.h"
#include "sdl/sdl_platform.h"
#include "shell/artwork.h"

int main(int argc, char** argv) {
  kelto1::WindowEdition edition;
  edition.program_folder = kelto1::SdlPlatform::ExecutableFolder;
  edition.open = [](std::string& error) -> std::unique_ptr<kelto1::WindowPlatform> {
    std::unique_ptr<kelto1::SdlPlatform> platform = kelto1::SdlPlatform::Create(error);
    if (const kelto1::EmbeddedFile icon = kelto1::FindEmbeddedAsset("icon.png"); platform && icon.data)
      platform->SetWindowIcon({icon.data, icon.size});
    return platform;
  };
#ifndef NDEBUG
  // A debugging build stops at a value out of its field's range.
  edition.clamp_range_faults = false;
#endif
  return kelto1::RunWindowGame(argc, argv, edition);
}
