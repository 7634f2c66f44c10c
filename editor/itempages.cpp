#include "editor/itempages.h"

#include "controls/text.h"
#include "res/strings.h"

namespace krx {

void ReportDamagedItems(QWidget* parent, const QString& list, const std::string& error) {
    QString text = QStringLiteral("The %1 of this meeting could only be read in part; the entries before the "
                                  "damage are shown. The file is left as it is unless you change the list.")
                       .arg(list);
    if (!error.empty()) text += QStringLiteral("\n") + DisplayText(error);
    ShowMessageText(text, MessageKind::Error, parent);
}

}  // namespace krx
