// The string table and the message-box seam.
#include "res/strings.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "tests/support/dialogscript.h"

namespace krx {
namespace {

// Looks texts up by number, whole and split into prompt and tooltip, then sends message boxes
// through a scripted handler that records them and answers in place of a user. The last test leans
// on the first: it expects the texts that KrxString gives for 61459 and 61462.
TEST(StringTable, HoldsTheNumberedTexts) {
    const std::pair<int, const char*> cases[] = {
        {2, "MMMM, yyyy"},
        {128, "Kestrix 4.0 Beta\n\nKrx\n\n\nKrx.Document\nKrx Document"},
        {57344, "Kestrix 4.0 Beta"},
        {57345, "Ready"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {61447, "Meeting Attendees"},
        {61450, "Add Minutes for the current meeting."},
        {61452, "Add Todos for the current meeting"},
        {61454, "Add Agendas for the current meeting"},
        {61456, "MMMM dd, yyyy"},
        {61459, "Are you sure want to delete the selected Meeting?"},
        {61460, "The working directory is moved or deleted. Please select the working directory to continue."},
        {61462, "The directory you have selected does not exists or it is a write protected medium."},
        {61463, "Are you sure want to close Kestrix?"},
        {61464, "Remove the shortcut from Quick View Pane?"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(KrxString(id), QString::fromUtf8(text)) << id;
    // A number without a text gives an empty string; 61461 lies between two numbers that have one.
    EXPECT_TRUE(KrxString(61461).isEmpty());
    EXPECT_TRUE(KrxString(0).isEmpty());
}

TEST(StringTable, CommandsSplitIntoPromptAndTooltip) {
    EXPECT_EQ(CommandPrompt(32777), QStringLiteral("Add Meeting to Quick View Pane"));
    EXPECT_EQ(CommandTooltip(32777), QStringLiteral("Add to Quick View Pane"));
    EXPECT_EQ(CommandPrompt(32784), QStringLiteral("Quickly add a Meeting"));
    EXPECT_EQ(CommandTooltip(32784), QStringLiteral("Quick Add"));
    EXPECT_EQ(CommandTooltip(57670), QStringLiteral("Help"));
    // These commands need both parts filled; the exact wording is checked only for the ones above.
    for (int id : {32771, 32772, 32773, 32774, 32776, 32777, 32779, 32780, 32784, 57664, 57665, 57670, 59392, 59393}) {
        EXPECT_FALSE(CommandPrompt(id).isEmpty()) << id;
        EXPECT_FALSE(CommandTooltip(id).isEmpty()) << id;
    }
    // A text without a tooltip part is all prompt.
    EXPECT_EQ(CommandPrompt(57345), QStringLiteral("Ready"));
    EXPECT_TRUE(CommandTooltip(57345).isEmpty());
}

TEST(Messages, GoThroughTheHandlerWithTextAndKind) {
    QStringList texts;
    std::vector<MessageKind> kinds;
    // Declared after the two lists its handler writes to, so it is destroyed before them.
    test::DialogScript script;
    script.message = [&](const QString& text, MessageKind kind) {
        texts << text;
        kinds.push_back(kind);
        // The answer depends on the kind, so a No coming back from ShowMessage shows that the
        // handler's own answer is passed on.
        return kind == MessageKind::Confirm ? MessageAnswer::No : MessageAnswer::Ok;
    };
    EXPECT_EQ(ShowMessage(str::kConfirmDelete, MessageKind::Confirm), MessageAnswer::No);
    EXPECT_EQ(ShowMessage(str::kDirectoryInvalid, MessageKind::Error), MessageAnswer::Ok);
    // Takes the text itself instead of a number and reaches the same handler.
    EXPECT_EQ(ShowMessageText(QStringLiteral("Cannot write the file."), MessageKind::Error), MessageAnswer::Ok);
    // Stops here on a wrong count, before the list is indexed.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], KrxString(61459));
    EXPECT_EQ(texts[1], KrxString(61462));
    EXPECT_EQ(texts[2], QStringLiteral("Cannot write the file."));
    EXPECT_EQ(kinds, (std::vector<MessageKind>{MessageKind::Confirm, MessageKind::Error, MessageKind::Error}));
}

}  // namespace
}  // namespace krx
