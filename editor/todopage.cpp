#include "editor/todopage.h"

#include "controls/dlu.h"
#include "editor/meetingsheet.h"

namespace krx {

CTodoPage::CTodoPage(CMeetingSheet& sheet) : CSheetPage(sheet, QStringLiteral("Todo"), 61451, 61452) {
    setFixedSize(DluX(270), DluY(140));
}

void CTodoPage::OnSetActive() {}

}  // namespace krx
