#pragma once
// Which page of the user guide belongs to a window or control. F1 walks up
// from the widget with the keyboard focus to the first one that names a page.
#include <QString>
#include <QWidget>

namespace krx {

inline constexpr const char* kHelpTopicProperty = "krxHelpTopic";

// `page` is a file name of the guide, such as "day.html".
inline void SetHelpTopic(QWidget* widget, const QString& page) {
    if (widget) widget->setProperty(kHelpTopicProperty, page);
}

// The page named by `widget` or its nearest parent that names one; empty
// when none does.
inline QString HelpTopicOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString page = w->property(kHelpTopicProperty).toString();
        if (!page.isEmpty()) return page;
    }
    return {};
}

}  // namespace krx
