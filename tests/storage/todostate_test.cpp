// Setting one todo's priority and done flag in its file's bytes.
#include <gtest/gtest.h>

#include "storage/itemfiles.h"
#include "storage/todostate.h"

namespace krx {
namespace {

TEST(TodoState, RefusesAnEntryThatIsGoneChangedOrBehindABreakAndLeavesTheBytes) {
    const std::vector<TodoItem> todos = {{"Call", High, 0}, {"Mail", Low, 1}};
    const std::string whole = EncodeTodos(todos);
    std::string cut = whole;
    cut.pop_back();  // the last text breaks off
    struct Case {
        std::string bytes;
        std::size_t index;
        TodoItem expected;
        bool ok;
    };
    const std::vector<Case> cases = {
        {whole, 1, todos[1], true},
        {whole, 2, todos[1], false},              // no such entry
        {whole, 1, {"Mail", Medium, 1}, false},   // changed elsewhere
        {whole, 0, {"Call!", High, 0}, false},
        {cut, 0, todos[0], false},                // a file that breaks off is never written
        {std::string("\x01\x00", 2), 0, todos[0], false},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        std::string error;
        EXPECT_EQ(SetTodoStateBytes(bytes, c.index, c.expected, Medium, 0, &error), c.ok) << c.index << " " << error;
        if (c.ok) {
            EXPECT_EQ(DecodeTodos(bytes).items[1].priority, Medium);
            EXPECT_EQ(DecodeTodos(bytes).items[1].done, 0);
            EXPECT_EQ(bytes.size(), c.bytes.size());
        } else {
            EXPECT_EQ(bytes, c.bytes);
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace krx
