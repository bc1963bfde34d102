#include "scenes/library_select.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image_cells.h"
#include "core/shift_jis_text.h"
#include "library/library_shelf.h"
#include "platform/kit.h"
#include "scenes/library_wheel.h"
#include "scenes/song_select_scene.h"

namespace {
constexpr int kWheelStep = 75;  // one row's height, as in the built-in wheel
constexpr int kBlendAlpha = 100;
constexpr int kTextX = 430;
constexpr int kTextRoom = 640 - kTextX - 8;

// Held Up or Down: a row every 12 frames as in the built-in wheel for 24 frames, then twice as
// fast every 20 frames, up to 40 rows a frame. From anywhere in 10,000 rows the farthest is
// reached in under 6 seconds, and a release overshoots by a few rows at most.
constexpr int32_t kBaseSpeed = 6;
constexpr int32_t kRampStart = 24, kRampStage = 20, kTopSpeed = 40 * kWheelStep;
constexpr int32_t kTopSpeedHeld = kRampStart + 9 * kRampStage;  // the hold's frames count no further

// The charts a library song's box lists at once, from y = kChartTop, kChartHeight apart.
constexpr int kChartsShown = 6;
constexpr int kChartTop = 84, kChartHeight = 56;

constexpr int kMaxPreviewSeconds = 900;  // a song's longest music

int TitleColor() { return ColorFromRgb(15, 15, 15); }
int PackColor() { return ColorFromRgb(20, 40, 120); }

int32_t WheelSpeed(int32_t heldFrames) {
  if (heldFrames < kRampStart) return kBaseSpeed;
  const int32_t stage = (heldFrames - kRampStart) / kRampStage, within = (heldFrames - kRampStart) % kRampStage;
  if (stage >= 9) return kTopSpeed;
  const int32_t base = kBaseSpeed << stage;
  return std::min(kTopSpeed, base + base * within / kRampStage);
}

// Player text converted for the kit, kept while the shelf's list stays as it was: the wheel asks
// for the same few rows frame after frame.
enum TextField : uint32_t { kRowTitle, kCentreTitle, kArtist, kPackName, kCentrePack, kPackHeading, kDifficulty };
constexpr size_t kShownBytes = 80;
struct ShownText {
  bool kept = false;
  uint64_t version = 0, key = 0;
  char text[kShownBytes];
};
std::array<ShownText, 256> shownTexts;

const char* Shown(TextField field, int32_t index, int32_t sub, const std::string& utf8, int room, int size) {
  const uint64_t key = (uint64_t{field} << 56) | (uint64_t{static_cast<uint32_t>(index)} << 24) |
                       static_cast<uint32_t>(sub & 0xFFFFFF);
  ShownText& slot = shownTexts[(static_cast<uint32_t>(index) * 7u + field * 131u + static_cast<uint32_t>(sub) * 31u) & 255u];
  if (!slot.kept || slot.version != WheelVersion() || slot.key != key) {
    slot.kept = true;
    slot.version = WheelVersion();
    slot.key = key;
    FitShiftJis(utf8.data(), utf8.size(), room, size, slot.text, kShownBytes);
  }
  return slot.text;
}

// The bests of the charts of the song under the cursor, asked once per song and visit.
struct ChartBests {
  bool kept = false;
  uint64_t version = 0;
  int32_t song = -1;
  std::vector<ShelfBest> bests;
};
ChartBests chartBests;

const std::vector<ShelfBest>& BestsOf(int32_t song) {
  if (!chartBests.kept || chartBests.version != WheelVersion() || chartBests.song != song) {
    chartBests.kept = true;
    chartBests.version = WheelVersion();
    chartBests.song = song;
    chartBests.bests.clear();
    for (const LibraryChart& chart : WheelSong(song).charts) chartBests.bests.push_back(ShelfBestOf(chart.identity));
  }
  return chartBests.bests;
}

// The preview of the library song the wheel rests on: loaded as the wheel comes to rest on the
// song, released as soon as it moves on, so that one preview at most is held.
struct SongPreview {
  int handle = -1;
  std::filesystem::path music;
};
SongPreview songPreview;

// A span's seconds as the kit takes them, in whole milliseconds.
int PreviewMs(double seconds) {
  return static_cast<int>(std::lround(std::clamp(seconds, 0.0, double{kMaxPreviewSeconds}) * 1000));
}

// A count with its thousands apart: "1,234".
void FormatCount(size_t count, char (&out)[32]) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count > 0);
  int o = 0;
  for (int i = n - 1; i >= 0; --i) {
    out[o++] = digits[i];
    if (i > 0 && i % 3 == 0) out[o++] = ',';
  }
  out[o] = '\0';
}

void CursorMoved() {
  SongSelectState& s = gameState.select;
  const WheelRow row = WheelRowAt(s.cursorRow);
  s.cursorSong = row.kind == WheelRowKind::BuiltIn ? row.index : -1;
}

// One row's text at y, the panel's top + 23; the centre row at rest is larger. A pack row is
// marked open or closed.
void DrawRowText(const WheelRow& row, int y, bool centre) {
  const int size = centre ? 16 : 14;
  SetTextSize(size);
  switch (row.kind) {
    case WheelRowKind::BuiltIn:
      DrawTextFormatted(kTextX, y, TitleColor(), "%s", gameState.select.titles[row.index]);
      break;
    case WheelRowKind::Pack:
      DrawTextFormatted(kTextX, y, PackColor(), PackIsOpen(row.index) ? "\x81\x7C" : "\x81\x7B");
      DrawTextFormatted(kTextX + size * 3 / 2, y, PackColor(), "%s",
                        Shown(centre ? kCentrePack : kPackName, row.index, 0, PackName(row.index),
                              kTextRoom - size * 3 / 2, size));
      break;
    case WheelRowKind::Song:
      DrawTextFormatted(kTextX, y, TitleColor(), "%s",
                        Shown(centre ? kCentreTitle : kRowTitle, row.index, 0, WheelSong(row.index).title, kTextRoom, size));
      break;
  }
}

// The box's highlight and the charts listed, scrolled so that the chosen chart shows.
void KeepChosenChartShown(int32_t chartCount) {
  SongSelectState& s = gameState.select;
  if (s.chosenLevel > chartCount) s.chosenLevel = chartCount;
  const int32_t chosen = s.chosenLevel - 1;
  if (chosen < s.chartScroll) s.chartScroll = chosen;
  if (chosen >= s.chartScroll + kChartsShown) s.chartScroll = chosen - kChartsShown + 1;
}

void DrawChartList(int32_t song) {
  const SongSelectState& s = gameState.select;
  const LibrarySong& shown = WheelSong(song);
  const std::vector<ShelfBest>& bests = BestsOf(song);
  const int white = gameState.colorWhite;
  SetTextSize(14);
  DrawTextFormatted(40, 34, white, "%s", Shown(kPackHeading, song, 0, shown.pack, 250 - 40, 14));
  DrawTextFormatted(40, 54, white, "%s", Shown(kArtist, song, 0, shown.artist, 250 - 40, 14));
  const int32_t count = static_cast<int32_t>(shown.charts.size());
  for (int32_t i = 0; i < kChartsShown && s.chartScroll + i < count; ++i) {
    const int32_t c = s.chartScroll + i;
    const ChartFacts& facts = shown.charts[static_cast<size_t>(c)].facts;
    const int y = kChartTop + kChartHeight * i;
    SetTextSize(16);
    DrawTextFormatted(40, y + 6, white, "%s %d", Shown(kDifficulty, song, c, facts.difficulty, 96, 16), facts.meter);
    SetTextSize(12);
    DrawTextFormatted(40, y + 30, white, "%d of %d rows", facts.rowsKept, facts.rowsTotal);
    const ShelfBest& best = bests[static_cast<size_t>(c)];
    if (best.played) {
      SetTextSize(16);
      DrawTextFormatted(140, y + 6, white, "%d", best.points);
      DrawImage(205, y + 6, CellOrNone(gameState.select.rankIcons, 10, best.grade), 1);
    }
  }
  SetTextSize(14);
  if (s.chartScroll > 0) DrawTextFormatted(130, kChartTop - 12, white, "\x81\xA3");  // ▲
  if (s.chartScroll + kChartsShown < count)
    DrawTextFormatted(130, kChartTop + kChartHeight * kChartsShown - 4, white, "\x81\xA5");  // ▼
  SetTextSize(16);
}
}  // namespace

void ResetLibrarySelect() {
  for (ShownText& text : shownTexts) text.kept = false;
  ForgetChartBests();
  songPreview = SongPreview{};  // the kit's end released its sound
}

void UpdateLibrarySongPreview(int volume) {
  const SongSelectState& s = gameState.select;
  const WheelRow row = WheelRowAt(s.cursorRow);
  const bool resting = s.wheelOffset == 0 && row.kind == WheelRowKind::Song;
  if (resting && songPreview.handle >= 0 && songPreview.music == WheelSong(row.index).music) return;
  StopLibrarySongPreview();
  if (!resting) return;
  // A length of 0, where the file gives no span, is the kit's default span.
  const LibrarySong& song = WheelSong(row.index);
  songPreview.music = song.music;
  songPreview.handle = LoadPreviewFromPath(song.music, PreviewMs(song.previewStart), PreviewMs(song.previewLength));
  SetSoundVolume(volume, songPreview.handle);
  StartSound(songPreview.handle, kSoundLoop, 1);
}

void StopLibrarySongPreview() {
  if (songPreview.handle < 0) return;
  StopSound(songPreview.handle);
  ReleaseSound(songPreview.handle);
  songPreview = SongPreview{};
}

void ForgetChartBests() { chartBests.kept = false; }

void UpdateLibraryInput() {
  SongSelectState& s = gameState.select;
  KeyPressState& keys = gameState.selectKeys;
  UpdateKeyPressState(keys, gameState.settings.menuKeys);
  const uint32_t bits = keys.pressedBits;
  const bool choosing = s.selectState == SelectStepChoosing;
  // A hold begins with a counted press, so a key held into the select (from a play, say) turns
  // nothing; it goes on while the key is not seen up (the update just asked).
  int32_t wanted = 0;
  if (choosing && ((bits & KeyBitUp) || (s.heldDirection == 1 && keys.armed[0] == 0))) wanted = 1;
  else if (choosing && ((bits & KeyBitDown) || (s.heldDirection == -1 && keys.armed[1] == 0))) wanted = -1;
  s.heldFrames = wanted != 0 && wanted == s.heldDirection ? std::min(s.heldFrames + 1, kTopSpeedHeld) : 0;
  s.heldDirection = wanted;
  if (s.wheelOffset != 0) {
    const int32_t sign = s.wheelOffset > 0 ? 1 : -1;
    s.wheelOffset += sign * s.wheelSpeed;
    if (s.wheelOffset * sign < kWheelStep) return;  // keys pressed while the wheel moves are lost
    if (wanted == sign) {  // still held: on at once, as fast as the hold has come to
      while (s.wheelOffset * sign >= kWheelStep) {
        s.cursorRow = WheelRowAfter(s.cursorRow, -sign);
        s.wheelOffset -= sign * kWheelStep;
      }
      s.wheelSpeed = WheelSpeed(s.heldFrames);
    } else {  // let go: the step under way ends on the row it was going to
      s.cursorRow = WheelRowAfter(s.cursorRow, -sign);
      s.wheelOffset = 0;
    }
    CursorMoved();
    if (s.wheelOffset != 0) return;
  }
  if (wanted != 0) {
    s.wheelSpeed = WheelSpeed(s.heldFrames);
    s.wheelOffset = wanted * s.wheelSpeed / 2;  // 3 at first, as the built-in wheel starts
  } else if (choosing && (bits & (KeyBitLeft | KeyBitRight))) {
    s.cursorRow = NextPackRow(s.cursorRow, (bits & KeyBitRight) ? 1 : -1);
    CursorMoved();
  } else if (bits & KeyBitEnter) {
    const WheelRow row = WheelRowAt(s.cursorRow);
    if (row.kind == WheelRowKind::Pack) {
      if (choosing) s.cursorRow = TogglePack(s.cursorRow);
    } else if (row.kind == WheelRowKind::BuiltIn || !WheelSong(row.index).charts.empty()) {
      s.selectState = SelectStepLevelBox;
      if (s.chosenLevel == 0) s.chosenLevel = 1;
    }
  }
}

void DrawLibraryRecords() {
  const SongSelectState& s = gameState.select;
  const WheelRow row = WheelRowAt(s.cursorRow);
  if (row.kind == WheelRowKind::BuiltIn) {
    DrawBestRecords();
  } else if (row.kind == WheelRowKind::Pack) {
    SetTextSize(16);
    DrawTextFormatted(40, 95, gameState.colorWhite, "%s", Shown(kPackHeading, row.index, 1, PackName(row.index), 210, 16));
    SetTextSize(14);
    const int32_t songs = PackSongCount(row.index);
    DrawTextFormatted(40, 120, gameState.colorWhite, songs == 1 ? "%d song" : "%d songs", songs);
    SetTextSize(16);
  } else {
    DrawChartList(row.index);
  }
}

void DrawLibraryWheel() {
  const SongSelectState& s = gameState.select;
  SetBlend(1, kBlendAlpha);
  for (int i = 0; i <= 8; ++i) DrawImage(400, s.wheelOffset - 65 + kWheelStep * i, s.songPanel, 1);
  for (int k = -3; k <= 5; ++k)
    DrawRowText(WheelRowAt(WheelRowAfter(s.cursorRow, k)), s.wheelOffset + 183 + kWheelStep * k, false);
  SetTextSize(16);
  SetBlend(0, 0);
  if (s.wheelOffset == 0) {
    DrawImage(400, 160, s.songPanel, 1);
    DrawRowText(WheelRowAt(s.cursorRow), 180, true);
    SetTextSize(16);
  }
}

void DrawChartBox() {
  SongSelectState& s = gameState.select;
  const int32_t count = static_cast<int32_t>(WheelSong(WheelRowAt(s.cursorRow).index).charts.size());
  KeepChosenChartShown(count);
  const int y = kChartTop + kChartHeight * (s.chosenLevel - 1 - s.chartScroll);
  SetBlend(1, kBlendAlpha);
  DrawRect(30, y, 250, y + kChartHeight - 4, ColorFromRgb(0, 230, 230), 1);
  SetBlend(0, 0);
  // As in the built-in box, a change shows from the next frame.
  const uint32_t bits = gameState.selectKeys.pressedBits;
  if (bits & KeyBitUp) s.chosenLevel = s.chosenLevel <= 1 ? count : s.chosenLevel - 1;
  else if (bits & KeyBitDown) s.chosenLevel = s.chosenLevel >= count ? 1 : s.chosenLevel + 1;
  if (bits & (KeyBitLeft | KeyBitRight)) s.selectState = SelectStepChoosing;
  if (bits & KeyBitEnter) {
    s.selectState = SelectStepConfirmed;
    StopLibrarySongPreview();
  }
}

void DrawScanProgress() {
  if (!LibraryScanning()) return;
  char count[32];
  FormatCount(LibraryChartFilesRead(), count);
  SetTextSize(14);
  DrawTextFormatted(16, 440, gameState.colorWhite, "Reading songs: %s chart files", count);
  SetTextSize(16);
}

bool CursorOnLibrarySong() { return WheelRowAt(gameState.select.cursorRow).kind == WheelRowKind::Song; }

SongSelection LibraryChoice() {
  const SongSelectState& s = gameState.select;
  return SongSelection{-1, 1, WheelRowAt(s.cursorRow).index, s.chosenLevel - 1};
}
