#pragma once
// A byte string for the texts a loaded meeting keeps, laid out for holding
// hundreds of thousands of them: 24 bytes, of which up to 23 hold the text
// itself (the usual id, title, venue and notes need no allocation at all),
// and one allocation of exactly the text's size beyond that. It reads like
// a const std::string (and converts to one where one is asked for); it is
// replaced as a whole rather than edited in place.
#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace krx {

class CompactString {
public:
    static constexpr std::size_t kInline = 23;  // longest text kept without an allocation

    CompactString() noexcept { setInline({}); }
    CompactString(std::string_view text) { assign(text); }  // NOLINT: as a std::string converts
    CompactString(const std::string& text) { assign(text); }  // NOLINT
    CompactString(const char* text) { assign(std::string_view(text)); }  // NOLINT
    CompactString(const CompactString& other) { assign(other.view()); }
    CompactString(CompactString&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.setInline({});
    }
    ~CompactString() { release(); }

    CompactString& operator=(const CompactString& other) {
        if (this != &other) replace(other.view());
        return *this;
    }
    CompactString& operator=(CompactString&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.setInline({});
        }
        return *this;
    }
    CompactString& operator=(std::string_view text) {
        replace(text);
        return *this;
    }
    CompactString& operator=(const std::string& text) { return *this = std::string_view(text); }
    CompactString& operator=(const char* text) { return *this = std::string_view(text); }

    std::size_t size() const noexcept {
        return onHeap() ? heapSize() : kInline - static_cast<unsigned char>(bytes_[kInline]);
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    // Always followed by a NUL byte.
    const char* data() const noexcept { return onHeap() ? heapData() : bytes_; }
    const char* c_str() const noexcept { return data(); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    char front() const noexcept { return *data(); }
    char back() const noexcept { return data()[size() - 1]; }

    static constexpr std::size_t npos = std::string::npos;
    std::size_t find(std::string_view s, std::size_t from = 0) const noexcept { return view().find(s, from); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
    std::size_t rfind(std::string_view s, std::size_t from = npos) const noexcept { return view().rfind(s, from); }
    std::size_t rfind(char c, std::size_t from = npos) const noexcept { return view().rfind(c, from); }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    std::string substr(std::size_t from = 0, std::size_t n = npos) const { return std::string(view().substr(from, n)); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }

    std::string_view view() const noexcept { return {data(), size()}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const noexcept { return view(); }  // NOLINT
    operator std::string() const { return str(); }                // NOLINT

    CompactString& operator+=(std::string_view more) {
        std::string joined = Joined(view(), more);
        replace(joined);
        return *this;
    }
    CompactString& operator+=(const std::string& more) { return *this += std::string_view(more); }
    CompactString& operator+=(const char* more) { return *this += std::string_view(more); }
    CompactString& operator+=(char more) { return *this += std::string_view(&more, 1); }

    void clear() noexcept {
        release();
        setInline({});
    }

    friend bool operator==(const CompactString& a, const CompactString& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const CompactString& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const CompactString& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const CompactString& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const CompactString& a, const CompactString& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const CompactString& a, std::string_view b) noexcept {
        return a.view() <=> b;
    }
    friend std::strong_ordering operator<=>(const CompactString& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }

    friend std::string operator+(const CompactString& a, std::string_view b) { return Joined(a.view(), b); }
    friend std::string operator+(std::string_view a, const CompactString& b) { return Joined(a, b.view()); }
    friend std::string operator+(const CompactString& a, const std::string& b) { return Joined(a.view(), b); }
    friend std::string operator+(const std::string& a, const CompactString& b) { return Joined(a, b.view()); }
    friend std::string operator+(const CompactString& a, const char* b) { return Joined(a.view(), b); }
    friend std::string operator+(const char* a, const CompactString& b) { return Joined(a, b.view()); }
    friend std::string operator+(const CompactString& a, char b) { return Joined(a.view(), std::string_view(&b, 1)); }
    friend std::string operator+(char a, const CompactString& b) { return Joined(std::string_view(&a, 1), b.view()); }
    friend std::string& operator+=(std::string& a, const CompactString& b) { return a.append(b.view()); }

    friend std::ostream& operator<<(std::ostream& out, const CompactString& s) { return out << s.view(); }

private:
    // Inline: the text, NUL bytes after it, and in the last byte how many of
    // the 23 are unused (0 when full, so that the NUL after the text is there
    // too). On the heap: the pointer and the size, and kHeap in the last byte.
    static constexpr unsigned char kHeap = 0xFF;

    bool onHeap() const noexcept { return static_cast<unsigned char>(bytes_[kInline]) == kHeap; }
    const char* heapData() const noexcept {
        const char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    std::size_t heapSize() const noexcept {
        std::size_t n;
        std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
        return n;
    }
    void setInline(std::string_view text) noexcept {
        std::memset(bytes_, 0, sizeof bytes_);
        if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
        bytes_[kInline] = static_cast<char>(kInline - text.size());
    }
    void assign(std::string_view text) {
        if (text.size() <= kInline) {
            setInline(text);
            return;
        }
        char* p = new char[text.size() + 1];
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = '\0';
        const std::size_t n = text.size();
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + sizeof p, &n, sizeof n);
        bytes_[kInline] = static_cast<char>(kHeap);
    }
    // `text` may lie in this string's own bytes: it is copied before they go.
    void replace(std::string_view text) { *this = CompactString(text); }
    void release() noexcept {
        if (onHeap()) delete[] heapData();
    }
    static std::string Joined(std::string_view a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a);
        out.append(b);
        return out;
    }

    char bytes_[kInline + 1];
};

}  // namespace krx

template <>
struct std::hash<krx::CompactString> {
    std::size_t operator()(const krx::CompactString& s) const noexcept { return std::hash<std::string_view>{}(s); }
};
