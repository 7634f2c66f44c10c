/*
 * Reads typed text by walking two lists side by side: the parts of the display format and the
 * tokens of the text. Each field starts from the base date-time and is overwritten when its part
 * takes a token, so whatever is not reached keeps the base value. The AM/PM marker and the check
 * that the date and time exist wait until the walk is over, because they need the finished fields.
 */
#include "controls/typeddate.h"

#include <vector>

namespace krx {
namespace {

enum class Part { Day, DayName, Month, MonthName, Year, Hour, Minute, Second, AmPm };

// Keeps only the order and kind of the parts: "M/d/yyyy h:mm AP" gives Month, Day, Year, Hour,
// Minute, AmPm. Separators and unknown letters are dropped.
std::vector<Part> FormatParts(const QString& format) {
    std::vector<Part> parts;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {  // quoted text
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed quote runs to the end of the format.
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c) ++run;
        switch (c.unicode()) {
        case 'd': parts.push_back(run >= 3 ? Part::DayName : Part::Day); break;
        case 'M': parts.push_back(run >= 3 ? Part::MonthName : Part::Month); break;
        case 'y': parts.push_back(Part::Year); break;
        case 'h': case 'H': parts.push_back(Part::Hour); break;
        case 'm': parts.push_back(Part::Minute); break;
        case 's': parts.push_back(Part::Second); break;
        // A run counts equal letters only, so the P of "AP" has to be added to it here.
        case 'A': case 'a':
            parts.push_back(Part::AmPm);
            if (i + 1 < format.size() && (format.at(i + 1) == QLatin1Char('P') || format.at(i + 1) == QLatin1Char('p')))
                run = 2;
            break;
        default: break;
        }
        i += run;
    }
    return parts;
}

bool IsTimePart(Part part) {
    return part == Part::Hour || part == Part::Minute || part == Part::Second || part == Part::AmPm;
}

struct Token {
    QString text;
    bool number;
};

// A token ends where digits meet letters, even without a separator: "10:00am" gives "10", "00" and
// "am".
std::vector<Token> Tokens(const QString& typed) {
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < typed.size();) {
        const QChar c = typed.at(i);
        if (!c.isLetterOrNumber()) {
            ++i;
            continue;
        }
        const bool digit = c.isDigit();
        qsizetype end = i + 1;
        while (end < typed.size() && (digit ? typed.at(end).isDigit() : typed.at(end).isLetter())) ++end;
        tokens.push_back({typed.mid(i, end - i), digit});
        i = end;
    }
    return tokens;
}

// 1 to 12 for a word that starts the name of exactly one month; 0 otherwise.
int MonthFromWord(const QString& word, const QLocale& locale) {
    int found = 0;
    for (int m = 1; m <= 12; ++m) {
        // An exact short name wins at once; otherwise "ju" fits both June and July and gives 0.
        if (word.compare(locale.monthName(m, QLocale::ShortFormat), Qt::CaseInsensitive) == 0) return m;
        if (locale.monthName(m, QLocale::LongFormat).startsWith(word, Qt::CaseInsensitive)) {
            if (found != 0) return 0;
            found = m;
        }
    }
    return found;
}

}  // namespace

std::optional<QDateTime> ReadTypedDateTime(const QString& typed, const QString& format, const QDateTime& base,
                                           const QLocale& locale) {
    const std::vector<Token> tokens = Tokens(typed);
    const QDate baseDate = base.date();
    int year = baseDate.year(), month = baseDate.month(), day = baseDate.day();
    int hour = base.time().hour(), minute = base.time().minute(), second = base.time().second();
    int marker = -1;  // -1 none, 0 AM, 1 PM
    std::size_t next = 0;
    // Takes the next token only if it is a number of at most four digits; on failure neither the
    // field nor the position changes.
    auto number = [&](int& into) {
        if (next >= tokens.size() || !tokens[next].number || tokens[next].text.size() > 4) return false;
        into = tokens[next++].text.toInt();
        return true;
    };
    const std::vector<Part> parts = FormatParts(format);
    // With "M/d/yyyy h:mm", "6/10/2024" is used up when the hour is reached, so the walk stops and
    // the base time stays. "6/10" runs out at the year, still inside the date, and is refused.
    // Empty text never stops the walk early, because no token has been taken.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part part = parts[i];
        // Only the date or only the time may be typed: what is left out
        // stays as it was, as long as the part typed is complete.
        if (next == tokens.size() && next > 0 && i > 0 && IsTimePart(part) != IsTimePart(parts[i - 1])) break;
        switch (part) {
        case Part::DayName:  // the weekday follows from the date
            // The word is not compared with the date, and it may be left out.
            if (next < tokens.size() && !tokens[next].number) ++next;
            break;
        case Part::AmPm:
            if (next < tokens.size() && !tokens[next].number) {
                const QString& word = tokens[next++].text;
                if (locale.amText().startsWith(word, Qt::CaseInsensitive)) marker = 0;
                else if (locale.pmText().startsWith(word, Qt::CaseInsensitive)) marker = 1;
                else return std::nullopt;
            }
            break;
        case Part::MonthName:
            if (next < tokens.size() && !tokens[next].number) {
                month = MonthFromWord(tokens[next++].text, locale);
                if (month == 0) return std::nullopt;
            } else if (!number(month)) {
                return std::nullopt;
            }
            break;
        case Part::Year: {
            // Measured before number() moves on to the next token; "24" becomes 2024.
            const bool twoDigits = next < tokens.size() && tokens[next].text.size() <= 2;
            if (!number(year)) return std::nullopt;
            if (twoDigits) year += 2000;
            break;
        }
        case Part::Day: if (!number(day)) return std::nullopt; break;
        case Part::Month: if (!number(month)) return std::nullopt; break;
        case Part::Hour:
            if (!number(hour)) return std::nullopt;
            // Drops the base's seconds; a seconds part later in the format sets its own.
            second = 0;
            break;
        case Part::Minute: if (!number(minute)) return std::nullopt; break;
        case Part::Second: if (!number(second)) return std::nullopt; break;
        }
    }
    // Leftover tokens refuse the text: "10:30:15" does not fit "h:mm".
    if (next != tokens.size()) return std::nullopt;
    if (marker >= 0) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
        hour = hour % 12 + (marker == 1 ? 12 : 0);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Catches numbers taken unchecked above, such as month 13, February 30 or minute 75.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, base.timeSpec());
}

}  // namespace krx
