// lumaroc-content: makes the game's whole content from the sources in content/, or only the
// text charts that content/charts keeps.
#include <cstdio>
#include <string>

#include "archive_writer.h"
#include "art_style.h"
#include "command_line.h"
#include "input_file.h"
#include "lettering.h"
#include "made_files.h"
#include "music.h"
#include "pictures.h"

namespace {

constexpr char kTool[] = "lumaroc-content";

void PrintUsage() {
  std::printf(
      "usage: lumaroc-content [--source DIR] OUTDIR\n"
      "       lumaroc-content [--source DIR] --charts DIR\n"
      "Makes OUTDIR/load/ with every picture, sound and chart the game loads, the text charts\n"
      "they come from in OUTDIR/charts/, and OUTDIR/load.fds, the archive that stands in for\n"
      "load/. With --charts it writes only the text charts, made from the scores, into DIR (as\n"
      "content/charts/ keeps them). The sources are read from --source DIR, by default\n"
      "%s.\n",
      LUMAROC_CONTENT_SOURCE);
}

struct Arguments {
  std::string source = LUMAROC_CONTENT_SOURCE;
  std::string out;     // OUTDIR
  std::string charts;  // --charts DIR
};

// False after a usage error.
bool Parse(int argc, char** argv, Arguments* a, int* status) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--source" || arg == "--charts") {
      if (i + 1 == argc) {
        *status = UsageError(kTool, arg + " needs a folder");
        return false;
      }
      (arg == "--source" ? a->source : a->charts) = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      *status = UsageError(kTool, "unknown option " + Printable(arg));
      return false;
    } else if (!a->out.empty()) {
      *status = UsageError(kTool, "one OUTDIR only, not also " + Printable(arg));
      return false;
    } else {
      a->out = arg;
    }
  }
  if (a->out.empty() == a->charts.empty()) {
    *status = UsageError(kTool, a->out.empty() ? "no OUTDIR given" : "--charts takes the place of OUTDIR");
    return false;
  }
  return true;
}

int MakeCharts(const Arguments& a) {
  std::string error;
  if (!(error = InputFolderProblem(a.charts)).empty()) return Failure(kTool, error);
  if (!music::WriteCharts(a.source + "/music", a.charts, &error)) return Failure(kTool, error);
  return 0;
}

int MakeContent(const Arguments& a) {
  // Everything that needs no output is read first: a fault there makes no folder at all.
  std::string error;
  art::ArtStyle style;
  art::Typeface face;
  if (!LoadArtStyle(a.source + "/art/style.txt", &style, &error) || !face.Open(&error))
    return Failure(kTool, error);

  MadeFiles made;
  const std::string load = a.out + "/load", charts = a.out + "/charts", archive = a.out + "/load.fds";
  if (!made.Folder(a.out, &error) || !made.Folder(load, &error) || !made.Folder(charts, &error))
    return Failure(kTool, error);
  if (!WritePictures(load, style, face, &error)) return Failure(kTool, error);
  // The text charts are made from the scores beside load/: only their compiled form is loaded.
  std::string report;
  if (!music::RenderMusicContent(a.source + "/music", load, charts, &report, &error) ||
      !music::CompileCharts(charts, load, &error))
    return Failure(kTool, error);

  PackOptions options;
  options.storeFileTimes = false;  // file times would make every build's archive differ
  // The sounds go in as they are. A coded file is decoded whole when it is opened, on the frame
  // that loads it; a stored sound is read as it is decoded, mostly on the decoder's own thread.
  // The charts, read in the play's first frame, and the pictures stay coded.
  options.storedExtensions = {"ogg"};
  made.File(archive);
  if (!PackFolder(load, archive, options, error)) return Failure(kTool, error);
  made.Keep();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintUsage();
    return 0;
  }
  Arguments a;
  int status = 0;
  if (!Parse(argc, argv, &a, &status)) return status;
  std::string error;
  if (!(error = InputFolderProblem(a.source)).empty()) return Failure(kTool, error);
  return a.charts.empty() ? MakeContent(a) : MakeCharts(a);
}
