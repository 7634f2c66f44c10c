#include "document/reportrowlist.h"

#include <algorithm>
#include <cstring>

namespace krx {
namespace {

// Large enough that the blocks' own cost vanishes, small enough that the
// unused end of the last one does too.
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

}  // namespace

void ReportRowList::push_back(std::int32_t kind, std::string_view text) {
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < text.size()) {
        Block block;
        // A text longer than a block gets one of its own.
        block.size = std::max(kBlockBytes, text.size());
        block.bytes = std::make_unique_for_overwrite<char[]>(block.size);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    if (!text.empty()) std::memcpy(block.bytes.get() + block.used, text.data(), text.size());
    if ((count_ & (kChunkEntries - 1)) == 0) chunks_.push_back(std::make_unique_for_overwrite<Entry[]>(kChunkEntries));
    chunks_.back()[count_ & (kChunkEntries - 1)] =
        Entry{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.used),
              static_cast<std::uint32_t>(text.size()), kind};
    ++count_;
    block.used += text.size();
}

void ReportRowList::append(std::vector<ReportRow>& rows) {
    for (const ReportRow& row : rows) push_back(row.kind, row.text);
    rows.clear();
}

std::string_view ReportRowList::text(std::size_t index) const {
    const Entry& e = entry(index);
    return {blocks_[e.block].bytes.get() + e.offset, e.length};
}

void ReportRowList::clear() {
    std::vector<Block>().swap(blocks_);
    std::vector<std::unique_ptr<Entry[]>>().swap(chunks_);
    count_ = 0;
}

void ReportRowList::shrink_to_fit() {
    chunks_.shrink_to_fit();
    if (blocks_.empty()) return;
    // Only the last block has room left worth giving back.
    Block& last = blocks_.back();
    if (last.used == last.size) return;
    auto bytes = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(last.used, 1));
    if (last.used) std::memcpy(bytes.get(), last.bytes.get(), last.used);
    last.bytes = std::move(bytes);
    last.size = last.used;
}

std::size_t ReportRowList::heapBytes() const {
    std::size_t bytes = chunks_.size() * kChunkEntries * sizeof(Entry) +
                        chunks_.capacity() * sizeof(std::unique_ptr<Entry[]>) + blocks_.capacity() * sizeof(Block);
    for (const Block& b : blocks_) bytes += b.size;
    return bytes;
}

}  // namespace krx
