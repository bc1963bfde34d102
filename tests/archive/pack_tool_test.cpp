// lumaroc-pack from the command line: create, list, cat, extract, keys and its error lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "archive_fixture.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun RunPack(const std::string& arguments, const std::filesystem::path& scratch) {
  const std::string errFile = (scratch / "stderr.txt").string();
  const std::string command = std::string(LUMAROC_PACK_BINARY) + " " + arguments + " 2>" + errFile;
  ToolRun run{};
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  run.status = pclose(pipe);
  const Bytes err = ReadAll(errFile);
  run.err.assign(err.begin(), err.end());
  return run;
}

bool OneErrorLine(const ToolRun& run) {
  return run.status != 0 && run.err.rfind("lumaroc-pack: ", 0) == 0 &&
         run.err.find('\n') == run.err.size() - 1;
}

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
  ASSERT_EQ(RunPack("create " + archive() + " " + src().string(), dir_.path()).status, 0);
  const ToolRun list = RunPack("list " + archive(), dir_.path());
  ASSERT_EQ(list.status, 0) << list.err;
  // One line per file: its path, its size, and its coded size or - when stored plain.
  const std::string deepLine = "A/Deep.txt\t5000\t";
  EXPECT_NE(list.out.find(deepLine), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find(deepLine + "-"), std::string::npos) << "5000 z's are stored coded";
  EXPECT_NE(list.out.find("b.txt\t3\t-\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("曲.txt\t4\t-\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("Empty"), std::string::npos) << "folders are not listed";

  const ToolRun cat = RunPack("cat " + archive() + " a/deep.TXT", dir_.path());
  EXPECT_EQ(cat.status, 0);
  EXPECT_EQ(cat.out, std::string(5000, 'z'));

  const std::filesystem::path out = dir_.path() / "unpacked" / "here";
  ASSERT_EQ(RunPack("extract " + archive() + " " + out.string(), dir_.path()).status, 0);
  for (const char* name : {"b.txt", "A/Deep.txt", "曲.txt"}) {
    EXPECT_EQ(ReadAll(out / name), ReadAll(src() / name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(out / "Empty"));
}

TEST_F(PackToolTest, KeysAndOptions) {
  const std::string key = "00112233445566778899aabb";
  ASSERT_EQ(RunPack("create --version 3 --store --key " + key + " " + archive() + " " + src().string(), dir_.path()).status, 0);
  EXPECT_TRUE(OneErrorLine(RunPack("list " + archive(), dir_.path()))) << "another key's archive";
  const ToolRun list = RunPack("list --key " + key + " " + archive(), dir_.path());
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("A/Deep.txt\t5000\t-\n"), std::string::npos) << "--store keeps files plain";

  // --store-ext keeps files of that extension plain, whatever their letter case; others are coded.
  WriteBytes(src() / "loop.OGG", std::string(5000, 'o'));
  ASSERT_EQ(RunPack("create --store-ext ogg --store-ext .wav " + archive() + " " + src().string(), dir_.path()).status, 0);
  const ToolRun stored = RunPack("list " + archive(), dir_.path());
  EXPECT_NE(stored.out.find("loop.OGG\t5000\t-\n"), std::string::npos) << stored.out;
  EXPECT_EQ(stored.out.find("A/Deep.txt\t5000\t-\n"), std::string::npos) << stored.out;
  EXPECT_EQ(RunPack("cat " + archive() + " loop.ogg", dir_.path()).out, std::string(5000, 'o'));
  EXPECT_TRUE(OneErrorLine(RunPack("create --store-ext a/b " + archive() + " " + src().string(), dir_.path())));

  ASSERT_EQ(RunPack("create --no-scramble --version 5 --codepage 1200 " + archive() + " " + src().string(), dir_.path()).status, 0);
  const Bytes file = ReadAll(archive());
  EXPECT_EQ(file[0], 'D');
  EXPECT_EQ(file[2], 5);
  EXPECT_EQ(RunPack("cat " + archive() + " 曲.txt", dir_.path()).out, "song");
  EXPECT_EQ(RunPack("--version", dir_.path()).status, 0);
}

TEST_F(PackToolTest, ErrorsAreOneLine) {
  const std::string s = src().string();
  for (const std::string& args : {
           std::string(""), std::string("unpack x"), "create --version 7 " + archive() + " " + s,
           "create --key 0011 " + archive() + " " + s, "create --version 2 --codepage 65001 " + archive() + " " + s,
           "create --codepage 1252 " + archive() + " " + s, "create " + archive() + " " + s + "/missing",
           "list " + s + "/b.txt", "cat " + archive() + " missing.txt", std::string("create --store")}) {
    if (args.rfind("cat", 0) == 0) RunPack("create " + archive() + " " + s, dir_.path());
    EXPECT_TRUE(OneErrorLine(RunPack(args, dir_.path()))) << args;
  }
}

TEST_F(PackToolTest, ExtractRefusesNamesThatLeaveTheFolder) {
  WriteBytes(src() / "xx" / "escape.txt", "out");
  PackOptions options;
  options.key = FallbackArchiveKey();
  options.compress = false;
  for (const std::string& bad : {std::string(".."), std::string("a/"), std::string("a\\")}) {
    Pack(src(), archive(), options);
    Bytes file = ReadAll(archive());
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
    WriteAll(archive(), file);
    const std::filesystem::path out = dir_.path() / "out";
    const ToolRun run = RunPack("extract " + archive() + " " + out.string(), dir_.path());
    EXPECT_TRUE(OneErrorLine(run)) << bad << ": " << run.err;
    EXPECT_NE(run.err.find("would leave"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.txt")) << bad;
  }
}

}  // namespace
