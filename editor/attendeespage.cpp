#include "editor/attendeespage.h"

#include "controls/dlu.h"
#include "editor/meetingsheet.h"

namespace krx {

CAttendeesPage::CAttendeesPage(CMeetingSheet& sheet) : CSheetPage(sheet, QStringLiteral("Attendees"), 61447, 61448) {
    setFixedSize(DluX(270), DluY(140));
}

void CAttendeesPage::OnSetActive() { sheet().SetWizardButtons(true, false); }

}  // namespace krx
