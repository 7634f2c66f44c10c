#pragma once
// The Quick View pane: the fixed entries ("QuickAdd", "Help", "Exit"), the
// "Export Meeting" entry while a report is shown, then one shortcut per
// meeting of the QuickViewMap. For now a plain list; its own drawing and
// clicks come with the Quick View work.
#include <QListWidget>
#include <string>

#include "storage/meetingmap.h"

namespace krx {

class CRightListView : public QListWidget {
    Q_OBJECT
public:
    CRightListView(const QuickViewMap* quickView, QWidget* parent = nullptr);

    // Fixed entries plus every shortcut of the map.
    void InitialUpdate();
    void RebuildShortcuts();
    void AppendShortcut(const std::string& id);
    void ShowExportEntry();
    void HideExportEntry();
    bool exportShown() const { return exportShown_; }
    int firstShortcutIndex() const { return exportShown_ ? 4 : 3; }

private:
    const QuickViewMap* quickView_;
    bool exportShown_ = false;
};

}  // namespace krx
