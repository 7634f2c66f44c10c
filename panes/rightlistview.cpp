#include "panes/rightlistview.h"

#include "controls/text.h"

namespace krx {

CRightListView::CRightListView(const QuickViewMap* quickView, QWidget* parent)
    : QListWidget(parent), quickView_(quickView) {
    setFrameShape(QFrame::Box);
}

void CRightListView::InitialUpdate() {
    clear();
    exportShown_ = false;
    for (const char* text : {"QuickAdd", "Help", "Exit"}) addItem(QString::fromLatin1(text));
    RebuildShortcuts();
}

void CRightListView::RebuildShortcuts() {
    while (count() > firstShortcutIndex()) delete takeItem(count() - 1);
    quickView_->forEach([this](const std::string&, const MeetingRecord& r) { addItem(DisplayText(r.title)); });
}

void CRightListView::AppendShortcut(const std::string& id) {
    if (quickView_->empty()) return;
    const MeetingRecord* r = quickView_->find(id);
    addItem(r ? DisplayText(r->title) : QString());
}

void CRightListView::ShowExportEntry() {
    if (exportShown_) return;
    insertItem(3, QStringLiteral("Export Meeting"));
    exportShown_ = true;
}

void CRightListView::HideExportEntry() {
    // Only the export entry may go: index 3 is a shortcut while it is absent.
    if (!exportShown_) return;
    if (count() > 3) delete takeItem(3);
    exportShown_ = false;
}

}  // namespace krx
