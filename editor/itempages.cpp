/*
 * Shows the messages the item pages share, for a list file read only in part and for a list that
 * is full.
 */
#include "editor/itempages.h"

#include "controls/text.h"
#include "res/strings.h"
#include "storage/itemfiles.h"

namespace krx {

void ReportDamagedItems(QWidget* parent, const QString& list, const std::string& error) {
    QString text = QStringLiteral("The %1 of this meeting could only be read in part; the entries before the "
                                  "damage are shown. The file is left as it is unless you change the list.")
                       .arg(list);
    // The reader's own error text goes on a line below, if there is one.
    if (!error.empty()) text += QStringLiteral("\n") + DisplayText(error);
    ShowMessageText(text, MessageKind::Error, parent);
}

bool ListHasRoom(QWidget* parent, std::size_t count) {
    // The message spells the number out, so changing the limit stops the build until both agree.
    static_assert(kMaxItemEntries == 65536, "the message names the limit");
    // With 65,535 entries one more fits; with 65,536 none does.
    if (count < kMaxItemEntries) return true;
    ShowMessageText(QStringLiteral("This list holds 65,536 entries, as many as a list of a meeting can hold. "
                                   "Delete an entry before adding another."),
                    MessageKind::Error, parent);
    return false;
}

}  // namespace krx
