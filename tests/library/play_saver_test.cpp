// The saves of finished plays: on a thread of their own, in the order given, none lost at the
// end; with the kit's background work inline, at once on the caller's thread.
#include "library/play_saver.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/background_work.h"

namespace {

struct Saved {
  std::mutex lock;
  std::vector<int32_t> points;
  std::vector<std::thread::id> threads;
};

PlayRecord Play(int32_t points) {
  PlayRecord record;
  record.points = points;
  return record;
}

TEST(PlaySaver, PlaysAreSavedInOrderOffTheCallersThreadAndNoneIsLostAtTheEnd) {
  SetBackgroundWorkInline(false);  // whatever the environment asks
  Saved saved;
  {
    PlaySaver saver([&saved](PlayRecord& record) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a save takes its time
      std::lock_guard<std::mutex> hold(saved.lock);
      saved.points.push_back(record.points);
      saved.threads.push_back(std::this_thread::get_id());
    });
    for (int32_t p = 0; p < 20; ++p) saver.Save(Play(p));
    saver.Wait();
    {
      std::lock_guard<std::mutex> hold(saved.lock);
      ASSERT_EQ(saved.points.size(), 20u) << "Wait returns once every play given is saved";
    }
    for (int32_t p = 20; p < 40; ++p) saver.Save(Play(p));
  }  // the end saves what still waits
  ASSERT_EQ(saved.points.size(), 40u);
  for (int32_t p = 0; p < 40; ++p) EXPECT_EQ(saved.points[static_cast<size_t>(p)], p);
  for (const std::thread::id id : saved.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(PlaySaver, WithTheInlineSwitchEachPlayIsSavedAtOnceHere) {
  SetBackgroundWorkInline(true);
  std::vector<int32_t> points;
  std::vector<std::thread::id> threads;
  {
    PlaySaver saver([&](PlayRecord& record) {
      points.push_back(record.points);
      threads.push_back(std::this_thread::get_id());
    });
    saver.Save(Play(7));
    EXPECT_EQ(points, std::vector<int32_t>{7}) << "saved before Save returns";
    saver.Save(Play(8));
  }
  SetBackgroundWorkInline(false);
  EXPECT_EQ(points, (std::vector<int32_t>{7, 8}));
  for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
