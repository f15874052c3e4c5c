// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The suballocated heap: one fixed arena, first-fit blocks in 16-byte steps,
// free ranges merged on every free.
//
// The bookkeeping lives outside the arena, so a block overrun cannot break
// the heap itself, and every free is checked against the blocks handed out.
// Under AddressSanitizer the parts of the arena that are not handed out are
// poisoned, so a read or write past a block is caught where it happens.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dos/doscalls.h"

#if defined(__SANITIZE_ADDRESS__)
#define JOTNET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JOTNET_ASAN 1
#endif
#endif

#if defined(JOTNET_ASAN)
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

struct SubHeap {
  std::mutex lock;
  std::unique_ptr<std::byte[]> arena;
  std::size_t size = 0;
  std::map<std::size_t, std::size_t> freeRanges;  // offset -> length
  std::map<std::size_t, std::size_t> blocks;      // offset -> length asked for
};

namespace {

constexpr std::size_t GRANULE = 16;

std::size_t RoundUp(std::size_t size) {
  return (size + GRANULE - 1) / GRANULE * GRANULE;
}

void ReturnRange(SubHeap& heap, std::size_t offset, std::size_t length) {
  auto next = heap.freeRanges.lower_bound(offset);
  if (next != heap.freeRanges.end() && offset + length == next->first) {
    length += next->second;
    next = heap.freeRanges.erase(next);
  }
  if (next != heap.freeRanges.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == offset) {
      previous->second += length;
      return;
    }
  }
  heap.freeRanges.emplace(offset, length);
}

}  // namespace

APIRET SubHeapCreate(std::size_t size, SubHeap** heap) {
  if (heap == nullptr || size < GRANULE) {
    return ERROR_INVALID_PARAMETER;
  }
  auto created = std::make_unique<SubHeap>();
  created->size = size / GRANULE * GRANULE;
  created->arena.reset(new (std::nothrow) std::byte[created->size]);
  if (!created->arena) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  created->freeRanges.emplace(0, created->size);
  POISON(created->arena.get(), created->size);
  *heap = created.release();
  return NO_ERROR;
}

void* SubHeapAlloc(SubHeap* heap, std::size_t size) {
  if (heap == nullptr || size == 0 || size > heap->size) {
    return nullptr;
  }
  std::size_t length = RoundUp(size);
  std::lock_guard<std::mutex> guard(heap->lock);
  for (auto range = heap->freeRanges.begin(); range != heap->freeRanges.end(); ++range) {
    if (range->second < length) {
      continue;
    }
    std::size_t offset = range->first;
    std::size_t left = range->second - length;
    heap->freeRanges.erase(range);
    if (left != 0) {
      heap->freeRanges.emplace(offset + length, left);
    }
    heap->blocks.emplace(offset, size);
    std::byte* block = heap->arena.get() + offset;
    UNPOISON(block, size);
    return block;
  }
  return nullptr;
}

APIRET SubHeapFree(SubHeap* heap, void* block, std::size_t size) {
  if (heap == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  auto address = reinterpret_cast<std::uintptr_t>(block);
  auto base = reinterpret_cast<std::uintptr_t>(heap->arena.get());
  if (block == nullptr || address < base || address >= base + heap->size) {
    return ERROR_DMA_BLOCK_NOT_FOUND;
  }
  std::lock_guard<std::mutex> guard(heap->lock);
  auto found = heap->blocks.find(address - base);
  if (found == heap->blocks.end() || RoundUp(found->second) != RoundUp(size)) {
    return ERROR_DMA_BLOCK_NOT_FOUND;
  }
  POISON(block, found->second);
  ReturnRange(*heap, found->first, RoundUp(found->second));
  heap->blocks.erase(found);
  return NO_ERROR;
}

APIRET SubHeapDestroy(SubHeap* heap) {
  if (heap == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  UNPOISON(heap->arena.get(), heap->size);
  delete heap;
  return NO_ERROR;
}
