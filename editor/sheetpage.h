#pragma once
// One page of the meeting sheet. A page loads what it shows the first time
// it is shown and writes it when the sheet commits it (Next or Finish in the
// wizard, OK in the tabbed sheet); Back and Cancel write nothing.
#include <QString>
#include <QWidget>

#include "storage/meetingstore.h"

namespace krx {

class CMeetingSheet;

class CSheetPage : public QWidget {
    Q_OBJECT
public:
    // `tab`: the tab caption; `headerTitle`/`headerSubtitle`: string ids of
    // the wizard's header band (0: the page shows no header band).
    CSheetPage(CMeetingSheet& sheet, const QString& tab, int headerTitle, int headerSubtitle);

    const QString& tabCaption() const { return tab_; }
    int headerTitleId() const { return headerTitle_; }
    int headerSubtitleId() const { return headerSubtitle_; }

    // Loads the page's data the first time; later calls do nothing.
    void EnsureLoaded();
    bool isLoaded() const { return loaded_; }
    // Writes the page's data through the store; false (and the failure
    // reported) when it could not be written.
    virtual bool Commit() = 0;
    // The user changed what the page holds since it was loaded (the list
    // pages) or last written (the detail page).
    virtual bool isModified() const { return false; }
    // The page has become the visible one.
    virtual void OnSetActive() {}

protected:
    virtual void Load() = 0;
    CMeetingSheet& sheet() const { return sheet_; }
    MeetingStore& store() const;
    const MeetingId& meetingId() const;
    bool isWizard() const;
    // Reports a failed write; returns status.ok.
    bool Written(const StoreStatus& status) const;

private:
    CMeetingSheet& sheet_;
    QString tab_;
    int headerTitle_;
    int headerSubtitle_;
    bool loaded_ = false;
};

}  // namespace krx
