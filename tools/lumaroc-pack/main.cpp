// lumaroc-pack: makes, lists and unpacks the game's archives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/code_page.h"
#include "archive_writer.h"
#include "command_line.h"
#include "input_file.h"
#include "made_files.h"
#include "os/number_text.h"
#include "os/os_console.h"
#include "os/utf.h"

namespace fs = std::filesystem;

namespace {

// Turns a command line into one of four archive commands. main picks the command, ParseArguments
// gathers its options into an Arguments, and the command checks how many words it got before it
// touches a file. The three reading commands share OpenedArchive, which has the archive open and
// its tables checked before any output, and names pass through Convert between UTF-8 and the
// archive's code page. Misuse and Fail leave through std::exit, which runs no destructors of local
// objects, so cleanup that matters must be over before they are called.
constexpr char kTool[] = "lumaroc-pack";

const char kUsage[] =
    "usage: lumaroc-pack create [--version 0..6] [--store] [--store-ext EXT]... [--key HEX24]\n"
    "                           [--no-scramble] [--codepage N] OUT DIR\n"
    "       lumaroc-pack list [--key HEX24] ARCHIVE\n"
    "       lumaroc-pack cat [--key HEX24] ARCHIVE PATH\n"
    "       lumaroc-pack extract [--key HEX24] ARCHIVE DIR\n"
    "       lumaroc-pack --version\n"
    "Makes, lists and unpacks the game's archives, such as the load.fds that holds its songs,\n"
    "charts and pictures.\n"
    "  create           packs the folder DIR into the archive OUT (version 6, code page 65001\n"
    "                   and coding where it makes a file smaller, unless told otherwise)\n"
    "  list             prints each file's path, size and coded size (- when stored as it is)\n"
    "  cat              writes the file PATH of the archive to stdout\n"
    "  extract          recreates the archive's tree under DIR\n"
    "  --version 0..6   (create) the archive version to write (the game reads every one)\n"
    "  --store          (create) stores every file as it is, coding none\n"
    "  --store-ext EXT  (create) stores the files whose names end in .EXT as they are; give it\n"
    "                   once for each extension\n"
    "  --no-scramble    (create) writes under the fallback key (by default: not scrambled) in\n"
    "                   place of the game's\n"
    "  --codepage N     (create) the code page of the names: 65001 (UTF-8) unless told, 932\n"
    "                   (Shift-JIS), the only one versions 0 to 3 hold, or another Windows one\n"
    "  --key HEX24      the 12 key bytes, as 24 hex digits, of an archive made or to be made\n"
    "                   under another key than the game's\n"
    "  --version        (alone) prints the tool's version\n"
    "Exit status: 0 when done, 1 when a file cannot be used, 2 for a bad command line.\n";

// A command line the tool cannot use: exit status 2.
[[noreturn]] void Misuse(const std::string& message) { std::exit(UsageError(kTool, message)); }
// A file the tool cannot use: exit status 1.
[[noreturn]] void Fail(const std::string& message) { std::exit(Failure(kTool, message)); }

// Takes exactly 24 digits in either case, with no prefix or spaces. Two digits make a byte, the
// high one first: "1F" gives 1 * 16 + 15 = 31. A bad digit leaves the bytes before it already
// written to key, so key counts only when this returns true.
bool ParseKey(const std::string& hex, ArchiveKey& key) {
  if (hex.size() != 24) return false;
  for (size_t i = 0; i < 12; ++i) {
    unsigned byte = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = hex[2 * i + k];
      const int digit = c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return false;
      byte = byte * 16 + static_cast<unsigned>(digit);
    }
    key.bytes[i] = static_cast<uint8_t>(byte);
  }
  return true;
}

// Converts text between two named charsets. An empty result stands for a failed conversion as well
// as for empty input, and the callers treat both as a name they cannot use.
std::string Convert(const char* from, const char* to, const std::string& text) {
  std::vector<char> out(text.size() * 4 + 8);
  const long n = ConvertCharset(from, to, text.data(), text.size(), out.data(), out.size());
  return n < 0 ? std::string() : std::string(out.data(), static_cast<size_t>(n));
}

// Owns the open archive for the length of one command. Helpers take it by reference, since a copy
// would hold the same handle and close it again.
class OpenedArchive {
 public:
  // Opens the archive and walks its folder tables whole, so that every command refuses a damaged
  // table before it prints or writes anything.
  OpenedArchive(const std::string& path, const ArchiveKey* key) {
    const std::string name = Printable(path, path.size());
    const std::string problem = InputFileProblem(path);
    if (!problem.empty()) Fail(problem);
    // The terminator is converted along with the path, because OpenArchive gets a bare pointer
    // with no length. It also keeps the result non-empty for any path that converts: "a" becomes
    // four bytes, two of them the terminator.
    const std::string wide = Convert("UTF-8", "UTF-16LE", fs::path(path).u8string() + '\0');
    if (wide.empty()) Fail(name + ": the path is not UTF-8");
    ArchiveOpenFailure why;
    archive_ = OpenArchive(reinterpret_cast<const char16_t*>(wide.data()), key, &why);
    if (archive_ == nullptr) Fail(name + ": " + ArchiveOpenFailureText(why, key != nullptr));
    // The callback never stops the walk, so a false result here can only come from the tables
    // themselves.
    if (!WalkArchive(archive_, [](const ArchiveListing&) { return true; }))
      Fail(name + ": its folder tables are damaged (a folder lies outside them or leads back up)");
  }
  ~OpenedArchive() { CloseArchive(archive_); }
  ArchiveState* get() const { return archive_; }
  const char* charset() const { return CodePageCharset(ArchiveCodePage(archive_)); }

  // An in-archive path in UTF-8 for messages and listings; bytes that do not convert, and
  // control characters, as \xNN.
  std::string Utf8(const std::string& inArchive) const {
    // Text that does not convert is shown from its raw bytes, so a message can still name the
    // entry.
    const std::string utf8 = Convert(charset(), "UTF-8", inArchive);
    return Printable(utf8.empty() ? inArchive : utf8, std::string::npos);
  }

  // Reads the file at an in-archive path given in the archive's code page; false unless all of
  // its entry's size comes out.
  bool ReadFile(const std::string& inArchive, const ArchiveEntry& entry, std::vector<char>& contents) const {
    ArchiveFile* file = OpenArchiveFile(archive_, inArchive.data(), inArchive.size());
    if (file == nullptr) return false;
    contents.clear();
    char buffer[1 << 16];
    while (uint32_t n = ReadArchiveFile(file, buffer, sizeof buffer)) contents.insert(contents.end(), buffer, buffer + n);
    CloseArchiveFile(file);
    // The loop stops at the first read of 0 bytes whatever the cause, so the count is what tells a
    // whole file from one cut short. An empty file passes with 0 == 0.
    return contents.size() == entry.dataSize;
  }

 private:
  // Not null once the constructor is through, as a failed open ends the process there.
  ArchiveState* archive_ = nullptr;
};

struct Arguments {
  std::vector<std::string> positional;
  int version = 6;
  bool store = false;
  std::vector<std::string> storedExtensions;
  bool noScramble = false;
  // Tells a key given on the command line from the zeroed default below; key means nothing while
  // this is false.
  bool haveKey = false;
  ArchiveKey key{};
  // -1 when --codepage was not given, which leaves the default of PackOptions in place.
  int codePage = -1;
};

// Needs argv[1] to exist, which main has checked. The handlers write into a through references and
// answer with an error text, or an empty string to accept the value. A bad command line does not
// return from here: the process exits with the loop's status.
Arguments ParseArguments(int argc, char** argv, bool creating) {
  Arguments a;
  ArgumentLoop loop(kTool);
  loop.Value("--key", "a value", [&a](const std::string& value) {
    if (!ParseKey(value, a.key)) return std::string("--key takes 24 hex digits");
    a.haveKey = true;
    return std::string();
  });
  // Only create registers these, so "list --store" falls through to the unknown option message
  // instead of being quietly ignored.
  if (creating) {
    loop.Value("--version", "a value",
               [&a](const std::string& value) {
                 // The parser takes any non-negative int, so 7 gets through it and is turned down
                 // by the second test, with the same message.
                 if (!ParseWholeNumber(value, 0, 0x7FFFFFFF, a.version) || a.version > 6)
                   return std::string("--version takes 0 to 6");
                 return std::string();
               })
        .Flag("--store", &a.store)
        .Value("--store-ext", "a value",
               [&a](std::string extension) {
                 // One leading dot is dropped, so "ogg" and ".ogg" mean the same. What is left
                 // must be a single extension: "." becomes empty and "tar.gz" still holds a dot,
                 // so both are refused.
                 if (extension.rfind('.', 0) == 0) extension.erase(0, 1);
                 if (extension.empty() || extension.find_first_of("./\\") != std::string::npos)
                   return std::string("--store-ext takes an extension such as ogg");
                 a.storedExtensions.push_back(extension);
                 return std::string();
               })
        .Flag("--no-scramble", &a.noScramble)
        .Value("--codepage", "a value", [&a](const std::string& value) {
          if (!ParseWholeNumber(value, 0, 0x7FFFFFFF, a.codePage)) return std::string("--codepage takes a number");
          return std::string();
        });
  }
  const std::string command = argv[1];
  loop.OtherOptions([&command](const std::string& option) {
        return "unknown option " + Printable(option) + " for " + command;
      })
      .Words([&a](const std::string& word) {
        a.positional.push_back(word);
        return std::string();
      });
  // Parsing starts at index 2, past the tool's name and the command.
  if (const int status = loop.Run(argc, argv, 2)) std::exit(status);
  return a;
}

int Create(const Arguments& a) {
  if (a.positional.size() != 2) Misuse("create takes OUT and DIR");
  PackOptions options;
  options.version = a.version;
  options.compress = !a.store;
  options.storedExtensions = a.storedExtensions;
  // Both options set options.key, so with the two together one would silently win.
  if (a.noScramble && a.haveKey) Misuse("--key and --no-scramble exclude each other");
  if (a.haveKey) options.key = a.key;
  if (a.noScramble) options.key = FallbackArchiveKey();
  if (a.codePage >= 0) {
    // Tested only when a code page was given: "--version 3 --codepage 65001" stops here,
    // "--version 3 --codepage 932" goes on.
    if (a.version < 4 && a.codePage != 932) Misuse("versions 0 to 3 store names in code page 932 only");
    options.codePage = a.codePage;
  }
  const std::string& out = a.positional[0];
  const std::string& dir = a.positional[1];
  const std::string problem = InputFolderProblem(dir);
  if (!problem.empty()) Fail(problem);
  std::error_code ec;
  // The error_code overload returns false for a path that does not exist, the usual case for a new
  // archive, where the other one could throw. The test comes before the path is registered with
  // made.
  if (std::filesystem::is_directory(out, ec))
    Fail(Printable(out, out.size()) + ": is a folder, not an archive to write");
  std::string error;
  {
    // The inner block makes made go out of scope, and so remove an unfinished archive, before Fail
    // exits. With Fail inside the block the destructor would not run and the partial file would
    // stay.
    MadeFiles made;
    made.File(out);
    if (PackFolder(dir, out, options, error)) {
      made.Keep();
      return 0;
    }
  }
  Fail(error);
}

int List(const Arguments& a) {
  if (a.positional.size() != 1) Misuse("list takes ARCHIVE");
  OpenedArchive archive(a.positional[0], a.haveKey ? &a.key : nullptr);
  WalkArchive(archive.get(), [&](const ArchiveListing& l) {
    // Folders print no row, but returning true lets the walk go on into the rest.
    if (l.entry.directory) return true;
    // Utf8 escapes control characters, so a tab or line break in a name cannot upset the
    // tab-separated columns.
    const std::string path = archive.Utf8(std::string(l.path, l.pathLength));
    if (l.entry.compressed) {
      std::printf("%s\t%llu\t%llu\n", path.c_str(), static_cast<unsigned long long>(l.entry.dataSize),
                  static_cast<unsigned long long>(l.entry.storedSize));
    } else {
      std::printf("%s\t%llu\t-\n", path.c_str(), static_cast<unsigned long long>(l.entry.dataSize));
    }
    return true;
  });
  return 0;
}

int Cat(const Arguments& a) {
  if (a.positional.size() != 2) Misuse("cat takes ARCHIVE and PATH");
  OpenedArchive archive(a.positional[0], a.haveKey ? &a.key : nullptr);
  const std::string name = Printable(a.positional[0], a.positional[0].size());
  const std::string inArchive = Convert("UTF-8", archive.charset(), fs::path(a.positional[1]).u8string());
  // An empty PATH and one that cannot be put into the archive's code page both end up empty here.
  // Neither can name an entry, so they get the same message as a missing file.
  if (inArchive.empty()) Fail(name + ": no file " + Printable(a.positional[1]) + " in it");
  ArchiveEntry entry;
  if (!FindArchiveEntry(archive.get(), inArchive.data(), inArchive.size(), entry))
    Fail(name + ": no file " + Printable(a.positional[1]) + " in it");
  // The file is read whole before the first byte is written, so a damaged one leaves stdout empty.
  std::vector<char> contents;
  if (!archive.ReadFile(inArchive, entry, contents))
    Fail(name + ": " + Printable(a.positional[1]) + " in it is damaged and cannot be read");
  // Must come before the write: in text mode Windows would turn each 0A byte into 0D 0A and spoil
  // binary files.
  OsBinaryStandardOutput();
  std::fwrite(contents.data(), 1, contents.size(), stdout);
  return 0;
}

// An extracted path must stay inside the target folder: plain names only.
bool SafeRelativePath(const std::string& path) {
  size_t start = 0;
  while (true) {
    // find gives npos after the last slash, and min turns that into the end of the path, so the
    // last part is checked like the others.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    // The empty part covers "", "/a", "a//b" and "a/". Backslash and colon are refused on every
    // platform, because on Windows they separate folders and mark drives. For "a/../b" the first
    // part passes and the second ends the check.
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
        part.find(':') != std::string::npos) {
      return false;
    }
    if (end == path.size()) return true;
    start = end + 1;
  }
}

// Writes the archive's tree under target; "" when it is all there, else what went wrong, with
// everything this made removed again.
std::string ExtractTo(const OpenedArchive& archive, const std::string& name, const fs::path& target) {
  // Removes what is registered with it when the function returns, unless Keep was called; the
  // early returns and the failed walks rely on that.
  MadeFiles made;
  std::string failure;
  if (!made.FolderWithParents(target, &failure)) return failure;
  WalkArchive(archive.get(), [&](const ArchiveListing& l) {
    const std::string inArchive(l.path, l.pathLength);
    // Converted directly and not through Utf8, whose escapes would change the name of the file on
    // disk.
    const std::string path = Convert(archive.charset(), "UTF-8", inArchive);
    if (path.empty() || !SafeRelativePath(path)) {
      failure = name + ": refusing the entry '" + archive.Utf8(inArchive) + "': it would leave " +
                Printable(target.u8string(), std::string::npos);
      return false;
    }
    const fs::path out = target / fs::u8path(path);
    // The stream below creates no folders, so a folder has to be made here before the files in it
    // come up in the walk.
    if (l.entry.directory) return made.Folder(out, &failure);
    std::vector<char> contents;
    if (!archive.ReadFile(inArchive, l.entry, contents)) {
      failure = name + ": " + Printable(path, std::string::npos) + " in it is damaged and cannot be read";
      return false;
    }
    // Registered before it is opened, so that a file left half written is removed too.
    made.File(out);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the last buffered bytes, and a full disk may show only then, so the stream
    // is tested after it.
    file.close();
    if (!file) failure = Printable(out.u8string(), std::string::npos) + ": cannot be written";
    return static_cast<bool>(file);
  });
  // The walk's own result is not needed: each callback that stops it sets failure, and the tables
  // were walked once when the archive was opened.
  if (failure.empty()) made.Keep();
  return failure;
}

int Extract(const Arguments& a) {
  if (a.positional.size() != 2) Misuse("extract takes ARCHIVE and DIR");
  OpenedArchive archive(a.positional[0], a.haveKey ? &a.key : nullptr);
  const std::string failure =
      ExtractTo(archive, Printable(a.positional[0], a.positional[0].size()), a.positional[1]);
  // By now ExtractTo has returned and its cleanup has run, so exiting here leaves no partial tree
  // behind.
  if (!failure.empty()) Fail(failure);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersHelp(argc, argv, kUsage)) return 0;
  if (argc < 2) Misuse("no command");
  const std::string command = argv[1];
  // Matches only as the first word; "create --version 4" reaches the option of the same name in
  // ParseArguments.
  if (command == "--version") {
    std::printf("lumaroc-pack 1.0 (archive versions 0 to 6)\n");
    return 0;
  }
  if (command == "create") return Create(ParseArguments(argc, argv, true));
  if (command == "list") return List(ParseArguments(argc, argv, false));
  if (command == "cat") return Cat(ParseArguments(argc, argv, false));
  if (command == "extract") return Extract(ParseArguments(argc, argv, false));
  Misuse("unknown command " + Printable(command));
}
