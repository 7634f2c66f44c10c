#pragma once
// What a write or delete of the store tells its caller.
#include <string>

namespace krx {

// Result of an operation that writes or deletes a file.
struct StoreStatus {
    bool ok = true;
    std::string path;     // the file concerned
    std::string message;  // human-readable reason when !ok
    explicit operator bool() const { return ok; }
};

}  // namespace krx
