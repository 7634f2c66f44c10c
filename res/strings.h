#pragma once
// The program's string table: every user-visible text that has a number.
#include <QString>
#include <functional>

#include "res/dialogs.h"

class QWidget;

namespace krx {

namespace str {
inline constexpr int kDocumentString = 128;      // "Kestrix 4.0 Beta\n\nKrx\n\n\nKrx.Document\nKrx Document"
inline constexpr int kPickerMonthFormat = 2;     // "MMMM, yyyy"
inline constexpr int kAppTitle = 57344;          // "Kestrix 4.0 Beta"
inline constexpr int kReady = 57345;             // "Ready"
inline constexpr int kPickerDayFormat = 61456;   // "MMMM dd, yyyy"
inline constexpr int kConfirmDelete = 61459;
inline constexpr int kDirectoryMoved = 61460;
inline constexpr int kDirectoryInvalid = 61462;
inline constexpr int kConfirmClose = 61463;
inline constexpr int kConfirmRemoveShortcut = 61464;
}  // namespace str

// The text of string `id`; empty when there is none.
QString KrxString(int id);
// For command strings "prompt\ntooltip": the status-bar prompt and the tooltip.
QString CommandPrompt(int id);
QString CommandTooltip(int id);

// Shows string `id` in a message box captioned "Kestrix 4.0 Beta".
MessageAnswer ShowMessage(int id, MessageKind kind, QWidget* parent = nullptr);
// Same for a text that has no number (error reports built at run time).
MessageAnswer ShowMessageText(const QString& text, MessageKind kind, QWidget* parent = nullptr);

}  // namespace krx
