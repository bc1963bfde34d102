/*
 * Walks the songs folders down through packs to song folders, and later finds the files a song
 * names. One Search serves the whole walk: SongsFolder calls Pack, which calls Song, and Song
 * gathers results in songs_ until Pack hands them to the callback. Identities of device and node,
 * not paths, decide whether a folder was met before. Problems are collected in result and do not
 * stop the walk. FindMusic and FindSongFile then work on the stored entries alone, without reading
 * the disk.
 */
#include "library/song_folders.h"

#include <algorithm>
#include <set>
#include <utility>

#include "library/file_bytes.h"
#include "library/pack_settings.h"
#include "library/text_chart_song.h"

namespace {

// Only A to Z change, whatever the locale, so the bytes of other UTF-8 characters are compared as
// they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool EndsWith(const std::string& name, const char* end) {
  const std::string e(end);
  // The name must be longer than the ending, so a file named just \".sm\" does not count as a
  // chart.
  return name.size() > e.size() && SameIgnoringCase(name.substr(name.size() - e.size()), e);
}

using Identity = std::pair<uint64_t, uint64_t>;

class Search {
 public:
  using PackFound = std::function<void(std::vector<SongFolder> songs)>;
  Search(const std::atomic<bool>* stop, const PackFound& pack) : stop_(stop), pack_(pack) {}
  SongFolderSearch result;

  // The flag carries no other data between threads, so relaxed order is enough; a null stop means
  // the walk cannot be stopped.
  bool Stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

  void SongsFolder(const std::filesystem::path& root) {
    Identity rootIdentity;
    std::string error;
    if (!FolderIdentity(root, &rootIdentity.first, &rootIdentity.second, &error)) {
      Problem(root, error + "; no songs read from it", true);
      return;
    }
    if (!seen_.insert(rootIdentity).second) return;  // named twice, or inside another
    const FolderListing listing = ListFolder(root, kMaxFolderEntries);
    if (!Readable(root, listing, kMaxFolderEntries)) return;
    for (const FolderEntry& entry : listing.entries) {
      if (Stopped()) return;
      if (!Usable(entry)) continue;
      if (entry.kind == EntryKind::kFolder) Pack(entry, rootIdentity);
    }
  }

 private:
  const std::atomic<bool>* stop_;
  // Held by reference, so the callback must outlive the Search, as it does within WalkSongFolders.
  const PackFound& pack_;
  std::vector<SongFolder> songs_;  // of the pack being read
  std::set<Identity> seen_;  // every songs folder, pack and song folder read, whatever its path

  void Problem(const std::filesystem::path& path, const std::string& reason, bool leftOut, int line = 0) {
    result.problems.push_back(LibraryProblem{ShownPath(path), line, reason});
    // leftOut adds 1 or 0: problems that only change a setting are listed without counting a
    // folder.
    result.foldersLeftOut += leftOut;
  }

  bool Readable(const std::filesystem::path& folder, const FolderListing& listing, size_t limit) {
    if (listing.overLimit) {
      Problem(folder, "holds more than " + std::to_string(limit) + " files; left out", true);
      return false;
    }
    if (!listing.error.empty()) {
      Problem(folder, "cannot be read (" + listing.error + "); left out", true);
      return false;
    }
    return true;
  }

  // False for an entry the system lists but cannot tell what it is, after its problem.
  bool Usable(const FolderEntry& entry) {
    if (entry.kind != EntryKind::kUnreadable) return true;
    Problem(entry.path, "cannot be opened (" + entry.problem + "); left out", true);
    return false;
  }

  // A folder met again through a link: a loop when it holds the folder it is in, else read once.
  bool FirstVisit(const FolderEntry& entry, const std::vector<Identity>& above) {
    const Identity identity{entry.device, entry.node};
    // The folders above are already in seen_, so they are compared first; otherwise a loop would
    // be passed over in silence as a second visit.
    if (std::find(above.begin(), above.end(), identity) != above.end()) {
      Problem(entry.path, "a link loop (it leads back to a folder it is in); left out", true);
      return false;
    }
    return seen_.insert(identity).second;
  }

  void Pack(const FolderEntry& pack, const Identity& root) {
    if (!FirstVisit(pack, {root})) return;
    const FolderListing listing = ListFolder(pack.path, kMaxFolderEntries);
    if (!Readable(pack.path, listing, kMaxFolderEntries)) return;
    int syncOffsetMs = 0;
    // Song folders wait until the whole listing is read, because pack.ini may sort after them and
    // each song needs its offset. The pointers look into listing.entries, which stays unchanged
    // meanwhile.
    std::vector<const FolderEntry*> songs;
    for (const FolderEntry& entry : listing.entries) {
      if (!Usable(entry)) continue;
      if (entry.kind == EntryKind::kFolder) songs.push_back(&entry);
      else if (entry.kind == EntryKind::kFile && SameIgnoringCase(entry.name, "pack.ini")) syncOffsetMs = PackSync(entry);
      else if (entry.kind == EntryKind::kFile && (EndsWith(entry.name, ".sm") || EndsWith(entry.name, ".ssc")))
        Problem(entry.path, "a chart file straight in a pack folder: songs go in folders of their own (PACK/SONG/); left out", true);
    }
    for (const FolderEntry* song : songs) {
      // Leaves the loop, not the method, so songs already read still go to the callback.
      if (Stopped()) break;
      Song(pack, *song, {root, {pack.device, pack.node}}, syncOffsetMs);
    }
    std::vector<SongFolder> found;
    // The swap leaves songs_ empty for the next pack. The callback also runs for a pack in which
    // no song was found, with an empty list.
    found.swap(songs_);
    pack_(std::move(found));
  }

  int PackSync(const FolderEntry& ini) {
    constexpr int64_t kMaxPackIni = 64 * 1024;
    std::string text, error;
    // The listed size is tested before the file is opened; ReadSmallFile gets the same limit for
    // the read itself.
    if (ini.size > kMaxPackIni) {
      Problem(ini.path, "larger than any pack.ini (64 KB); taken as SyncOffset NULL", false);
      return 0;
    }
    if (!ReadSmallFile(ini.path, kMaxPackIni, &text, &error)) {
      Problem(ini.path, "cannot be read (" + error + "); taken as SyncOffset NULL", false);
      return 0;
    }
    PackSettings settings;
    int line = 0;
    // After a bad value the settings are back at NULL, so the return below gives 0.
    if (!ReadPackSettings(text, &settings, &line, &error)) Problem(ini.path, error, false, line);
    return settings.syncOffsetMs;
  }

  // Picks the folder's chart file and adds the song to songs_; a folder already visited,
  // unreadable or without a chart adds nothing.
  void Song(const FolderEntry& pack, const FolderEntry& folder, const std::vector<Identity>& above, int syncOffsetMs) {
    if (!FirstVisit(folder, above)) return;
    FolderListing listing = ListFolder(folder.path, kMaxSongFolderEntries);
    if (!Readable(folder.path, listing, kMaxSongFolderEntries)) return;
    const FolderEntry* sm = nullptr;
    const FolderEntry* ssc = nullptr;
    const FolderEntry* described = nullptr;
    bool unusable = false;  // a chart file that cannot be opened, already reported
    for (const FolderEntry& entry : listing.entries) {
      const bool isSm = EndsWith(entry.name, ".sm"), isSsc = EndsWith(entry.name, ".ssc");
      const bool isDescription = EndsWith(entry.name, kSongDescriptionExtension);
      if (!isSm && !isSsc && !isDescription) continue;
      if (!Usable(entry)) {
        unusable = true;
        continue;
      }
      if (entry.kind != EntryKind::kFile) continue;
      // Entries come sorted by the bytes of their names, so of several files of one kind the first
      // is taken on every scan.
      if (isSm && sm == nullptr) sm = &entry;
      if (isSsc && ssc == nullptr) ssc = &entry;
      if (isDescription && described == nullptr) described = &entry;
    }
    if (sm == nullptr && ssc == nullptr && described == nullptr) {
      // When a chart file could not be opened, its problem is already listed, and calling the
      // folder no song folder would mislead.
      if (!unusable) Problem(folder.path, "no .ssc, .sm or .lumaroc file; not a song folder", false);
      return;
    }
    SongFolder song;
    song.pack = pack.name;
    song.name = folder.name;
    song.folder = folder.path;
    // The chart file is copied out of the listing before the entries are moved into the song
    // below.
    song.chartFile = ssc != nullptr ? *ssc : sm != nullptr ? *sm : *described;
    song.ssc = ssc != nullptr;
    song.textCharts = ssc == nullptr && sm == nullptr;
    song.syncOffsetMs = syncOffsetMs;
    song.entries = std::move(listing.entries);
    songs_.push_back(std::move(song));
  }
};

}  // namespace

void WalkSongFolders(const std::vector<std::filesystem::path>& songsFolders, const std::atomic<bool>* stop,
                     const std::function<void(std::vector<SongFolder> songs)>& pack, SongFolderSearch* found) {
  // One Search for all the songs folders shares seen_ between them, so a pack reached from two of
  // them is given once.
  Search search(stop, pack);
  for (const std::filesystem::path& root : songsFolders)
    if (!search.Stopped()) search.SongsFolder(root);
  *found = std::move(search.result);
}

const FolderEntry* FindMusic(const SongFolder& song, const std::string& music, std::string* reason) {
  // Without a name, the first .ogg or .mp3 in name order is taken: \"a.mp3\" comes before
  // \"b.ogg\", as neither format is preferred.
  if (music.empty()) {
    for (const FolderEntry& entry : song.entries)
      if (entry.kind == EntryKind::kFile && (EndsWith(entry.name, ".ogg") || EndsWith(entry.name, ".mp3")))
        return &entry;
    *reason = "no #MUSIC, and no .ogg or .mp3 file in its folder";
    return nullptr;
  }
  // The pointer returned looks into song.entries, so it holds only while the song and its entries
  // stay in place.
  const FolderEntry* found = FindSongFile(song, music, reason);
  if (found == nullptr) *reason = "the music " + *reason;
  return found;
}

const FolderEntry* FindSongFile(const SongFolder& song, const std::string& name, std::string* reason) {
  // One name in the song folder: a path that climbs out of it or starts at a root is not followed.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
    *reason = "'" + name + "' is not a file of the song's own folder";
    return nullptr;
  }
  const FolderEntry* found = nullptr;
  for (const FolderEntry& entry : song.entries) {
    // An exact match replaces an earlier one that differs in case, while a loose match is taken
    // only when there is none yet. For \"song.ogg\", \"SONG.ogg\" is held until \"song.ogg\"
    // itself comes up.
    if (entry.name == name) found = &entry;
    if (found == nullptr && SameIgnoringCase(entry.name, name)) found = &entry;
  }
  if (found == nullptr) {
    *reason = "file '" + name + "' is missing";
    return nullptr;
  }
  // A folder or an unreadable entry can match the name too; for the latter the reason includes why
  // it could not be opened.
  if (found->kind != EntryKind::kFile) {
    *reason = "'" + name + "' is not a file" + (found->problem.empty() ? "" : " (" + found->problem + ")");
    return nullptr;
  }
  return found;
}
