#include "scenes/song_select_scene.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/content_manifest.h"
#include "core/image_cells.h"
#include "core/player_settings.h"
#include "core/score_status.h"
#include "core/titles_file.h"
#include "library/library_shelf.h"
#include "os/log.h"
#include "platform/kit.h"
#include "scenes/library_select.h"
#include "scenes/library_wheel.h"

namespace {
constexpr int kWheelStep = 75;  // one song's height on the wheel
constexpr int kWheelSpeed = 6;  // pixels a frame; a step shows 3, 9, ... 69
constexpr int kPreviewVolume = 160;
constexpr int kBlendAlpha = 100;

// Shift-JIS titles, zero-padded to 40 bytes.
const char songTitles[kSongCount][40] = {
    "\x96\xe9\x96\xbe\x82\xaf\x83\x56\x83\x4f\x83\x69\x83\x8b",  // 夜明けシグナル
    "\x8d\x7c\x93\x53\x83\x89\x83\x93\x83\x69\x81\x5b",  // 鋼鉄ランナー
    // 月影円舞～風の章～
    "\x8c\x8e\x89\x65\x89\x7e\x95\x91\x81\x60\x95\x97\x82\xcc\x8f\xcd\x81\x60",
    "\x8e\xb4 -Shizuku-",                                // 雫 -Shizuku-
    "\x90\x5e\x96\xe9\x92\x86\x93\x56\x95\xb6\x91\xe4",  // 真夜中天文台
};

const char* const kPreviewPaths[kSongCount] = {"load/demomusic_0.ogg", "load/demomusic_1.ogg",
                                               "load/demomusic_2.ogg", "load/demomusic_3.ogg",
                                               "load/demomusic_4.ogg"};

int WrapSong(int song) {
  if (song >= kSongCount) return song - kSongCount;
  if (song < 0) return song + kSongCount;
  return song;
}

int TitleColor() { return ColorFromRgb(15, 15, 15); }

// "load/music_N.ogg", the music of song N.
void FormatSongMusicPath(int song, char (&path)[32]) {
  std::snprintf(path, sizeof path, "load/music_%d.ogg", song);
}

// The higher places of a best score, millions first, 20 pixels apart, left of the units at 200.
void DrawHigherDigits(int32_t value, int y) {
  const SongSelectState& s = gameState.select;
  for (int place = 6; place >= 1; --place) {
    const int32_t digit = DigitAtPlace(value, place);
    if (digit >= 0) DrawImage(200 - 20 * place, y, s.miniDigits[digit], 1);
  }
}

void DrawUnitsDigit(int32_t value, int y) {
  const SongSelectState& s = gameState.select;
  DrawImage(200, y, CellOrNone(s.miniDigits, 10, DigitAtPlace(value, 0)), 1);
}

void LoadSelectImages() {
  SongSelectState& s = gameState.select;
  s.songPanel = LoadImageFile(kSongPanelPicture.path, 0);
  LoadPictureCells(kMiniDigitPicture, s.miniDigits);
  LoadPictureCells(kRankPicture, s.rankIcons);
  LoadPictureCells(kLevelPicture, s.levelImages);
}

// A song pack names its songs in load/titles.txt; without one the wheel shows the built-in titles.
// The titles are text to draw, never a format: a '%' in them is a percent sign.
void LoadSongTitles() {
  SongSelectState& s = gameState.select;
  const char* const kTitlesPath = "load/titles.txt";
  const int file = OpenReadFile(kTitlesPath, 0);
  if (file <= 0) return;
  std::string bytes(kMaxTitlesFileBytes + 1, '\0');
  const int got = ReadFileBytes(&bytes[0], static_cast<int>(bytes.size()), file);
  CloseReadFile(file);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  TitlesFile titles;
  ReadTitlesFile(bytes, &titles);
  for (const TitleFinding& f : titles.findings)
    if (f.error) ReportProblem("%s:%d: %s", kTitlesPath, f.line, f.what.c_str());
  for (int song = 0; song < kSongCount; ++song) {
    std::memcpy(s.packTitles[song], titles.titles[song], sizeof s.packTitles[song]);
    s.titles[song] = s.packTitles[song];
  }
}

void UpdateSelectInput() {
  SongSelectState& s = gameState.select;
  UpdateKeyPressState(gameState.selectKeys, gameState.settings.menuKeys);
  const uint32_t bits = gameState.selectKeys.pressedBits;
  if (s.wheelOffset != 0) {
    s.wheelOffset += s.wheelOffset > 0 ? kWheelSpeed : -kWheelSpeed;
    if (s.wheelOffset == kWheelStep) {
      s.cursorSong = WrapSong(s.cursorSong - 1);
      s.wheelOffset = 0;
    } else if (s.wheelOffset == -kWheelStep) {
      s.cursorSong = WrapSong(s.cursorSong + 1);
      s.wheelOffset = 0;
    } else {
      return;  // keys pressed while the wheel moves are lost
    }
  }
  if ((bits & KeyBitUp) && s.selectState == SelectStepChoosing) {
    s.wheelOffset = 3;
  } else if ((bits & KeyBitDown) && s.selectState == SelectStepChoosing) {
    s.wheelOffset = -3;
  } else if (bits & KeyBitEnter) {
    s.selectState = SelectStepLevelBox;
    if (s.chosenLevel == 0) s.chosenLevel = 1;
  }
}

void DrawSongWheel() {
  const SongSelectState& s = gameState.select;
  SetBlend(1, kBlendAlpha);
  for (int i = 0; i <= 8; ++i) DrawImage(400, s.wheelOffset - 65 + kWheelStep * i, s.songPanel, 1);
  SetTextSize(14);
  for (int k = -3; k <= 5; ++k) {
    const int song = WrapSong(s.cursorSong + k);
    DrawTextFormatted(430, s.wheelOffset + 183 + kWheelStep * k, TitleColor(), "%s", s.titles[song]);
  }
  SetTextSize(16);
  SetBlend(0, 0);
  if (s.wheelOffset == 0) {
    DrawImage(400, 160, s.songPanel, 1);
    DrawTextFormatted(430, 180, TitleColor(), "%s", s.titles[s.cursorSong]);
  }
}

void UpdatePreview() {
  const SongSelectState& s = gameState.select;
  const int32_t preview = s.previewMusic[s.cursorSong];
  if (s.wheelOffset == 0) {
    // An invalid handle answers -1, which counts as playing: a song without a preview stays silent.
    if (IsSoundPlaying(preview) == 0) {
      SetSoundVolume(ScaledVolume(kPreviewVolume, gameState.settings.musicVolume), preview);
      StartSound(preview, kSoundLoop, 1);
    }
  } else {
    StopSound(preview);
  }
  DrawSongWheel();
}

// With a library: the preview of a built-in song or library song at rest starts, the one left
// stops.
void UpdateLibraryPreview() {
  SongSelectState& s = gameState.select;
  UpdateLibrarySongPreview(ScaledVolume(kPreviewVolume, gameState.settings.musicVolume));
  const int32_t wanted = s.wheelOffset == 0 ? s.cursorSong : -1;
  if (s.playingPreview != wanted && s.playingPreview >= 0) StopSound(s.previewMusic[s.playingPreview]);
  s.playingPreview = wanted;
  if (wanted >= 0 && IsSoundPlaying(s.previewMusic[wanted]) == 0) {
    SetSoundVolume(ScaledVolume(kPreviewVolume, gameState.settings.musicVolume), s.previewMusic[wanted]);
    StartSound(s.previewMusic[wanted], kSoundLoop, 1);
  }
  DrawLibraryWheel();
}

void DrawLevelBox() {
  SongSelectState& s = gameState.select;
  SetBlend(1, kBlendAlpha);
  DrawRect(30, 140 * s.chosenLevel - 45, 250, 140 * s.chosenLevel + 5, ColorFromRgb(0, 230, 230),
           1);
  SetBlend(0, 0);
  // The box was drawn before the keys are handled, so a change shows from the next frame.
  const uint32_t bits = gameState.selectKeys.pressedBits;
  if (bits & (KeyBitUp | KeyBitDown)) s.chosenLevel = s.chosenLevel == 1 ? 2 : 1;
  if (bits & (KeyBitLeft | KeyBitRight)) s.selectState = SelectStepChoosing;
  if (bits & KeyBitEnter) {  // after Left/Right: Enter with either still confirms
    s.selectState = SelectStepConfirmed;
    StopSound(s.previewMusic[s.cursorSong]);
  }
}

// With a score server set, how the last play sent fared, at the screen's foot; nothing at all
// is drawn before a first answer (and never without a server).
void DrawScoreStatus() {
  char line[kScoreStatusBytes];
  if (!CopyScoreStatus(line)) return;
  SetTextSize(14);
  DrawTextFormatted(16, 458, gameState.colorWhite, "%s", line);
  SetTextSize(16);
}

// Whether this frame's wheel is the library's: the shelf holds songs. The cursor's row follows
// the list as it changes; a wheel left for the built-in one rests on a built-in song.
bool FollowLibraryWheel() {
  SongSelectState& s = gameState.select;
  const bool had = WheelRowCount() > 0;
  if (!had) s.cursorRow = s.cursorSong;
  if (FollowLibrary(&s.cursorRow)) {
    const WheelRow row = WheelRowAt(s.cursorRow);
    s.cursorSong = row.kind == WheelRowKind::BuiltIn ? row.index : -1;
    return true;
  }
  StopLibrarySongPreview();  // the library's songs went while one of them previewed
  if (s.cursorSong < 0) {
    s.cursorSong = 0;
    s.wheelOffset = 0;
    s.selectState = SelectStepChoosing;
  }
  return false;
}

// A choosing or box frame of the library's wheel, in the built-in frame's order.
void LibrarySelectFrame() {
  SongSelectState& s = gameState.select;
  // A box whose song left the list as it changed is closed.
  if (s.selectState == SelectStepLevelBox && s.cursorSong < 0 && !CursorOnLibrarySong())
    s.selectState = SelectStepChoosing;
  if (s.selectState == SelectStepChoosing) {
    s.chosenLevel = 0;
    s.chartScroll = 0;
    UpdateLibraryInput();
    DrawLibraryRecords();
    UpdateLibraryPreview();
    DrawScoreStatus();
  }
  // Also in the frame Enter opened the box: the second key update swallows that same Enter.
  if (s.selectState == SelectStepLevelBox) {
    if (s.cursorSong >= 0) {
      char musicPath[32];
      FormatSongMusicPath(s.cursorSong, musicPath);
      PrepareSound(musicPath);
    }
    UpdateLibraryInput();
    UpdateLibraryPreview();
    if (s.cursorSong >= 0) DrawLevelBox();
    else DrawChartBox();
    DrawLibraryRecords();
    DrawScoreStatus();
  }
  DrawScanProgress();
  KeepCursorNames(s.cursorRow);
}
}  // namespace

void ResetSongSelectScene() {
  SongSelectState& s = gameState.select;
  s.selectState = SelectStepFirstVisit;
  s.cursorSong = 0;
  s.wheelOffset = 0;
  s.chosenLevel = 0;
  for (int32_t& handle : s.previewMusic) handle = -1;
  s.songPanel = -1;
  for (int32_t& handle : s.miniDigits) handle = -1;
  for (int32_t& handle : s.rankIcons) handle = -1;
  for (int32_t& handle : s.levelImages) handle = -1;
  for (int song = 0; song < kSongCount; ++song) s.titles[song] = songTitles[song];
  s.cursorRow = 0;
  s.heldDirection = 0;
  s.heldFrames = 0;
  s.wheelSpeed = 0;
  s.chartScroll = 0;
  s.playingPreview = -1;
  ResetLibraryWheel();
  ResetLibrarySelect();
}

GameScene SongSelectScene() {
  SongSelectState& s = gameState.select;
  if (s.selectState == SelectStepConfirmed) {
    // The confirming Enter is still in selectKeys; this frame only hands the choice over. The
    // shelf is not asked before it, so the cursor's row still names a song of its list.
    if (s.cursorSong < 0 && CursorOnLibrarySong()) {
      gameState.songSelection = LibraryChoice();
    } else {
      gameState.songSelection.level = s.chosenLevel;
      gameState.songSelection.songIndex = s.cursorSong;
      gameState.songSelection.librarySong = -1;
      gameState.songSelection.libraryChart = -1;
    }
    s.selectState = SelectStepEntry;
    LoadSongMusic();
    return ScenePlay;
  }
  if (s.selectState == SelectStepFirstVisit) {
    LoadSelectImages();
    LoadSongTitles();
    for (int song = 0; song < kSongCount; ++song)
      s.previewMusic[song] = LoadSound(kPreviewPaths[song], 3, -1);
    s.selectState = SelectStepEntry;
  }
  if (s.selectState == SelectStepEntry) {
    gameState.songSelection.songIndex = -1;
    gameState.songSelection.librarySong = -1;
    gameState.songSelection.libraryChart = -1;
    ForgetChartBests();
    s.selectState = SelectStepChoosing;
  }
  if (FollowLibraryWheel()) {
    LibrarySelectFrame();
    return SceneSelect;
  }
  if (s.selectState == SelectStepChoosing) {
    s.chosenLevel = 0;
    UpdateSelectInput();
    DrawBestRecords();
    UpdatePreview();
    DrawScoreStatus();
  }
  // Also in the frame Enter opened the box: the second key update swallows that same Enter.
  if (s.selectState == SelectStepLevelBox) {
    // A confirm loads the music of the song in the box: its file is opened while the box shows.
    char musicPath[32];
    FormatSongMusicPath(s.cursorSong, musicPath);
    PrepareSound(musicPath);
    UpdateSelectInput();
    UpdatePreview();
    DrawLevelBox();
    DrawBestRecords();
    DrawScoreStatus();
  }
  DrawScanProgress();
  return SceneSelect;
}

void PrepareSelectScene() {
  for (const PictureEntry& picture :
       {kSongPanelPicture, kMiniDigitPicture, kRankPicture, kLevelPicture})
    PrepareImage(picture.path);
  for (const char* path : kPreviewPaths) PrepareSound(path);
}

void LoadSongMusic() {
  const int song = gameState.songSelection.songIndex;
  const LibrarySong* librarySong = ShelfSongAt(gameState.songSelection.librarySong);
  if (song < 0 && librarySong == nullptr) return;
  PlayState& p = gameState.play;
  // The music of the previous play has ended by now; its handle goes before the next one comes.
  if (p.loadedMusic != -1) ReleaseSound(p.loadedMusic);
  if (song < 0) {
    // A library song's music is the player's own file, by its path as the system names it.
    p.musicHandle = LoadSoundFromPath(librarySong->music, 3);
    p.loadedMusic = p.musicHandle;
    return;
  }
  char path[32];
  FormatSongMusicPath(song, path);
  p.musicHandle = LoadSound(path, 3, -1);
  p.loadedMusic = p.musicHandle;
}

void DrawBestRecords() {
  const SongSelectState& s = gameState.select;
  const RecordTable& records = gameState.recordTable;
  const int song = s.cursorSong;
  DrawImage(40, 95, s.levelImages[0], 1);
  DrawImage(40, 235, s.levelImages[1], 1);
  DrawHigherDigits(records.bestScore[song][1], 170);
  DrawHigherDigits(records.bestScore[song][2], 310);
  // A damaged record file may hold any grade; one outside the ten icons draws nothing.
  DrawImage(240, 160, CellOrNone(s.rankIcons, 10, records.bestGrade[song][1]), 1);
  DrawImage(240, 300, CellOrNone(s.rankIcons, 10, records.bestGrade[song][2]), 1);
  DrawUnitsDigit(records.bestScore[song][1], 170);
  DrawUnitsDigit(records.bestScore[song][2], 310);
}
