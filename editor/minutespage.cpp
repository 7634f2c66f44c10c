#include "editor/minutespage.h"

#include "controls/dlu.h"
#include "editor/meetingsheet.h"

namespace krx {

CKrxPage::CKrxPage(CMeetingSheet& sheet) : CSheetPage(sheet, QStringLiteral("Minutes"), 61449, 61450) {
    setFixedSize(DluX(270), DluY(140));
}

void CKrxPage::OnSetActive() { sheet().SetWizardButtons(true, true); }

}  // namespace krx
