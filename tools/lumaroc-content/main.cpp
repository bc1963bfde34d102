// lumaroc-content: makes the game's whole content from the sources in content/, the text charts
// from the scores, or a preview clip from a song.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "archive_writer.h"
#include "art_style.h"
#include "command_line.h"
#include "icon.h"
#include "input_file.h"
#include "lettering.h"
#include "made_files.h"
#include "music.h"
#include "os/number_text.h"
#include "pictures.h"

namespace {

constexpr char kTool[] = "lumaroc-content";

// Goes to stdout, since main calls it for a request for help and then exits with 0; faulty
// arguments go through UsageError instead.
void PrintUsage() {
  std::fputs(
      "usage: lumaroc-content [--source DIR] OUTDIR\n"
      "       lumaroc-content [--source DIR] [--force] --charts DIR\n"
      "       lumaroc-content [--source DIR] --icons DIR\n"
      "       lumaroc-content preview SONG.ogg OUT.ogg --from SECONDS --length SECONDS\n"
      "Makes OUTDIR/load/ with every picture, sound and chart the game loads, and OUTDIR/load.fds,\n"
      "the archive that stands in for load/. The charts are compiled from the text charts in\n"
      "charts/ of the sources. With --charts it writes the text charts made from the scores into\n"
      "DIR instead (as content/charts/ keeps them), and refuses to overwrite a chart edited by hand\n"
      "since it was made, unless --force. With --icons it writes the game's icon alone into DIR,\n"
      "as lumaroc-SIZE.png for each size and lumaroc.ico holding them all (as content/icons/\n"
      "keeps them). The sources are read from --source DIR, by default\n"
      "content/ of the current folder. preview cuts a song's span into a looping preview clip with\n"
      "short fades, at the loudness of the game's own previews.\n",
      stdout);
}

struct Arguments {
  std::string source;  // --source DIR, else content/ of the current folder
  std::string out;     // OUTDIR
  std::string charts;  // --charts DIR
  // Parse accepts this only together with --charts, where it becomes WriteCharts' overwriteEdited.
  bool force = false;
  std::string icons;   // --icons DIR
};

// False after a usage error.
bool Parse(int argc, char** argv, Arguments* a, int* status) {
  *status = ArgumentLoop(kTool)
                .Value("--source", "a folder", &a->source)
                .Value("--charts", "a folder", &a->charts)
                .Value("--icons", "a folder", &a->icons)
                .Flag("--force", &a->force)
                .Words([a](const std::string& word) {
                  // The handler answers with a message to refuse a word and with an empty string
                  // once the word is stored. An empty word leaves out empty, so it still counts as
                  // no OUTDIR below.
                  if (!a->out.empty()) return "one OUTDIR only, not also " + Printable(word);
                  a->out = word;
                  return std::string();
                })
                .Run(argc, argv);
  if (*status != 0) return false;
  // OUTDIR, --charts and --icons exclude each other, and main relies on exactly one being set.
  // Each non-empty string adds 1, so OUTDIR together with --icons gives 2 and is refused.
  const int outputs = !a->out.empty() + !a->charts.empty() + !a->icons.empty();
  if (outputs != 1) {
    // Only used when two or more outputs were given. OUTDIR can be just one of them, so at least
    // one of the two options is set and the name picked here was really typed.
    const std::string alone = !a->charts.empty() ? "--charts" : "--icons";
    *status = UsageError(kTool, outputs == 0 ? "no OUTDIR given" : alone + " takes the place of OUTDIR");
    return false;
  }
  if (a->force && a->charts.empty()) {
    *status = UsageError(kTool, "--force goes with --charts");
    return false;
  }
  return true;
}

// The folder the sources are read from, as the tool names it.
std::string SourceFolder(const Arguments& a) {
  if (!a.source.empty()) return a.source;
  std::error_code ec;
  // The error_code form does not throw when the current folder cannot be found; the path then
  // falls back to ./content.
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ((ec ? std::filesystem::path(".") : here) / "content").string();
}

// An empty problem string means the folder will do. It is checked before any score is read, and
// the force flag is handed on so that WriteCharts decides about edited charts.
int MakeCharts(const Arguments& a, const std::string& source) {
  std::string error;
  if (!(error = InputFolderProblem(a.charts)).empty()) return Failure(kTool, error);
  if (!music::WriteCharts(source + "/music", a.charts, &error, a.force)) return Failure(kTool, error);
  std::printf("%s: wrote the charts of %s/music into %s\n", kTool, Printable(source, source.size()).c_str(),
              Printable(a.charts, a.charts.size()).c_str());
  return 0;
}

// The steps run left to right and stop at the first failure, so error holds that step's message
// and no icon is drawn with a style that did not load.
int MakeIcons(const Arguments& a, const std::string& source) {
  std::string error;
  art::ArtStyle style;
  if (!(error = InputFolderProblem(a.icons)).empty() ||
      !LoadArtStyle(source + "/art/style.txt", &style, &error) ||
      !art::WriteIcons(a.icons, style, &error))
    return Failure(kTool, error);
  return 0;
}

// Builds in a fixed order: style and typeface, the folders, pictures, music, compiled charts, and
// the archive last, because it packs what the earlier steps put into load/. Each failure returns
// before made.Keep().
int MakeContent(const Arguments& a, const std::string& source) {
  // Everything that needs no output is read first: a fault there makes no folder at all.
  std::string error;
  art::ArtStyle style;
  art::Typeface face;
  if (!LoadArtStyle(source + "/art/style.txt", &style, &error) || !face.Open(&error))
    return Failure(kTool, error);

  MadeFiles made;
  const std::string load = a.out + "/load", archive = a.out + "/load.fds";
  // OUTDIR comes first because load/ lies inside it.
  if (!made.Folder(a.out, &error) || !made.Folder(load, &error)) return Failure(kTool, error);
  if (!WritePictures(load, style, face, &error)) return Failure(kTool, error);
  std::string report;
  if (!music::RenderMusicContent(source + "/music", load, &report, &error) ||
      !music::CompileCharts(source + "/charts", load, &error))
    return Failure(kTool, error);

  PackOptions options;
  options.storeFileTimes = false;  // file times would make every build's archive differ
  // The sounds go in as they are. A coded file is decoded whole when it is opened, on the frame
  // that loads it; a stored sound is read as it is decoded, mostly on the decoder's own thread.
  // The charts, read in the play's first frame, and the pictures stay coded.
  options.storedExtensions = {"ogg"};
  // The archive is registered before PackFolder starts on it, so made already knows the path if
  // packing fails halfway.
  made.File(archive);
  if (!PackFolder(load, archive, options, error)) return Failure(kTool, error);
  // Reached only once the archive is complete; keep any new step that can fail above this line.
  made.Keep();
  std::printf("%s: made %s from the sources in %s\n", kTool, Printable(a.out, a.out.size()).c_str(),
              Printable(source, source.size()).c_str());
  return 0;
}

// The bounds handed on are 0 and the largest finite double, which leaves -1 free as Preview's mark
// for an option that was not given.
bool ParseSeconds(const std::string& text, double* out) {
  return ParseDecimalNumber(text, 0, std::numeric_limits<double>::max(), *out);
}

// Collects two file names and the span, then leaves the cutting to CutPreview. The result is the
// process's exit status.
int Preview(int argc, char** argv) {
  std::string files[2];
  int fileCount = 0;
  // Negative means not given; 0 is a real value, so --from 0 starts at the beginning of the song.
  double from = -1, length = -1;
  // Builds the handler for one option. The inner lambda copies name and the pointer, so it
  // outlives this call, and the pointer leads to from or length, which live until Preview returns.
  auto seconds = [](const char* name, double* out) {
    return [name, out](const std::string& value) {
      return ParseSeconds(value, out) ? std::string() : std::string(name) + " needs a number of seconds, 0 or more";
    };
  };
  // Run gets 2 as its start because argv[1] is the word preview itself.
  const int status = ArgumentLoop(kTool)
                         .Value("--from", "a number of seconds, 0 or more", seconds("--from", &from))
                         .Value("--length", "a number of seconds, 0 or more", seconds("--length", &length))
                         .Words([&](const std::string& word) {
                           // This test also guards the array: a third word is refused before
                           // files[2] could be written.
                           if (fileCount == 2) return "preview takes SONG.ogg and OUT.ogg, not also " + Printable(word);
                           files[fileCount++] = word;
                           return std::string();
                         })
                         .Run(argc, argv, 2);
  if (status != 0) return status;
  if (fileCount != 2) return UsageError(kTool, "preview takes SONG.ogg and OUT.ogg");
  // A length of 0 passes here and is refused later by CutPreview, which knows the shortest span
  // and the song's length.
  if (from < 0 || length < 0) return UsageError(kTool, "preview needs --from and --length");
  std::string error, report;
  if (!(error = InputFileProblem(files[0])).empty()) return Failure(kTool, error);
  MadeFiles made;
  // Registered only after the song has been checked and before the cut begins to write.
  made.File(files[1]);
  if (!music::CutPreview(files[0], files[1], from, length, &report, &error)) return Failure(kTool, error);
  made.Keep();
  std::fputs(report.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersHelp(argc, argv, PrintUsage)) return 0;
  // The word counts only in first place; after --source DIR it would be taken as an OUTDIR named
  // preview.
  if (argc > 1 && std::string(argv[1]) == "preview") return Preview(argc, argv);
  Arguments a;
  int status = 0;
  if (!Parse(argc, argv, &a, &status)) return status;
  const std::string source = SourceFolder(a);
  std::string error;
  // All three remaining modes read the sources, so the folder is checked once here, before any of
  // them makes output.
  if (!(error = InputFolderProblem(source)).empty()) {
    if (a.source.empty()) error += " (the sources are read from content/ of the current folder; --source names another)";
    return Failure(kTool, error);
  }
  // Parse let just one output through, so the order of these tests does not matter, and with
  // neither option set OUTDIR must be.
  if (!a.charts.empty()) return MakeCharts(a, source);
  if (!a.icons.empty()) return MakeIcons(a, source);
  return MakeContent(a, source);
}
