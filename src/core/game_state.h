// The game's state: everything it changes from frame to frame, in one struct with a block per
// scene. Each scene's reset gives its block the start-up values; ResetProgramState runs them all.
#pragma once

#include <cstdint>

#include "core/judgement_kind.h"
#include "core/key_press.h"
#include "core/player_settings.h"

using GameScene = int32_t;
constexpr GameScene SceneTitle = 0;
constexpr GameScene SceneSelect = 1;
constexpr GameScene ScenePlay = 2;
constexpr GameScene SceneResult = 3;

constexpr int kSongCount = 5;
constexpr int kChartRows = 1000;  // the built-in chart table's records, the end record included
// A chart of the player's library holds up to 20,000 note rows and its end record: the tables
// below have room for that many, while a built-in chart fills no more than kChartRows of them.
constexpr int kLibraryChartRows = 20001;
constexpr int kLaneCount = 20;

using RankGrade = int32_t;  // 0-9, also the cell of the grade pictures

// Written by the song select scene when it hands a choice over; read by the play, the result and
// the records.
struct SongSelection {
  int32_t songIndex;  // 0-4, -1 while none is chosen and for a chart of the player's library
  int32_t level;      // 1 or 2; 1 for a library chart, played on level 1's rules
  // A chart of the player's library: its song among the shelf's songs and its place among the
  // song's charts; both -1 for the built-in songs.
  int32_t librarySong = -1;
  int32_t libraryChart = -1;
};

// Cleared on a play's first frame, counted by the judgement.
struct ScoreTally {
  int32_t pointsEarned;    // +500 per Great, +301 per Good
  int32_t pointsPossible;  // +500 per judged row
};

// Best score and its grade per song 0-4 and level 1-2 (index 0 unused).
struct RecordTable {
  int32_t bestScore[kSongCount][3];
  RankGrade bestGrade[kSongCount][3];
};

struct FramePacing {
  int32_t frameIndex;  // 0-59, the frame being paced within its cycle
  int32_t cycleStart;  // clock at the end of the cycle's frame 0
  int32_t lastTick;    // clock at the end of the previous wait; 0 before the first
};

struct TitleSceneState {
  uint8_t titleLoaded;
  int32_t titleSlide;  // centre of the first picture; 0, 4, ... 320
  int32_t titleMusic;
  int32_t titleImage1;
  int32_t titleImage2;
};

enum SelectStep : int32_t {
  SelectStepFirstVisit = 0,  // nothing loaded yet
  SelectStepEntry = 1,       // entered from the title or a result: the last choice is forgotten
  SelectStepChoosing = 2,    // the wheel turns
  SelectStepLevelBox = 3,    // the level box is open
  SelectStepConfirmed = 4,   // the next frame hands the choice over
};

struct SongSelectState {
  SelectStep selectState;
  int32_t cursorSong;
  int32_t wheelOffset;  // 0 at rest, +-3 to +-69 while moving
  int32_t chosenLevel;  // 0 while the box is closed
  int32_t previewMusic[kSongCount];
  int32_t songPanel;
  int32_t miniDigits[10];
  int32_t rankIcons[10];
  int32_t levelImages[2];
  // The wheel's titles, Shift-JIS: the built-in ones, or those of the content's titles.txt.
  const char* titles[kSongCount];
  char packTitles[kSongCount][40];
  // While the player's library has songs the wheel is its rows (scenes/library_wheel.h):
  // cursorSong is then the built-in song of the cursor's row, -1 on a pack or a library song,
  // and in a library song's box chosenLevel is the chart, from 1.
  int32_t cursorRow;
  int32_t heldDirection;  // 1 while Up turns the wheel, -1 Down, 0 neither
  int32_t heldFrames;     // frames that key has been held
  int32_t wheelSpeed;     // pixels a frame of the step under way
  int32_t chartScroll;    // the first chart the box lists
  int32_t playingPreview; // the built-in song whose preview was started, -1 for none
};

// One row per chart record, the end record included; fields in parallel tables.
struct ChartTable {
  int32_t rowTime[kLibraryChartRows];
  uint8_t laneFlags[kLibraryChartRows][kLaneCount];
  int32_t laneCodes[kLibraryChartRows][2];    // the two lowest set lanes, -1 for none
  int32_t flightCodes[kLibraryChartRows][2];  // copied at spawn; -1 once the row left the field
  int32_t posX[kLibraryChartRows];
  int32_t posY[kLibraryChartRows];
};

// How early or late one judged row was hit, kept beside the judgement and changing none of it.
// Late is positive.
struct HitTiming {
  int32_t row;
  int32_t rowTime;      // the row's frame on the play clock
  int32_t pressFrame;   // the play clock of the frame that judged it
  int32_t frames;       // pressFrame - rowTime, the distance the judgement used; 0 for a Miss
  double milliseconds;  // the key's own time against the time the row's frame was due
  Judgement judgement;  // Great, Good or Miss
  double pressedAt;     // the key's own time on the kit's clock; -1 where the host has none
  double rowDueAt;      // the time the row's frame was due on the kit's clock
};

// Every row judged in the play, in the order judged; kept until the next play starts.
struct PlayTiming {
  HitTiming hits[kLibraryChartRows];
  int32_t count;
  bool wholeFrames;  // some press had no time of its own: its milliseconds are whole frames
  int32_t offsetMs;  // the audio offset the play was made with
  int32_t song;      // the SongSelection of the play
  int32_t level;
};

struct PlayState {
  ChartTable chartTable;
  int32_t chartRows;         // the table's rows in use: kChartRows for a built-in chart
  PlayTiming timing;
  int32_t playClock;         // -600 while no play runs
  int32_t spawnCursor;       // next row to spawn
  int32_t judgeCursor;       // rows judged so far; centre of the judgement window
  int32_t greatCount;
  int32_t goodCount;
  int32_t missCount;
  int32_t playLevel;         // 1 or 2
  int32_t pressedDirection;  // direction of the last key match
  int32_t effectTimer;       // frames left of the hit effect
  int32_t lastJudgement;     // the Judgement of the last search: None, Great or Good
  int32_t musicHandle;       // the song's music, loaded when the choice is handed over; -1: none
  int32_t musicFrame;        // -600 in the lead-in's first frame; the music starts at 0
  int32_t endCountdown;      // 120 at rest
  int32_t loadedMusic;       // the last music loaded, kept until the next load releases it
  int32_t ballCells[3];      // the cells of kBallPicture
  int32_t holeCells[3];      // the cells of kHolePicture
  char chartPaths[kSongCount][50];
};

enum ResultStep : int32_t {
  ResultStepFirstVisit = 0,  // the pictures are not loaded yet
  ResultStepNextVisit = 1,   // between visits
  ResultStepRevealing = 2,   // the score shows digit by digit
  ResultStepGraded = 3,      // the grade shows; Enter leads on
};

struct ResultSceneState {
  ResultStep resultState;
  int32_t resultFrame;  // frames since this visit began
  int32_t scoreDigits[10];
  int32_t gradeImages[10];
  int32_t resultLabels[3];
  RankGrade playGrade;     // written by GradePlay
  int32_t shownScore;      // the points the screen shows; 0 for a play graded 0
  int32_t bestDigits[10];  // kDigitPicture's, loaded with the records at start-up
  int32_t libraryBest;     // a library chart's best points from before this play
};

struct GameState {
  GameScene currentScene;    // the scene of the next frame
  FramePacing framePacing;
  KeyPressState playKeys;    // the judgement's
  KeyPressState selectKeys;  // the song select scene's
  int32_t colorBlack;        // computed once at start-up, before the kit starts
  int32_t colorWhite;
  SongSelection songSelection;
  ScoreTally scoreTally;
  RecordTable recordTable;
  bool recordsUnsaved;       // a save failed: the table holds more than the file
  RecordTable savedRecords;  // what the file holds, as last read or written
  bool recordsReadOnly;      // data/ could not be written at start-up, and the player was told
  TitleSceneState title;
  SongSelectState select;
  PlayState play;
  ResultSceneState result;
  // Read from the settings file once at start-up; the reset between runs leaves it alone.
  PlayerSettings settings = kDefaultPlayerSettings;
};
extern GameState gameState;
