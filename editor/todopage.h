#pragma once
#include "editor/sheetpage.h"

namespace krx {

class CTodoPage : public CSheetPage {
    Q_OBJECT
public:
    explicit CTodoPage(CMeetingSheet& sheet);
    bool Commit() override { return true; }
    void OnSetActive() override;

protected:
    void Load() override {}
};

}  // namespace krx
