#pragma once
// The rows of a report held compactly: every row's text in large shared
// blocks, and per row only where its text lies and its kind. A big meeting
// has hundreds of thousands of short rows, and a string object per row
// would cost more than the texts themselves.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "document/reportrows.h"

namespace krx {

class ReportRowList {
public:
    ReportRowList() = default;
    ReportRowList(ReportRowList&&) noexcept = default;
    ReportRowList& operator=(ReportRowList&&) noexcept = default;

    void push_back(std::int32_t kind, std::string_view text);
    void push_back(const ReportRow& row) { push_back(row.kind, row.text); }
    // Moves `rows` in, leaving `rows` empty (its room kept for the next batch).
    void append(std::vector<ReportRow>& rows);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::int32_t kind(std::size_t index) const { return entry(index).kind; }
    std::string_view text(std::size_t index) const;
    // A copy of row `index`.
    ReportRow operator[](std::size_t index) const { return ReportRow{kind(index), std::string(text(index))}; }

    // Frees everything.
    void clear();
    // Gives back the room kept for rows and text still to come.
    void shrink_to_fit();
    // The bytes held (for the benchmarks).
    std::size_t heapBytes() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ReportRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ReportRow;
        const_iterator() = default;
        const_iterator(const ReportRowList* list, std::size_t index) : list_(list), index_(index) {}
        ReportRow operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++index_; return was; }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const ReportRowList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Entry {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;
        std::int32_t kind;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0, used = 0;
    };
    // Entries sit in fixed chunks rather than one growing array: a list
    // that grows by hundreds of thousands of rows never holds an old and a
    // new copy of them at once.
    static constexpr std::size_t kChunkShift = 12;
    static constexpr std::size_t kChunkEntries = std::size_t(1) << kChunkShift;
    const Entry& entry(std::size_t index) const {
        return chunks_[index >> kChunkShift][index & (kChunkEntries - 1)];
    }
    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<Entry[]>> chunks_;
    std::size_t count_ = 0;
};

}  // namespace krx
