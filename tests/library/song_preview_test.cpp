// The song's preview as a step file gives it: #SAMPLESTART and #SAMPLELENGTH where both are
// usable, else none (the game chooses its own span).
#include <gtest/gtest.h>

#include <string>

#include "library/chart_file_facts.h"
#include "song_files.h"

namespace {

TEST(SongPreview, SampleStartAndLengthAreThePreviewWhereBothAreUsable) {
  const struct {
    const char* tags;
    double start, length;
  } cases[] = {
      {"#SAMPLESTART:42.5;\n#SAMPLELENGTH:12;\n", 42.5, 12},
      {"#SAMPLESTART:0;\n#SAMPLELENGTH:0.5;\n", 0, 0.5},
      {"", 0, 0},
      {"#SAMPLESTART:42.5;\n", 0, 0},
      {"#SAMPLESTART:-3;\n#SAMPLELENGTH:12;\n", 0, 0},
      {"#SAMPLESTART:10;\n#SAMPLELENGTH:0;\n", 0, 0},
      {"#SAMPLESTART:ten;\n#SAMPLELENGTH:12;\n", 0, 0},
      {"#SAMPLESTART:1000;\n#SAMPLELENGTH:12;\n", 0, 0},
  };
  for (const auto& c : cases) {
    const std::string text = c.tags + StepFileText(false, "T", "t.ogg", {{"dance-single", "Easy", "1", PlainNotes()}});
    const ChartFileFacts facts = ReadChartFileFacts(text, false);
    ASSERT_EQ(facts.charts.size(), 1u) << c.tags;
    EXPECT_DOUBLE_EQ(facts.previewStart, c.start) << c.tags;
    EXPECT_DOUBLE_EQ(facts.previewLength, c.length) << c.tags;
  }
}

}  // namespace
