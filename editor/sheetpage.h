#pragma once
// One page of the meeting sheet. A page loads what it shows the first time
// it is shown and hands what it writes to the sheet when the sheet commits it
// (Next or Finish in the wizard, OK in the tabbed sheet), which writes the
// pages' files as one change; Back and Cancel write nothing.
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
    // Whether what the page holds can be written at all (a typed date that
    // cannot be read cannot); the page shows why when it cannot.
    virtual bool Validate() { return true; }
    // Puts what the page writes into `change` (nothing, when it writes
    // nothing).
    virtual void Stage(MeetingChange& change) = 0;
    // What was staged is on disk.
    virtual void Committed() {}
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

private:
    CMeetingSheet& sheet_;
    QString tab_;
    int headerTitle_;
    int headerSubtitle_;
    bool loaded_ = false;
};

}  // namespace krx
