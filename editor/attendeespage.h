#pragma once
#include "editor/sheetpage.h"

namespace krx {

class CAttendeesPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CAttendeesPage(CMeetingSheet& sheet);
    bool Commit() override { return true; }
    void OnSetActive() override;

protected:
    void Load() override {}
};

}  // namespace krx
