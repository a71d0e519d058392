// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_text.h"

#include <algorithm>
#include <utility>

namespace quillon {

void GameText::Own(std::string_view text) {
  if (text.empty()) {
    SetData("");
    size_ = 0;
    return;
  }
  char* bytes = new char[text.size()];
  std::memcpy(bytes, text.data(), text.size());
  SetData(bytes);
  size_ = static_cast<std::uint32_t>(text.size()) | kOwnsBit;
}

char* GameText::Rewrite(std::size_t size) {
  Release();
  if (size == 0) {
    SetData("");
    size_ = 0;
    return nullptr;
  }
  char* bytes = new char[size];
  SetData(bytes);
  size_ = static_cast<std::uint32_t>(size) | kOwnsBit;
  return bytes;
}

void TextArena::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  next_ = nullptr;
  room_ = 0;
  next_block_ = kFirstBlock;
}

void TextArena::TakeBlocksOf(TextArena&& from) {
  if (&from == this) return;
  blocks_.reserve(blocks_.size() + from.blocks_.size());
  for (Block& block : from.blocks_) blocks_.push_back(std::move(block));
  // The texts to come go where more room is left, and the next blocks grow
  // on from the larger of the two arenas' sizes.
  if (from.room_ > room_) {
    next_ = from.next_;
    room_ = from.room_;
  }
  next_block_ = std::max(next_block_, from.next_block_);
  from.Clear();
}

std::size_t TextArena::reserved_bytes() const {
  std::size_t bytes = 0;
  for (const Block& block : blocks_) bytes += block.size;
  return bytes;
}

std::string_view TextArena::StoreElsewhere(std::string_view bytes) {
  if (bytes.size() > next_block_) {
    // A block of its own; the current block keeps its room for the texts
    // that follow.
    Block block{std::make_unique_for_overwrite<char[]>(bytes.size()), bytes.size()};
    std::memcpy(block.bytes.get(), bytes.data(), bytes.size());
    const std::string_view stored(block.bytes.get(), bytes.size());
    blocks_.push_back(std::move(block));
    return stored;
  }
  // The rest of the current block stays unused. Its pages were never
  // written, so they take no memory.
  Block block{std::make_unique_for_overwrite<char[]>(next_block_), next_block_};
  next_ = block.bytes.get();
  room_ = block.size;
  blocks_.push_back(std::move(block));
  next_block_ = std::min(next_block_ * 2, kLargestBlock);
  return Store(bytes);
}

}  // namespace quillon
