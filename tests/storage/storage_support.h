/*
 * Gives tests a scratch directory that lasts as long as its object, conversions between bytes and
 * hex text, and whole-file reads and writes. Paths from file() are good only while the TempDir
 * lives, since its destructor deletes the whole tree. The file helpers report no errors: a file
 * that cannot be opened reads as an empty string.
 */
#pragma once
// Small helpers shared by the storage tests: a private temporary folder and
// byte literals written as hex.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace krx::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer; on failure
        // the path is empty.
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload does not throw on filesystem errors; an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// "01 0a ff" -> three bytes. White space and commas are ignored.
inline std::string Hex(const std::string& text) {
    std::string out;
    std::string digits;
    for (char c : text) {
        // Digits pair up across separators, and a last unpaired digit is dropped.
        if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
        if (digits.size() == 2) {
            out.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

inline std::string ToHex(const std::string& bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace krx::test
