// The song select scene in whole headless runs: the wheel, the level box, the previews and the
// best records.
#include <map>
#include <string>
#include <vector>

#include "scenes_fixture.h"

namespace {

TEST_F(GameFolder, EnterHeldFromTheTitleDoesNotCountInTheSelect) {
  const GameRun run = RunKeys("0 +ENTER\n", 200);
  ASSERT_EQ(FirstFrameOf(run, SceneSelect), 81);
  EXPECT_EQ(run.frames[81].songIndex, -1);
  for (int f = 81; f < 200; ++f) {
    EXPECT_EQ(run.frames[f].selectState, SelectStepChoosing) << "frame " << f;
    EXPECT_EQ(run.frames[f].chosenLevel, 0) << "frame " << f;
  }
}

TEST_F(GameFolder, TheWheelMovesTwelveFramesAndWrapsAround) {
  const GameRun run = RunKeys(kThroughTitle +
                                  "85 +UP\n86 -UP\n"
                                  "90 +UP\n91 -UP\n"  // lost: the wheel is moving
                                  "97 +UP\n98 -UP\n"  // the frame a step ends: the next starts
                                  "120 +DOWN\n121 -DOWN\n"
                                  "140 +DOWN\n141 -DOWN\n"
                                  "160 +DOWN\n161 -DOWN\n",
                              180);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(run.frames[85 + i].wheelOffset, 3 + 6 * i) << "frame " << 85 + i;
    EXPECT_EQ(run.frames[85 + i].cursorSong, 0);
  }
  EXPECT_EQ(run.frames[97].cursorSong, 4);  // Up from song 0 brings song 4
  EXPECT_EQ(run.frames[97].wheelOffset, 3);
  EXPECT_EQ(run.frames[109].cursorSong, 3);
  EXPECT_EQ(run.frames[109].wheelOffset, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(run.frames[120 + i].wheelOffset, -3 - 6 * i);
  EXPECT_EQ(run.frames[132].cursorSong, 4);
  EXPECT_EQ(run.frames[152].cursorSong, 0);  // Down from song 4 brings song 0
  EXPECT_EQ(run.frames[172].cursorSong, 1);
  EXPECT_EQ(run.frames[172].wheelOffset, 0);
  // The preview of the song being left stops in a step's first frame; the next starts at rest.
  ASSERT_EQ(run.calls.Named(85, "StopSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(85, "StopSound")[0].args[0], "snd:load/demomusic_0.ogg");
  EXPECT_EQ(run.calls.Named(108, "StartSound").size(), 0u);
  ASSERT_EQ(run.calls.Named(109, "StartSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(109, "StartSound")[0].args,
            (std::vector<std::string>{"snd:load/demomusic_3.ogg", "3", "1"}));
}

TEST_F(GameFolder, TheWheelShowsTheFiveTitlesOnNineRowsAndTheCentreOpaque) {
  const GameRun run = RunKeys("0 +ENTER\n", 84);
  const char* const titles[kSongCount] = {"夜明けシグナル", "鋼鉄ランナー", "月影円舞～風の章～",
                                          "雫 -Shizuku-", "真夜中天文台"};
  std::vector<std::string> expected = {"SetBlend 1 100"};
  for (int i = 0; i <= 8; ++i)
    expected.push_back("DrawImage 400 " + std::to_string(-65 + 75 * i) +
                       " img:load/selectMusic1.png#0 1");
  expected.push_back("SetTextSize 14");
  for (int k = -3; k <= 5; ++k)
    expected.push_back("DrawTextFormatted 430 " + std::to_string(183 + 75 * k) + " #0F0F0F \"" +
                       titles[(k + kSongCount) % kSongCount] + "\"");
  expected.insert(
      expected.end(),
      {"SetTextSize 16", "SetBlend 0 0", "DrawImage 400 160 img:load/selectMusic1.png#0 1",
       std::string("DrawTextFormatted 430 180 #0F0F0F \"") + titles[0] + "\""});
  std::vector<std::string> wheel;
  bool inWheel = false;
  for (const LoggedCall& c : run.calls.OfFrame(81)) {
    inWheel = inWheel || c.line == "SetBlend 1 100";
    if (inWheel && c.name != "IsSoundPlaying" && c.name != "SetSoundVolume" &&
        c.name != "StartSound")
      wheel.push_back(c.line);
    if (inWheel && c.name == "DrawTextFormatted" && c.args[1] == "180") break;
  }
  EXPECT_EQ(wheel, expected);
}

// A pack's load/titles.txt takes the built-in titles' places, converted as they are and drawn as
// text: a '%' stays a percent sign, a character the set lacks shows as '?', a missing line is
// an empty title, and what the file gets wrong is reported.
TEST_F(GameFolder, APacksTitlesTakeTheBuiltInTitlesPlaces) {
  WriteBytes(dir_ / "load/titles.txt", "\xEF\xBB\xBFMy Song 100%\r\n%s %d %n\n雫 ✓\nLast\n");
  const GameRun run = RunKeys("0 +ENTER\n81 -ENTER\n90 +DOWN\n91 -DOWN\n", 104);
  std::vector<std::string> texts;
  for (const LoggedCall& c : run.calls.OfFrame(81))
    if (c.name == "DrawTextFormatted") texts.push_back(c.line.substr(c.line.find(' ', 22) + 1));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "#0F0F0F \"雫 ?\"", "#0F0F0F \"Last\"", "#0F0F0F \"\"", "#0F0F0F \"My Song 100%\"",
                       "#0F0F0F \"%s %d %n\"", "#0F0F0F \"雫 ?\"", "#0F0F0F \"Last\"", "#0F0F0F \"\"",
                       "#0F0F0F \"My Song 100%\"", "#0F0F0F \"My Song 100%\""}));
  bool second = false;
  for (const LoggedCall& c : run.calls.OfFrame(103))
    second = second || c.line == "DrawTextFormatted 430 180 #0F0F0F \"%s %d %n\"";
  EXPECT_TRUE(second);
}

TEST_F(GameFolder, WhileChoosingASongOnlyUpDownAndEnterAct) {
  const GameRun run = RunKeys(kThroughTitle +
                                  "85 +LEFT\n85 +RIGHT\n85 +W\n85 +A\n85 +S\n85 +D\n"
                                  "86 -LEFT\n86 -RIGHT\n86 -W\n86 -A\n86 -S\n86 -D\n"
                                  "90 +UP\n90 +ENTER\n91 -UP\n91 -ENTER\n",  // Enter lost to Up
                              110);
  for (int f = 82; f < 110; ++f) {
    EXPECT_EQ(run.frames[f].selectState, SelectStepChoosing) << "frame " << f;
    EXPECT_EQ(run.frames[f].chosenLevel, 0) << "frame " << f;
  }
  EXPECT_EQ(run.frames[89].wheelOffset, 0);
  EXPECT_EQ(run.frames[90].wheelOffset, 3);
  EXPECT_EQ(run.frames[102].cursorSong, 4);
}

TEST_F(GameFolder, TheLevelBoxNeedsASecondEnterTogglesOnceAndForgetsOnLeftRight) {
  const GameRun run = RunKeys(kThroughTitle +
                                  "83 +ENTER\n95 -ENTER\n"  // opens; holding it never confirms
                                  "97 +UP\n98 -UP\n"        // level 2
                                  "100 +UP\n100 +DOWN\n101 -UP\n101 -DOWN\n"  // both: one toggle
                                  "103 +LEFT\n104 -LEFT\n"                    // back to the wheel
                                  "106 +ENTER\n107 -ENTER\n"  // opens on level 1 again
                                  "109 +DOWN\n110 -DOWN\n"
                                  "112 +ENTER\n112 +RIGHT\n113 -ENTER\n113 -RIGHT\n",  // confirms
                              130);
  EXPECT_EQ(run.frames[82].selectState, SelectStepChoosing);
  EXPECT_EQ(run.frames[83].selectState, SelectStepLevelBox);
  EXPECT_EQ(run.frames[83].chosenLevel, 1);
  for (int f = 84; f <= 96; ++f) EXPECT_EQ(run.frames[f].selectState, SelectStepLevelBox) << "frame " << f;
  EXPECT_EQ(run.frames[97].chosenLevel, 2);
  EXPECT_EQ(run.frames[100].chosenLevel, 1);
  for (int f : {97, 100}) {  // in the box Up and Down leave the wheel alone
    EXPECT_EQ(run.frames[f].wheelOffset, 0);
    EXPECT_EQ(run.frames[f].cursorSong, 0);
  }
  EXPECT_EQ(run.frames[103].selectState, SelectStepChoosing);
  EXPECT_EQ(run.frames[103].chosenLevel, 1);  // forgotten on the next frame
  EXPECT_EQ(run.frames[104].chosenLevel, 0);
  EXPECT_EQ(run.frames[106].selectState, SelectStepLevelBox);
  EXPECT_EQ(run.frames[106].chosenLevel, 1);
  EXPECT_EQ(run.frames[109].chosenLevel, 2);
  EXPECT_EQ(run.frames[112].selectState, SelectStepConfirmed);
  EXPECT_EQ(run.frames[112].next, SceneSelect);
  EXPECT_EQ(run.frames[112].songIndex, -1);
  // The frame after: the choice is handed over and the play is next.
  EXPECT_EQ(run.frames[113].next, ScenePlay);
  EXPECT_EQ(run.frames[113].selectState, SelectStepEntry);
  EXPECT_EQ(run.frames[113].songIndex, 0);
  EXPECT_EQ(run.frames[113].level, 2);
}

TEST_F(GameFolder, TheConfirmingFrameDrawsOnlyTheBackdropWithThePreviewStopped) {
  const GameRun run = RunKeys(kThroughTitle + "83 +ENTER\n84 -ENTER\n85 +ENTER\n86 -ENTER\n", 88);
  ASSERT_EQ(run.frames[86].next, ScenePlay);
  EXPECT_EQ(run.calls.Named(85, "StopSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(85, "StopSound")[0].args[0], "snd:load/demomusic_0.ogg");
  EXPECT_EQ(run.calls.Named(86, "DrawRect").size(), 46u);
  for (const char* name : {"DrawImage", "DrawTextFormatted", "SetBlend", "SetTextSize",
                           "StartSound", "DrawImageRotated"})
    EXPECT_EQ(run.calls.Named(86, name).size(), 0u) << name;
}

TEST_F(GameFolder, AfterAPlayTheWheelRestsOnTheSongPlayedAndTheBoxOpensOnLevelOne) {
  std::string keys = kThroughTitle +
                     "83 +DOWN\n84 -DOWN\n"  // song 1
                     "97 +ENTER\n98 -ENTER\n99 +DOWN\n100 -DOWN\n101 +ENTER\n102 -ENTER\n";
  for (int f = 110; f < 1000; f += 4)  // Enter pressed every fourth frame through the play and on
    keys += std::to_string(f) + " +ENTER\n" + std::to_string(f + 2) + " -ENTER\n";
  const GameRun run = RunKeys(keys, 1000);
  EXPECT_EQ(run.frames[102].next, ScenePlay);
  EXPECT_EQ(run.frames[102].songIndex, 1);
  EXPECT_EQ(run.frames[102].level, 2);
  int back = -1;
  for (size_t f = 1; f < run.frames.size() && back < 0; ++f)
    if (run.frames[f].scene == SceneSelect && run.frames[f - 1].scene == SceneResult)
      back = static_cast<int>(f);
  ASSERT_GT(back, 0);
  EXPECT_EQ(run.frames[back].cursorSong, 1);
  EXPECT_EQ(run.frames[back].wheelOffset, 0);
  EXPECT_EQ(run.frames[back].songIndex, -1);
  EXPECT_EQ(run.calls.Named(back, "LoadSound").size(),
            0u);  // previews are loaded on the first visit only
  ASSERT_EQ(run.calls.Named(back, "StartSound").size(), 1u);
  EXPECT_EQ(run.calls.Named(back, "StartSound")[0].args,
            (std::vector<std::string>{"snd:load/demomusic_1.ogg", "3", "1"}));
  int opened = back;
  while (opened + 1 < static_cast<int>(run.frames.size()) && run.frames[opened].selectState != SelectStepLevelBox)
    ++opened;
  ASSERT_EQ(run.frames[opened].selectState, 3);
  EXPECT_EQ(run.frames[opened].chosenLevel, 1);
}

TEST_F(GameFolder, TheFirstSelectFrameLoadsEverythingAndStartsSongZerosPreview) {
  const GameRun run = RunKeys("0 +ENTER\n", 84);
  const int first = 81;
  EXPECT_EQ(run.calls.Named(first, "LoadSound").size(), 5u);
  EXPECT_EQ(run.calls.Named(first + 1, "LoadSound").size(), 0u);
  const std::vector<LoggedCall> start = run.calls.Named(first, "StartSound");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].args, (std::vector<std::string>{"snd:load/demomusic_0.ogg", "3", "1"}));
  EXPECT_EQ(run.calls.Named(first + 1, "StartSound").size(), 0u);  // still looping
  // Nine wheel panels, the centre panel, two level pictures, two grade icons, two units digits.
  EXPECT_EQ(run.calls.Named(first, "DrawImage").size(), 9u + 1 + 2 + 2 + 2);
  EXPECT_EQ(run.calls.Named(first, "DrawTextFormatted").size(), 10u);
}

// The digit and grade calls of the best records at one level's row, by x.
std::map<int, std::string> RowAt(const GameRun& run, int frame, int y) {
  std::map<int, std::string> row;
  for (const LoggedCall& c : run.calls.Named(frame, "DrawImage"))
    if (c.args.size() >= 3 && c.args[1] == std::to_string(y) && std::stoi(c.args[0]) < 300)
      row[std::stoi(c.args[0])] = c.args[2];
  return row;
}

TEST_F(GameFolder, BestRecordsShowUpToSevenDigitsAndDamagedValuesStayInsideTheCells) {
  RecordTable table{};
  table.bestScore[0][1] = -5;        // damaged: no digits
  table.bestGrade[0][1] = 12;        // damaged: no icon
  table.bestScore[0][2] = 12345678;  // only the last seven digits
  table.bestGrade[0][2] = 9;
  table.bestScore[1][1] = 1000000;
  table.bestGrade[1][1] = -1;
  // The record file reads such values as 0, so they are put in the table after start-up.
  const GameRun run = RunKeys(kThroughTitle + "83 +DOWN\n84 -DOWN\n", 100, [&table](int f) {
    if (f == 0) gameState.recordTable = table;
  });
  const std::string digit = "img:load/mininumber.png#";
  EXPECT_EQ(RowAt(run, 81, 170), (std::map<int, std::string>{{200, "-1"}}));
  EXPECT_EQ(RowAt(run, 81, 160), (std::map<int, std::string>{{240, "-1"}}));
  std::map<int, std::string> level2;
  for (int k = 0; k < 7; ++k) level2[200 - 20 * k] = digit + std::to_string(8 - k);
  EXPECT_EQ(RowAt(run, 81, 310), level2);
  EXPECT_EQ(RowAt(run, 81, 300), (std::map<int, std::string>{{240, "img:load/rank.png#9"}}));
  // Song 1 at rest after the step: 1,000,000 from x = 80, and a never played level 2 as one 0.
  std::map<int, std::string> million;
  for (int k = 0; k < 7; ++k) million[200 - 20 * k] = digit + (k == 6 ? "1" : "0");
  EXPECT_EQ(RowAt(run, 96, 170), million);
  EXPECT_EQ(RowAt(run, 96, 160), (std::map<int, std::string>{{240, "-1"}}));
  EXPECT_EQ(RowAt(run, 96, 310), (std::map<int, std::string>{{200, digit + "0"}}));
  EXPECT_EQ(RowAt(run, 96, 300), (std::map<int, std::string>{{240, "img:load/rank.png#0"}}));
}

}  // namespace
