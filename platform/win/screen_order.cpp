// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/screen_order.h"

#include <algorithm>

namespace {

// A control or a group box with what it frames, in dialog units with y
// growing upwards, as the templates are written.
struct Block {
  // The control's position in the template's list, which is what the finished order is made of.
  int index = -1;
  int left = 0, bottom = 0, right = 0, top = 0;
  std::vector<Block> framed;
  int Middle2() const { return bottom + top; }  // Twice the vertical middle.
};

Block BlockOf(const ControlTemplate& control, int index) {
  Block block;
  block.index = index;
  block.left = control.x;
  block.bottom = control.y;
  block.right = control.x + control.cx;
  block.top = control.y + control.cy;
  return block;
}

// Only the low byte of the style is compared, so bits set above it don't hide a group box.
bool IsGroupBox(const ControlTemplate& control) {
  return control.windowClass == WC_STATIC && (control.style & 0xFF) == SS_GROUPBOX;
}

// Touching edges count as enclosed, so two equal rectangles enclose each other; FramingBox has to
// break that tie.
bool Encloses(const Block& outer, const Block& inner) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.bottom <= inner.bottom &&
         inner.top <= outer.top;
}

int Area(const ControlTemplate& control) {
  return control.cx * control.cy;
}

// The group box that frames control i most closely, -1 when none does.
int FramingBox(const DialogTemplate& dialogTemplate, int i) {
  const Block inner = BlockOf(dialogTemplate.controls[i], i);
  int best = -1;
  for (int j = 0; j < dialogTemplate.controlCount; ++j) {
    const ControlTemplate& box = dialogTemplate.controls[j];
    if (j == i || !IsGroupBox(box) || !Encloses(BlockOf(box, j), inner))
      continue;
    // Of two boxes of one size that frame each other, the one listed first
    // frames the other.
    if (Area(box) == Area(dialogTemplate.controls[i]) && j > i)
      continue;
    // Boxes of 100 by 80 and 40 by 30 around one control have areas 8000 and 1200, so the second
    // wins. Between equal areas the box listed first stays.
    if (best < 0 || Area(box) < Area(dialogTemplate.controls[best]))
      best = j;
  }
  return best;
}

// Builds the tree below one box, or the top level for -1. For sizes that aren't negative the
// recursion ends, since a frame is larger than what it frames or, at equal area, listed earlier.
std::vector<Block> BlocksFramedBy(const DialogTemplate& dialogTemplate,
                                  const std::vector<int>& frame, int box) {
  std::vector<Block> blocks;
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    if (frame[i] != box)
      continue;
    Block block = BlockOf(dialogTemplate.controls[i], i);
    block.framed = BlocksFramedBy(dialogTemplate, frame, i);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

void Order(std::vector<Block> blocks, std::vector<int>* order);

// Both sides are doubled so that no middle is rounded. With a from 10 to 20 and b from 14 to 40,
// a's 30 lies between 28 and 80: one row, though b's 54 is outside 20 to 40.
bool InOneRow(const Block& a, const Block& b) {
  return (a.Middle2() >= 2 * b.bottom && a.Middle2() <= 2 * b.top) ||
         (b.Middle2() >= 2 * a.bottom && b.Middle2() <= 2 * a.top);
}

void OrderByRows(std::vector<Block> blocks, std::vector<int>* order) {
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
    return a.top != b.top ? a.top > b.top : a.left < b.left;
  });
  while (!blocks.empty()) {
    // A copy, because the loop below moves the blocks out, the front one included. Blocks are
    // compared with this anchor alone, so a row can't creep downwards from neighbour to neighbour.
    const Block anchor = blocks.front();
    std::vector<Block> row;
    std::vector<Block> rest;
    // The first block enters the row untested, so each pass removes at least one and the loop
    // ends.
    for (Block& block : blocks)
      (row.empty() || InOneRow(anchor, block) ? row : rest).push_back(std::move(block));
    std::stable_sort(row.begin(), row.end(), [](const Block& a, const Block& b) {
      return a.left != b.left ? a.left < b.left : a.top > b.top;
    });
    for (Block& block : row)
      Order({std::move(block)}, order);
    blocks = std::move(rest);
  }
}

void Order(std::vector<Block> blocks, std::vector<int>* order) {
  // A single block must be handled here, since OrderByRows passes its blocks back one by one. An
  // empty list ends the recursion there.
  if (blocks.size() != 1) {
    OrderByRows(std::move(blocks), order);
    return;
  }
  order->push_back(blocks.front().index);
  Order(std::move(blocks.front().framed), order);
}

}  // namespace

std::vector<int> ScreenOrder(const DialogTemplate& dialogTemplate) {
  std::vector<int> frame(static_cast<std::size_t>(std::max(0, dialogTemplate.controlCount)));
  for (int i = 0; i < dialogTemplate.controlCount; ++i)
    frame[i] = FramingBox(dialogTemplate, i);
  std::vector<int> order;
  Order(BlocksFramedBy(dialogTemplate, frame, -1), &order);
  return order;
}
