#include "scenes/title_scene.h"

#include "core/content_manifest.h"
#include "core/player_settings.h"
#include "platform/kit.h"
#include "scenes/song_select_scene.h"

namespace {
constexpr int kRestSlide = 320;  // both pictures centred on the screen
constexpr int kSlideStep = 4;
constexpr int kMusicVolume = 160;
constexpr const char* kTitleMusicPath = "load/title.ogg";
}  // namespace

void ResetTitleScene() { gameState.title = {0, 0, 0, 0, 0}; }

void PrepareTitleScene() {
  PrepareSound(kTitleMusicPath);
  PrepareImage(kTitlePicture1.path);
  PrepareImage(kTitlePicture2.path);
}

GameScene TitleScene() {
  TitleSceneState& s = gameState.title;
  if (s.titleLoaded == 0) {
    s.titleMusic = LoadSound(kTitleMusicPath, 3, -1);
    s.titleImage1 = LoadImageFile(kTitlePicture1.path, 0);
    s.titleImage2 = LoadImageFile(kTitlePicture2.path, 0);
    SetSoundVolume(ScaledVolume(kMusicVolume, gameState.settings.musicVolume), s.titleMusic);
    StartSound(s.titleMusic, kSoundLoop, 1);  // loops until the title is left
    s.titleLoaded = 1;
  } else if (s.titleSlide == kSlideStep) {
    // Once the first frame is shown: the song select's pictures and previews are opened while
    // the title slides in.
    PrepareSelectScene();
  }
  DrawImageRotated(s.titleSlide, 100, 1.0, 0.0, s.titleImage1, 1, 0);
  DrawImageRotated(640 - s.titleSlide, 100, 1.0, 0.0, s.titleImage2, 1, 0);
  const int white = ColorFromRgb(255, 255, 255);
  DrawTextFormatted(250, 270, white, "PUSH ENTER KEY");
  DrawTextFormatted(250, 310, white, "  GAME START");
  // Enter is a held key here, not a fresh press, and counts only once the pictures rest.
  if (IsKeyDown(gameState.settings.menuKeys[kEnterKey]) != 0 && s.titleSlide == kRestSlide) {
    StopSound(s.titleMusic);
    ReleaseSound(s.titleMusic);
    return SceneSelect;
  }
  if (s.titleSlide != kRestSlide) s.titleSlide += kSlideStep;
  return SceneTitle;
}
