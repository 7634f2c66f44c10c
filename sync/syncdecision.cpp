/*
 * Looks up the action for a pair of sides in two nested switches, with no state of its own, and
 * gives each action a short word.
 */
#include "syncdecision.h"

namespace krx::sync {

Action Decide(Side here, Side there, bool sameContent) {
    // The switches have no default, so a compiler can warn when a Side is added without a
    // decision.
    switch (here) {
    case Side::Absent:
        switch (there) {
        case Side::Absent: return Action::Forget;
        case Side::Unchanged: return Action::DeleteThere;
        case Side::Changed: return Action::Receive;  // a change beats a delete
        }
        break;
    case Side::Unchanged:
        switch (there) {
        case Side::Absent: return Action::DeleteHere;
        case Side::Unchanged: return Action::None;
        case Side::Changed: return Action::Receive;
        }
        break;
    case Side::Changed:
        switch (there) {
        case Side::Absent: return Action::SendNew;  // a change beats a delete
        case Side::Unchanged: return Action::Send;
        // Only here does the content matter: equal bytes need no transfer, while different ones
        // are two changes that must both survive.
        case Side::Changed: return sameContent ? Action::Record : Action::Conflict;
        }
        break;
    }
    // Reached only by a value outside the enumerators; None leaves both sides as they are.
    return Action::None;
}

const char* ActionName(Action action) {
    switch (action) {
    case Action::None: return "none";
    case Action::Record: return "record";
    case Action::Forget: return "forget";
    case Action::Send: return "send";
    case Action::SendNew: return "send-new";
    case Action::Receive: return "receive";
    case Action::DeleteThere: return "delete-there";
    case Action::DeleteHere: return "delete-here";
    case Action::Conflict: return "conflict";
    }
    return "?";
}

}  // namespace krx::sync
