#pragma once
#include "editor/sheetpage.h"

namespace krx {

class CKrxPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CKrxPage(CMeetingSheet& sheet);
    bool Commit() override { return true; }
    void OnSetActive() override;

protected:
    void Load() override {}
};

}  // namespace krx
