// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The suballocated heap: blocks by address and size, refusals, reuse.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dos/doscalls.h"

namespace {

// Tests the suballocated heap on a fresh 4096-byte arena for each test, destroyed afterwards. A
// free names both the address and the size, so the tests keep to the size they allocated with
// unless they want a refusal. Asking for all 4096 bytes at the end proves that no block is still
// out and that the free space is in one piece.
class SubHeapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SubHeapCreate(4096, &heap_), NO_ERROR); }
  void TearDown() override { EXPECT_EQ(SubHeapDestroy(heap_), NO_ERROR); }
  SubHeap* heap_ = nullptr;
};

TEST_F(SubHeapTest, HandsOutSeparateBlocksUntilFullThenReusesFreedOnes) {
  std::vector<char*> blocks;
  while (char* block = static_cast<char*>(SubHeapAlloc(heap_, 100))) {
    // Each block is filled with its own index, so an overlap with a later block would show in its
    // first or last byte.
    std::memset(block, static_cast<int>(blocks.size()), 100);
    blocks.push_back(block);
  }
  // Also makes sure that blocks[3] below exists.
  ASSERT_GT(blocks.size(), 10u);
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    EXPECT_EQ(blocks[index][0], static_cast<char>(index));
    EXPECT_EQ(blocks[index][99], static_cast<char>(index));
  }
  EXPECT_EQ(SubHeapAlloc(heap_, 100), nullptr);
  ASSERT_EQ(SubHeapFree(heap_, blocks[3], 100), NO_ERROR);
  // The heap was full, so the hole just freed is the only place that fits; the list of blocks
  // stays right for the frees below.
  EXPECT_EQ(SubHeapAlloc(heap_, 100), blocks[3]);
  for (char* block : blocks) {
    ASSERT_EQ(SubHeapFree(heap_, block, 100), NO_ERROR);
  }
  // Freed neighbours merge: the whole arena is one block again.
  void* whole = SubHeapAlloc(heap_, 4096);
  EXPECT_NE(whole, nullptr);
  EXPECT_EQ(SubHeapFree(heap_, whole, 4096), NO_ERROR);
}

TEST_F(SubHeapTest, RefusesFreesOfBlocksItDidNotHandOut) {
  char* block = static_cast<char*>(SubHeapAlloc(heap_, 64));
  ASSERT_NE(block, nullptr);
  char outside[64];
  EXPECT_EQ(SubHeapFree(heap_, outside, 64), ERROR_DMA_BLOCK_NOT_FOUND);
  // This range ends exactly where the block does (16 + 48 = 64), but it starts inside it.
  EXPECT_EQ(SubHeapFree(heap_, block + 16, 48), ERROR_DMA_BLOCK_NOT_FOUND);
  // The address is right here and only the size is wrong.
  EXPECT_EQ(SubHeapFree(heap_, block, 256), ERROR_DMA_BLOCK_NOT_FOUND);
  EXPECT_EQ(SubHeapFree(heap_, nullptr, 64), ERROR_DMA_BLOCK_NOT_FOUND);
  ASSERT_EQ(SubHeapFree(heap_, block, 64), NO_ERROR);
  EXPECT_EQ(SubHeapFree(heap_, block, 64), ERROR_DMA_BLOCK_NOT_FOUND);
  // The refusals changed nothing: the heap is whole.
  void* whole = SubHeapAlloc(heap_, 4096);
  EXPECT_NE(whole, nullptr);
  SubHeapFree(heap_, whole, 4096);
}

TEST_F(SubHeapTest, RefusesEmptyAndOversizedRequests) {
  EXPECT_EQ(SubHeapAlloc(heap_, 0), nullptr);
  // One byte more than the arena.
  EXPECT_EQ(SubHeapAlloc(heap_, 4097), nullptr);
  EXPECT_EQ(SubHeapAlloc(nullptr, 16), nullptr);
}

TEST_F(SubHeapTest, KeepsThreadsApart) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread) {
    // The number is captured by value because the loop changes it while earlier threads run.
    threads.emplace_back([&, thread] {
      for (int round = 0; round < 500; ++round) {
        auto* block = static_cast<unsigned char*>(SubHeapAlloc(heap_, 48));
        // A null result skips the round; failures counts only overwritten blocks and refused
        // frees.
        if (block == nullptr) {
          continue;
        }
        std::memset(block, thread, 48);
        failures += block[47] != thread;
        failures += SubHeapFree(heap_, block, 48) != NO_ERROR;
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
