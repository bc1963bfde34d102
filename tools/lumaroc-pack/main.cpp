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
#include "os/utf.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: lumaroc-pack create [--version 0..6] [--store] [--store-ext EXT]... [--key HEX24] "
    "[--no-scramble] [--codepage N] OUT DIR\n"
    "       lumaroc-pack list [--key HEX24] ARCHIVE\n"
    "       lumaroc-pack cat [--key HEX24] ARCHIVE PATH\n"
    "       lumaroc-pack extract [--key HEX24] ARCHIVE DIR\n"
    "       lumaroc-pack --version\n";

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "lumaroc-pack: %s\n", message.c_str());
  std::exit(1);
}

bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || v < 0 || v > 0x7FFFFFFF) return false;
  value = static_cast<int>(v);
  return true;
}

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

std::string Convert(const char* from, const char* to, const std::string& text) {
  std::vector<char> out(text.size() * 4 + 8);
  const long n = ConvertCharset(from, to, text.data(), text.size(), out.data(), out.size());
  return n < 0 ? std::string() : std::string(out.data(), static_cast<size_t>(n));
}

class OpenedArchive {
 public:
  OpenedArchive(const std::string& path, const ArchiveKey* key) : path_(path) {
    // Command lines come in UTF-8 on Linux and in the system's code page on Windows.
    const std::string wide = Convert("UTF-8", "UTF-16LE", fs::path(path).u8string() + '\0');
    if (!wide.empty()) archive_ = OpenArchive(reinterpret_cast<const char16_t*>(wide.data()), key);
    if (archive_ == nullptr) Fail(path + ": not an archive this reader can open");
  }
  ~OpenedArchive() { CloseArchive(archive_); }
  ArchiveState* get() const { return archive_; }
  const char* charset() const { return CodePageCharset(ArchiveCodePage(archive_)); }

  // Reads the file at an in-archive path given in the archive's code page.
  bool ReadFile(const std::string& inArchive, std::vector<char>& contents) const {
    ArchiveFile* file = OpenArchiveFile(archive_, inArchive.data(), inArchive.size());
    if (file == nullptr) return false;
    contents.clear();
    char buffer[1 << 16];
    while (uint32_t n = ReadArchiveFile(file, buffer, sizeof buffer)) contents.insert(contents.end(), buffer, buffer + n);
    CloseArchiveFile(file);
    return true;
  }

 private:
  std::string path_;
  ArchiveState* archive_ = nullptr;
};

struct Arguments {
  std::vector<std::string> positional;
  int version = 6;
  bool store = false;
  std::vector<std::string> storedExtensions;
  bool noScramble = false;
  bool haveKey = false;
  ArchiveKey key{};
  int codePage = -1;
};

Arguments ParseArguments(int argc, char** argv, bool creating) {
  Arguments a;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--key") {
      if (!ParseKey(value(), a.key)) Fail("--key takes 24 hex digits");
      a.haveKey = true;
    } else if (creating && arg == "--version") {
      if (!ParseInt(value(), a.version) || a.version > 6) Fail("--version takes 0 to 6");
    } else if (creating && arg == "--store") {
      a.store = true;
    } else if (creating && arg == "--store-ext") {
      std::string extension = value();
      if (extension.rfind('.', 0) == 0) extension.erase(0, 1);
      if (extension.empty() || extension.find_first_of("./\\") != std::string::npos)
        Fail("--store-ext takes an extension such as ogg");
      a.storedExtensions.push_back(extension);
    } else if (creating && arg == "--no-scramble") {
      a.noScramble = true;
    } else if (creating && arg == "--codepage") {
      if (!ParseInt(value(), a.codePage)) Fail("--codepage takes a number");
    } else if (arg.size() > 1 && arg[0] == '-') {
      Fail("unknown option " + arg);
    } else {
      a.positional.push_back(arg);
    }
  }
  return a;
}

int Create(const Arguments& a) {
  if (a.positional.size() != 2) Fail("create takes OUT and DIR");
  PackOptions options;
  options.version = a.version;
  options.compress = !a.store;
  options.storedExtensions = a.storedExtensions;
  if (a.noScramble && a.haveKey) Fail("--key and --no-scramble exclude each other");
  if (a.haveKey) options.key = a.key;
  if (a.noScramble) options.key = FallbackArchiveKey();
  if (a.codePage >= 0) {
    if (a.version < 4 && a.codePage != 932) Fail("versions 0 to 3 store names in code page 932 only");
    options.codePage = a.codePage;
  }
  std::string error;
  if (!PackFolder(a.positional[1], a.positional[0], options, error)) Fail(error);
  return 0;
}

int List(const Arguments& a) {
  if (a.positional.size() != 1) Fail("list takes ARCHIVE");
  OpenedArchive archive(a.positional[0], a.haveKey ? &a.key : nullptr);
  const bool intact = WalkArchive(archive.get(), [&](const ArchiveListing& l) {
    if (l.entry.directory) return true;
    const std::string path = Convert(archive.charset(), "UTF-8", std::string(l.path, l.pathLength));
    if (l.entry.compressed) {
      std::printf("%s\t%llu\t%llu\n", path.c_str(), static_cast<unsigned long long>(l.entry.dataSize),
                  static_cast<unsigned long long>(l.entry.storedSize));
    } else {
      std::printf("%s\t%llu\t-\n", path.c_str(), static_cast<unsigned long long>(l.entry.dataSize));
    }
    return true;
  });
  if (!intact) Fail(a.positional[0] + ": its folder tables are damaged");
  return 0;
}

int Cat(const Arguments& a) {
  if (a.positional.size() != 2) Fail("cat takes ARCHIVE and PATH");
  OpenedArchive archive(a.positional[0], a.haveKey ? &a.key : nullptr);
  const std::string inArchive = Convert("UTF-8", archive.charset(), fs::path(a.positional[1]).u8string());
  std::vector<char> contents;
  if (inArchive.empty() || !archive.ReadFile(inArchive, contents)) {
    Fail(a.positional[0] + ": no file " + a.positional[1] + " can be read from it");
  }
  std::fwrite(contents.data(), 1, contents.size(), stdout);
  return 0;
}

// An extracted path must stay inside the target folder: plain names only.
bool SafeRelativePath(const std::string& path) {
  size_t start = 0;
  while (true) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
        part.find(':') != std::string::npos) {
      return false;
    }
    if (end == path.size()) return true;
    start = end + 1;
  }
}

int Extract(const Arguments& a) {
  if (a.positional.size() != 2) Fail("extract takes ARCHIVE and DIR");
  OpenedArchive archive(a.positional[0], a.haveKey ? &a.key : nullptr);
  const fs::path target = a.positional[1];
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) Fail(target.string() + ": " + ec.message());
  std::string failure;
  const bool intact = WalkArchive(archive.get(), [&](const ArchiveListing& l) {
    const std::string inArchive(l.path, l.pathLength);
    const std::string path = Convert(archive.charset(), "UTF-8", inArchive);
    if (path.empty() || !SafeRelativePath(path)) {
      failure = "refusing the entry '" + path + "': it would leave " + target.string();
      return false;
    }
    const fs::path out = target / fs::u8path(path);
    if (l.entry.directory) {
      fs::create_directories(out, ec);
      if (ec) failure = out.string() + ": " + ec.message();
      return !ec;
    }
    std::vector<char> contents;
    if (!archive.ReadFile(inArchive, contents)) {
      failure = path + ": cannot be read from the archive";
      return false;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) failure = out.string() + ": cannot be written";
    return static_cast<bool>(file);
  });
  if (!failure.empty()) Fail(failure);
  if (!intact) Fail(a.positional[0] + ": its folder tables are damaged");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("no command; lumaroc-pack --help lists them");
  const std::string command = argv[1];
  if (command == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::printf("lumaroc-pack 1.0 (archive versions 0 to 6)\n");
    return 0;
  }
  if (command == "create") return Create(ParseArguments(argc, argv, true));
  if (command == "list") return List(ParseArguments(argc, argv, false));
  if (command == "cat") return Cat(ParseArguments(argc, argv, false));
  if (command == "extract") return Extract(ParseArguments(argc, argv, false));
  Fail("unknown command " + command + "; commands: create, list, cat, extract, --version");
}
