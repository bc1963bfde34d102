// lumaroc-content OUTDIR [--source DIR]: makes OUTDIR/load/ with every picture, music file and
// chart the game loads, built from the sources in content/ (DIR, by default the project's own),
// then OUTDIR/load.fds, the archive that stands in for that folder in the game's folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "archive_writer.h"
#include "art_style.h"
#include "lettering.h"
#include "music.h"
#include "pictures.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "lumaroc-content: %s\n", message.c_str());
  return 1;
}

// Creates dir unless it is there already.
bool MakeFolder(const std::string& dir) { return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

int main(int argc, char** argv) {
  std::string out, source = LUMAROC_CONTENT_SOURCE;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--source" && i + 1 < argc) {
      source = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
      out = arg;
    } else {
      return Fail("usage: lumaroc-content OUTDIR [--source DIR]");
    }
  }
  if (out.empty()) return Fail("usage: lumaroc-content OUTDIR [--source DIR]");

  const std::string load = out + "/load";
  if (!MakeFolder(out) || !MakeFolder(load)) return Fail("cannot create " + load);
  std::string error;
  ArtStyle style;
  if (LoadArtStyle(source + "/art/style.txt", style, error) != 0) return Fail(error);
  Typeface face;
  if (face.Open(error) != 0) return Fail(error);
  if (WritePictures(load, style, face, error) != 0) return Fail(error);

  // The text charts are made from the scores beside load/: only their compiled form is loaded.
  const std::string charts = out + "/charts";
  if (!MakeFolder(charts)) return Fail("cannot create " + charts);
  std::string report;
  if (!music::RenderMusicContent(source + "/music", load, charts, &report, &error) ||
      !music::CompileCharts(charts, load, &error))
    return Fail(error);

  PackOptions options;
  options.storeFileTimes = false;  // file times would make every build's archive differ
  // The sounds go in as they are. A coded file is decoded whole when it is opened, on the frame
  // that loads it; a stored sound is read as it is decoded, mostly on the decoder's own thread.
  // The charts, read in the play's first frame, and the pictures stay coded.
  options.storedExtensions = {"ogg"};
  if (!PackFolder(load, out + "/load.fds", options, error)) return Fail(error);
  return 0;
}
