#pragma once
// Changing the priority or done flag of one todo in its file, in place: the
// two numbers of that entry are the only bytes that change, so every other
// entry keeps its stored form (a text written as UTF-16 stays UTF-16).
#include <cstddef>
#include <cstdint>
#include <string>

#include "itemfiles.h"

namespace krx {

// Sets entry `index` of the todo file `bytes` to `priority` and `done`,
// provided it still holds `expected` (its text, priority and done flag) and
// the whole file reads without a break. False, with `bytes` untouched and
// `error` set, otherwise.
bool SetTodoStateBytes(std::string& bytes, std::size_t index, const TodoItem& expected, std::int32_t priority,
                       std::int32_t done, std::string* error = nullptr);

}  // namespace krx
