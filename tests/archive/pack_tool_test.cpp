// lumaroc-pack from the command line: create, list, cat, extract, keys and its error lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "archive_fixture.h"
#include "tool_run.h"

namespace {

// Runs the packer binary as a separate process and judges it by exit status, standard output,
// standard error and the files it leaves. Arguments are joined into one unquoted string, so
// callers must pass paths that need no quoting. The tests of damaged archives build a good one
// in-process with Pack, alter its table block or header, write it back and hand the file to the
// binary. Where the exact status is checked, failures over files or archives end with 1 and
// unusable command lines with 2.
CommandRun RunPack(const std::string& arguments) {
  return RunCommand(std::string(LUMAROC_PACK_BINARY) + " " + arguments);
}

// rfind with position 0 is a prefix test. The first newline must be the last character, so a
// second line or a missing line end fails; empty text already fails the prefix test, which keeps
// size() - 1 from wrapping round.
bool OneErrorLine(const CommandRun& run) {
  return run.status != 0 && run.err.rfind("lumaroc-pack: ", 0) == 0 &&
         run.err.find('\n') == run.err.size() - 1;
}

// The tree covers a small file, a nested one that compresses well, a name outside ASCII and a
// folder with no files. Tests may add to it, and later create calls in the same test then pack the
// additions too.
class PackToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(src() / "b.txt", "bee");
    WriteBytes(src() / "A" / "Deep.txt", std::string(5000, 'z'));
    WriteBytes(src() / "曲.txt", "song");
    std::filesystem::create_directories(src() / "Empty");
  }
  std::filesystem::path src() const { return dir_.path() / "src"; }
  std::string archive() const { return (dir_.path() / "a.fds").string(); }
  TempDir dir_;
};

TEST_F(PackToolTest, CreateListCatAndExtract) {
  ASSERT_EQ(RunPack("create " + archive() + " " + src().string()).status, 0);
  const CommandRun list = RunPack("list " + archive());
  ASSERT_EQ(list.status, 0) << list.err;
  // One line per file: its path, its size, and its coded size or - when stored plain.
  const std::string deepLine = "A/Deep.txt\t5000\t";
  // The search stops before the coded size, whose value depends on the encoder; the next check
  // only rules out the - of a plain file.
  EXPECT_NE(list.out.find(deepLine), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find(deepLine + "-"), std::string::npos) << "5000 z's are stored coded";
  EXPECT_NE(list.out.find("b.txt\t3\t-\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("曲.txt\t4\t-\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("Empty"), std::string::npos) << "folders are not listed";

  const CommandRun cat = RunPack("cat " + archive() + " a/deep.TXT");
  EXPECT_EQ(cat.status, 0);
  EXPECT_EQ(cat.out, std::string(5000, 'z'));

  const std::filesystem::path out = dir_.path() / "unpacked" / "here";
  ASSERT_EQ(RunPack("extract " + archive() + " " + out.string()).status, 0);
  for (const char* name : {"b.txt", "A/Deep.txt", "曲.txt"}) {
    EXPECT_EQ(ReadBytes(out / name), ReadBytes(src() / name)) << name;
  }
  // Listing leaves out folders, but the archive still records them, so the empty one must come
  // back.
  EXPECT_TRUE(std::filesystem::is_directory(out / "Empty"));
}

TEST_F(PackToolTest, KeysAndOptions) {
  const std::string key = "00112233445566778899aabb";
  ASSERT_EQ(RunPack("create --version 3 --store --key " + key + " " + archive() + " " + src().string()).status, 0);
  // Without --key the tool reads with a different key, so the archive must be refused rather than
  // listed as garbage.
  EXPECT_TRUE(OneErrorLine(RunPack("list " + archive()))) << "another key's archive";
  const CommandRun list = RunPack("list --key " + key + " " + archive());
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("A/Deep.txt\t5000\t-\n"), std::string::npos) << "--store keeps files plain";

  // --store-ext keeps files of that extension plain, whatever their letter case; others are coded.
  WriteBytes(src() / "loop.OGG", std::string(5000, 'o'));
  // Extensions work with or without the leading dot. The same archive path is used again, so
  // create has to replace the file already there.
  ASSERT_EQ(RunPack("create --store-ext ogg --store-ext .wav " + archive() + " " + src().string()).status, 0);
  const CommandRun stored = RunPack("list " + archive());
  EXPECT_NE(stored.out.find("loop.OGG\t5000\t-\n"), std::string::npos) << stored.out;
  EXPECT_EQ(stored.out.find("A/Deep.txt\t5000\t-\n"), std::string::npos) << stored.out;
  EXPECT_EQ(RunPack("cat " + archive() + " loop.ogg").out, std::string(5000, 'o'));
  EXPECT_TRUE(OneErrorLine(RunPack("create --store-ext a/b " + archive() + " " + src().string())));

  ASSERT_EQ(RunPack("create --no-scramble --version 5 --codepage 1200 " + archive() + " " + src().string()).status, 0);
  const Bytes file = ReadBytes(archive());
  // Without scrambling the header can be read straight from the file: its first byte is 'D' and
  // the version sits in byte 2.
  EXPECT_EQ(file[0], 'D');
  EXPECT_EQ(file[2], 5);
  EXPECT_EQ(RunPack("cat " + archive() + " 曲.txt").out, "song");
  EXPECT_EQ(RunPack("--version").status, 0);
}

TEST_F(PackToolTest, ErrorsAreOneLine) {
  const std::string s = src().string();
  for (const std::string& args : {
           std::string(""), std::string("unpack x"), "create --version 7 " + archive() + " " + s,
           "create --key 0011 " + archive() + " " + s, "create --version 2 --codepage 65001 " + archive() + " " + s,
           "create --codepage 1252 " + archive() + " " + s, "create " + archive() + " " + s + "/missing",
           "list " + s + "/b.txt", "cat " + archive() + " missing.txt", std::string("create --store")}) {
    // cat needs a readable archive here, or it would fail for the absent archive instead of the
    // absent entry.
    if (args.rfind("cat", 0) == 0) RunPack("create " + archive() + " " + s);
    EXPECT_TRUE(OneErrorLine(RunPack(args))) << args;
  }
}

TEST_F(PackToolTest, ExtractRefusesNamesThatLeaveTheFolder) {
  WriteBytes(src() / "xx" / "escape.txt", "out");
  PackOptions options;
  options.key = FallbackArchiveKey();
  options.compress = false;
  // Each replacement is two bytes long like xx, so the name is overwritten in place and no offset
  // in the block moves.
  for (const std::string& bad : {std::string(".."), std::string("a/"), std::string("a\\")}) {
    Pack(src(), archive(), options);
    Bytes file = ReadBytes(archive());
    // Rename the folder xx in the cased names only; the lookup form stays.
    const RawHeader h = ReadHeader(file, options.key);
    Bytes block = ReadBlock(file, h, options.key);
    bool renamed = false;
    for (size_t i = 0; i + 3 <= block.size(); ++i) {
      if (block[i] == 'x' && block[i + 1] == 'x' && block[i + 2] == 0) {
        block[i] = static_cast<uint8_t>(bad[0]);
        block[i + 1] = static_cast<uint8_t>(bad[1]);
        renamed = true;
      }
    }
    ASSERT_TRUE(renamed);
    WriteBlock(file, h, block, options.key);
    WriteBytes(archive(), file);
    const std::filesystem::path out = dir_.path() / "out";
    const CommandRun run = RunPack("extract " + archive() + " " + out.string());
    EXPECT_TRUE(OneErrorLine(run)) << bad << ": " << run.err;
    EXPECT_NE(run.err.find("would leave"), std::string::npos) << run.err;
    // The output folder is dir_/out, so xx/escape.txt renamed to ../escape.txt would land here.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.txt")) << bad;
  }
}

// The archive's table block and header, made to lie in one way each. Version 6 layout: a file
// entry is 64 bytes (attributes at 8, data offset or folder record at 40), a folder record 32
// (entry count at 16, first entry at 24); the root's record is the first.
struct Damage {
  const char* name;
  // Table damage goes into block and header damage into file. The caller writes block back
  // afterwards using h, read before the damage, so a changed header does not move where the block
  // goes.
  void (*apply)(Bytes& file, const RawHeader& h, Bytes& block);
};

// Gives the offset in block of one of the root's entries. The root record's field at 24 is
// relative to the file table, so index 2 lies 128 bytes past the root's first entry.
size_t RootEntry(const RawHeader& h, const Bytes& block, size_t index) {
  return h.fileTable + ReadLe(block.data() + h.directoryTable + 24, 8) + 64 * index;
}

// The root's entries in name order: A (a folder holding Deep.txt), Empty, b.txt, 曲.txt.
const Damage kDamages[] = {
    {"a folder leading back to the root",
     [](Bytes&, const RawHeader& h, Bytes& block) { PutLe(block.data() + RootEntry(h, block, 0) + 40, 0, 8); }},
    {"a folder leading to itself",
     [](Bytes&, const RawHeader& h, Bytes& block) {
       const uint64_t a = ReadLe(block.data() + RootEntry(h, block, 0) + 40, 8);
       const size_t deep = h.fileTable + ReadLe(block.data() + h.directoryTable + a + 24, 8);
       // Attribute 0x10 marks a folder, so Deep.txt becomes one, and its record is then A's own:
       // walking A meets A again without end unless the reader notices.
       PutLe(block.data() + deep + 8, 0x10, 8);
       PutLe(block.data() + deep + 40, a, 8);
     }},
    {"a folder record past the block",
     [](Bytes&, const RawHeader& h, Bytes& block) { PutLe(block.data() + RootEntry(h, block, 0) + 40, 0x10000, 8); }},
    {"a file's data past the end",
     [](Bytes&, const RawHeader& h, Bytes& block) { PutLe(block.data() + RootEntry(h, block, 2) + 40, 0x7FFFFFF0, 8); }},
    {"the file table outside the block",
     [](Bytes& file, const RawHeader&, Bytes&) {
       // XOR with the same key and start position undoes itself, so one call uncovers the 48
       // header bytes and the second covers them again after the edit.
       ScrambleXor(file.data(), 48, 0, BuiltInArchiveKey());
       PutLe(file.data() + 24, 0xFFFFFF00, 8);
       ScrambleXor(file.data(), 48, 0, BuiltInArchiveKey());
     }},
    {"version 7",
     [](Bytes& file, const RawHeader&, Bytes&) {
       ScrambleXor(file.data(), 4, 0, BuiltInArchiveKey());
       file[2] = 7;
       ScrambleXor(file.data(), 4, 0, BuiltInArchiveKey());
     }},
};

// Every file that is no whole archive, refused by each command with one line that names it and
// says what is wrong; nothing is printed and nothing is left behind.
TEST_F(PackToolTest, FilesThatAreNoWholeArchive) {
  Pack(src(), archive());
  const Bytes good = ReadBytes(archive());
  const std::filesystem::path bad = dir_.path() / "bad";
  std::filesystem::create_directories(bad / "folder");
  WriteBytes(bad / "empty.fds", "");
  WriteBytes(bad / "header-cut.fds", Bytes(good.begin(), good.begin() + 10));
  WriteBytes(bad / "cut.fds", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  const std::string noise = NoiseBytes(1 << 20, 11);
  WriteBytes(bad / "random.fds", noise);
  const RawHeader h = ReadHeader(good, BuiltInArchiveKey());
  // Every damage starts from fresh copies of the good file and block. The file names carry the
  // index into kDamages, and the cases below rely on that order.
  for (size_t i = 0; i < std::size(kDamages); ++i) {
    Bytes file = good;
    Bytes block = ReadBlock(file, h, BuiltInArchiveKey());
    kDamages[i].apply(file, h, block);
    WriteBlock(file, h, block, BuiltInArchiveKey());
    WriteBytes(bad / ("damage" + std::to_string(i) + ".fds"), file);
  }
  const std::string cut = std::to_string(good.size() / 2), whole = std::to_string(good.size());
  const std::string tables = "its folder tables are damaged";

  struct Case {
    std::string file;
    std::string message;       // after "lumaroc-pack: FILE: "
    bool listOpens = false;    // a damaged file's data leaves its listing whole
  } cases[] = {
      {"folder", "is a folder, not a file"},
      {"none.fds", "no such file"},
      {"empty.fds", "is empty, not an archive"},
      {"header-cut.fds", "cut short at byte 10 (the archive runs to byte 48)"},
      {"cut.fds", "cut short at byte " + cut + " (the archive runs to byte " + whole + ")"},
      {"random.fds", "not an archive, or one made under another key (--key)"},
      {"damage0.fds", tables},
      {"damage1.fds", tables},
      {"damage2.fds", tables},
      {"damage3.fds", "b.txt in it is damaged and cannot be read", true},
      {"damage4.fds", "its header is damaged"},
      {"damage5.fds", "archive version 7, past the 6 this reader knows"},
  };
  // Taken once all the bad files exist, so a later difference comes from a command. For damage3, A
  // and Empty come before b.txt in the table, yet neither they nor the out folder may remain after
  // extract.
  const std::vector<std::string> before = TreeOf(dir_.path());
  for (const Case& c : cases) {
    const std::string path = (bad / c.file).string();
    for (const std::string& command : {"list " + path, "cat " + path + " b.txt",
                                       "extract " + path + " " + (dir_.path() / "out").string()}) {
      const CommandRun run = RunPack(command);
      if (c.listOpens && command.rfind("list", 0) == 0) {
        EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
        continue;
      }
      EXPECT_EQ(run.status, 1) << command << "\n" << run.err;
      EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-pack"), "") << command << "\n" << run.err;
      EXPECT_EQ(run.err.rfind("lumaroc-pack: " + path + ": " + c.message, 0), 0u) << command << "\n" << run.err;
      EXPECT_EQ(run.out, "") << command;
      EXPECT_EQ(TreeOf(dir_.path()), before) << command;
    }
  }
}

// A command line the tool cannot use: status 2 and one line with the way to the usage.
TEST_F(PackToolTest, BadCommandLines) {
  // A valid archive, so the list, cat and extract lines that name it fail for their arguments
  // alone.
  Pack(src(), archive());
  const std::string a = archive(), s = src().string(), out = (dir_.path() / "new.fds").string();
  // The last line pairs a well-formed key with --no-scramble, so the combination itself is what
  // must be refused.
  for (const std::string& args :
       {std::string(""), std::string("unpack x"), std::string("list"), "list " + a + " " + a, "cat " + a,
        "extract " + a, "create " + out, "list --frob " + a, std::string("list --key"),
        "create --version 7 " + out + " " + s,
        "create --key 0011 " + out + " " + s, "create --version 2 --codepage 65001 " + out + " " + s,
        "create --key 00112233445566778899aabb --no-scramble " + out + " " + s}) {
    const CommandRun run = RunPack(args);
    EXPECT_EQ(run.status, 2) << args << "\n" << run.err;
    EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-pack"), "") << args << "\n" << run.err;
    EXPECT_NE(run.err.find("(lumaroc-pack --help shows the usage)\n"), std::string::npos) << args;
    EXPECT_FALSE(std::filesystem::exists(out)) << args;
  }
  // Help goes to standard output with status 0, even after a command name whose archive argument
  // is absent.
  for (const std::string args : {"-h", "--help", "list -h"}) {
    const CommandRun run = RunPack(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out.rfind("usage: lumaroc-pack create", 0), 0u) << args;
    EXPECT_EQ(run.err, "") << args;
  }
}

// create refuses what it cannot pack, or where it cannot write, and leaves no archive behind.
TEST_F(PackToolTest, CreateFailuresLeaveNoArchive) {
  const std::string out = (dir_.path() / "new.fds").string();
  // The third case names an existing folder as the archive, the fourth a file inside a folder that
  // does not exist: create does not make the archive's parent folders.
  struct Case {
    std::string args, message;
  } cases[] = {
      {out + " " + (dir_.path() / "none").string(), (dir_.path() / "none").string() + ": no such folder"},
      {out + " " + (src() / "b.txt").string(), (src() / "b.txt").string() + ": not a folder"},
      {src().string() + " " + src().string(), src().string() + ": is a folder, not an archive to write"},
      {(dir_.path() / "no" / "x.fds").string() + " " + src().string(), "x.fds: cannot be written"},
  };
  const std::vector<std::string> before = TreeOf(dir_.path());
  for (const Case& c : cases) {
    const CommandRun run = RunPack("create " + c.args);
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_EQ(ToolErrorProblem(run.err, "lumaroc-pack"), "") << c.args << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_EQ(TreeOf(dir_.path()), before) << c.args;
  }
}

}  // namespace
