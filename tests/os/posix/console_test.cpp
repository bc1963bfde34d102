// Whether anyone reads standard error, by where it leads: the rule that decides whether a
// problem that stops the game is also shown in a message box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "os/os_console.h"
#include "test_support.h"

namespace {

// Standard error led to fd for the call, then put back.
bool ReadWhenLedTo(int fd) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fd, STDERR_FILENO);
  const bool read = OsStandardErrorIsRead();
  dup2(saved, STDERR_FILENO);
  close(saved);
  return read;
}

TEST(Console, AFileOrAPipeIsReadAndNothingOrTheJournalsSocketIsNot) {
  TempDir dir;
  const int file = open((dir / "told.txt").c_str(), O_WRONLY | O_CREAT, 0644);
  int pipeEnds[2];
  int sockets[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const int nothing = open("/dev/null", O_WRONLY);
  EXPECT_TRUE(ReadWhenLedTo(file));
  EXPECT_TRUE(ReadWhenLedTo(pipeEnds[1]));
  EXPECT_FALSE(ReadWhenLedTo(nothing));
  EXPECT_FALSE(ReadWhenLedTo(sockets[0]));
  for (int fd : {file, pipeEnds[0], pipeEnds[1], sockets[0], sockets[1], nothing}) close(fd);
}

}  // namespace
