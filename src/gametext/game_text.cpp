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

std::string_view TextArena::StoreElsewhere(std::string_view bytes, std::size_t room) {
  const std::size_t taken = bytes.size() + 1 + room;
  if (taken > next_block_) {
    // A block of its own; the current block keeps its room for the texts
    // that follow.
    Block block{std::make_unique_for_overwrite<char[]>(taken), taken};
    char* at = block.bytes.get();
    std::memcpy(at, bytes.data(), bytes.size());
    at[bytes.size()] = static_cast<char>(room);
    blocks_.push_back(std::move(block));
    return std::string_view(at, bytes.size());
  }
  // The rest of the current block stays unused. Its pages were never
  // written, so they take no memory.
  Block block{std::make_unique_for_overwrite<char[]>(next_block_), next_block_};
  next_ = block.bytes.get();
  room_ = block.size;
  blocks_.push_back(std::move(block));
  next_block_ = std::min(next_block_ * 2, kLargestBlock);
  return Store(bytes, room);
}

const TextArena::Block* TextArena::BlockOf(std::string_view text) const {
  const auto place = reinterpret_cast<std::uintptr_t>(text.data());
  for (const Block& block : blocks_) {
    const auto start = reinterpret_cast<std::uintptr_t>(block.bytes.get());
    if (place >= start && place - start < block.size && text.size() < block.size - (place - start))
      return &block;
  }
  return nullptr;
}

std::string_view TextArena::Replace(std::string_view text, std::size_t at, std::size_t length,
                                    std::string_view with) {
  const Block* block = BlockOf(text);
  if (block == nullptr || at > text.size() || length > text.size() - at) return {};
  char* const start = block->bytes.get() + (text.data() - block->bytes.get());
  const auto room = static_cast<unsigned char>(start[text.size()]);
  if (with.size() > length + room) return {};
  const std::size_t size = text.size() - length + with.size();
  // The rest of the text moves first, so `with` may not be part of it.
  std::memmove(start + at + with.size(), start + at + length, text.size() - at - length);
  std::memcpy(start + at, with.data(), with.size());
  // What is left of the room, at most what a byte tells.
  start[size] = static_cast<char>(std::min(kMostRoom, text.size() + room - size));
  return std::string_view(start, size);
}

}  // namespace quillon
