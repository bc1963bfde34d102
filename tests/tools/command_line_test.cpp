// The tools' argument loop: what each kind of argument reaches, and the usage error that ends
// the walk, with its message, for every way a command line goes wrong.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds what one walk handed over. LoopOf ties its handlers to these fields, Run fills them as it
// meets the arguments, and the case table spells the expected outcome in the same type, so the two
// can be compared field by field. Each table case starts from a fresh one.
struct Walked {
  bool flag = false;
  std::string value, checked;
  std::vector<std::string> words, others;
};

// A loop with a flag, a plain value, a checked value, and words and other options taken only
// where the case asks for them.
ArgumentLoop LoopOf(Walked* w, bool takeWords, bool takeOthers) {
  // The handlers keep the pointer w, not a copy, so the Walked must outlive the returned loop.
  ArgumentLoop loop("lumaroc-test");
  loop.Flag("--flag", &w->flag)
      .Value("--value", "a value", &w->value)
      .Value("--checked", "a folder", [w](const std::string& v) {
        // A handler answers with its error text, and an empty string means the value was accepted.
        // The refusal comes before the store, so checked stays empty in the "bad" case.
        if (v == "bad") return std::string("--checked is not 'bad'");
        w->checked = v;
        return std::string();
      });
  if (takeWords)
    loop.Words([w](const std::string& word) {
      // The size is checked before the push, so for "a b" the words end as just "a" and the
      // message names "b".
      if (w->words.size() == 1) return "one WORD only, not also " + word;
      w->words.push_back(word);
      return std::string();
    });
  // With this handler and no Words handler, plain words land here too: "--other word" puts both
  // into others.
  if (takeOthers)
    loop.OtherOptions([w](const std::string& option) {
      w->others.push_back(option);
      return std::string();
    });
  return loop;
}

TEST(ArgumentLoop, EachArgumentReachesItsHandlerOrEndsTheWalkWithItsMessage) {
  // The name comes from LoopOf's constructor argument, not from the "tool" in front of the
  // arguments.
  const std::string hint = " (lumaroc-test --help shows the usage)\n";
  struct Case {
    std::vector<std::string> args;
    bool takeWords, takeOthers;
    int status;
    std::string message;  // on stderr, before the hint
    // Handlers run as the walk goes, so a failing line still keeps what came before the error:
    // "--flag --checked" leaves flag true.
    Walked walked;
  };
  // The inner braces fill Walked by position: flag, value, checked, words, others. Swapping value
  // and checked would still compile and quietly change what the rows mean.
  const Case cases[] = {
      {{"--flag", "--value", "v", "--checked", "c"}, false, false, 0, "", {true, "v", "c", {}, {}}},
      {{}, false, false, 0, "", {}},
      {{"--value", "--flag"}, false, false, 0, "", {false, "--flag", "", {}, {}}},  // a value is any word
      {{"--value"}, false, false, 2, "--value needs a value", {}},
      {{"--flag", "--checked"}, false, false, 2, "--checked needs a folder", {true, "", "", {}, {}}},
      {{"--checked", "bad"}, false, false, 2, "--checked is not 'bad'", {}},
      {{"--other"}, false, false, 2, "unknown option --other", {}},
      {{"word"}, false, false, 2, "unknown option word", {}},  // no words taken: refused as options are
      {{"-", "--other"}, true, false, 2, "unknown option --other", {false, "", "", {"-"}, {}}},
      {{"a", "b"}, true, false, 2, "one WORD only, not also b", {false, "", "", {"a"}, {}}},
      {{"--other", "word"}, false, true, 0, "", {false, "", "", {}, {"--other", "word"}}},
      {{"--other", "word"}, true, true, 0, "", {false, "", "", {"word"}, {"--other"}}},
  };
  for (const Case& c : cases) {
    // The first entry stands for the program's name, which Run skips when no start is given.
    std::vector<std::string> args = {"tool"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    Walked w;
    // Googletest allows one stderr capture at a time, so each pass must fetch its text before the
    // next begins.
    testing::internal::CaptureStderr();
    const int status = LoopOf(&w, c.takeWords, c.takeOthers).Run(args);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << line;
    // A case without a message expects stderr to be wholly empty, without even the hint.
    EXPECT_EQ(told, c.message.empty() ? "" : "lumaroc-test: " + c.message + hint) << line;
    EXPECT_EQ(w.flag, c.walked.flag) << line;
    EXPECT_EQ(w.value, c.walked.value) << line;
    EXPECT_EQ(w.checked, c.walked.checked) << line;
    EXPECT_EQ(w.words, c.walked.words) << line;
    EXPECT_EQ(w.others, c.walked.others) << line;
  }
}

TEST(ArgumentLoop, TheWalkStartsWhereTheToolSays) {
  std::vector<std::string> args = {"tool", "command", "--flag"};
  // The casts only fit the literals to argv's type; nothing may write through these pointers.
  char* argv[] = {const_cast<char*>("tool"), const_cast<char*>("command"), const_cast<char*>("--flag")};
  Walked fromArgv, fromVector;
  EXPECT_EQ(LoopOf(&fromArgv, false, false).Run(3, argv, 2), 0);
  EXPECT_TRUE(fromArgv.flag);
  EXPECT_EQ(LoopOf(&fromVector, false, false).Run(args, 2), 0);
  EXPECT_TRUE(fromVector.flag);
  testing::internal::CaptureStderr();
  // The flag is still set from the run before, so only the status and the message tell anything
  // here.
  EXPECT_EQ(LoopOf(&fromVector, false, false).Run(args, 1), 2);  // "command" is then a word
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "lumaroc-test: unknown option command (lumaroc-test --help shows the usage)\n");
}

TEST(ArgumentLoop, HelpAnywhereOnTheLinePrintsTheUsage) {
  // Here -h stands where --value would take its value, yet it counts as a request for help. Run,
  // in contrast, lets --value swallow "--flag".
  char* asks[] = {const_cast<char*>("tool"), const_cast<char*>("--value"), const_cast<char*>("-h")};
  char* plain[] = {const_cast<char*>("tool"), const_cast<char*>("--help-me")};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(AnswersHelp(3, asks, "usage: tool\n"));
  EXPECT_FALSE(AnswersHelp(2, plain, "usage: tool\n"));
  // One copy of the usage shows that the second call, with --help-me, printed nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage: tool\n");
}

}  // namespace
