// kestrix-tool todos: the todos of every meeting, one a line or as JSON.
#include <QTextStream>

#include "commands.h"
#include "output.h"
#include "storage/meetingstore.h"

namespace krx::tool {
namespace {

QString TodoLine(const std::string& id, std::size_t index, const TodoItem& todo) {
    // Escaped as file names are, so that a tab or a line break in a text
    // cannot split a line or add a column.
    return EscapedName(id) + '\t' + QString::number(index) + '\t' + QString::number(todo.priority) + '\t' +
           (todo.done ? QStringLiteral("done") : QStringLiteral("open")) + '\t' + EscapedName(todo.text);
}

QString TodoJson(const std::string& id, std::size_t index, const TodoItem& todo) {
    return QStringLiteral("{\"meeting\": %1, \"index\": %2, \"priority\": %3, \"done\": %4, \"text\": %5}")
        .arg(JsonString(ShownText(id)), QString::number(index), QString::number(todo.priority),
             todo.done ? QStringLiteral("true") : QStringLiteral("false"), JsonString(ShownText(todo.text)));
}

}  // namespace

int TodosCommand(const QString& dir, bool all, bool json, QTextStream& out, QTextStream& err) {
    const std::string folder = FileNameBytes(dir);
    MeetingStore store([&] { return folder; });
    if (!LoadFolder(store, dir, err)) return Usage;
    bool damaged = false;
    bool first = true;
    if (json) out << '[';
    for (const Listed& l : ListedMeetings(store.map(), true)) {
        const std::string& id = l.record->id;
        const ItemList<TodoItem> todos = store.ReadTodos(id);
        for (std::size_t i = 0; i < todos.items.size(); ++i) {
            const TodoItem& todo = todos.items[i];
            // Any value but 0 is done, as the todo page shows it.
            if (!all && todo.done) continue;
            if (json) out << (first ? "\n  " : ",\n  ") << TodoJson(id, i, todo);
            else out << TodoLine(id, i, todo) << '\n';
            first = false;
        }
        if (todos.damaged) {
            damaged = true;
            const std::string name =
                std::string(ItemPrefix(ItemKind::Todos)) + TrimmedId(id) + std::string(ItemExtension(ItemKind::Todos));
            err << EscapedName(name) << ": damaged item file: " << QString::fromStdString(todos.error)
                << "; only the todos before the break are shown\n";
        }
    }
    if (json) out << (first ? "]\n" : "\n]\n");
    return damaged ? Damaged : Ok;
}

}  // namespace krx::tool
