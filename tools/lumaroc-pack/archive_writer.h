// Writing archives byte for byte as the game's reader reads them: every version 0-6, folders,
// names in the chosen code page, file times, and LZ coding wherever it makes a file smaller.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_key.h"

struct PackOptions {
  int version = 6;                     // 0 to 6
  bool compress = true;                // code files where that makes them smaller (version 2 on)
  ArchiveKey key = BuiltInArchiveKey();  // the fallback key writes an archive unscrambled
  int codePage = 65001;                // the names' code page; versions 0-3 always use 932
  bool storeFileTimes = true;          // false: every time 0, so the same tree gives the same bytes
  // Files whose extension is one of these (without the dot, any letter case) are stored as they
  // are even where coding would make them smaller.
  std::vector<std::string> storedExtensions;
};

// Packs the tree under dir into an archive file out; false with a one-line error otherwise.
bool PackFolder(const std::string& dir, const std::string& out, const PackOptions& options,
                std::string& error);

// PackFolder with the defaults: version 6, code page 65001, scrambled, coded where it helps.
bool PackFolderWithDefaults(const std::string& dir, const std::string& out, std::string& error);
