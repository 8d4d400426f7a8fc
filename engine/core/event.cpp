/*
 * Turns a pair of numeric event codes, a type and a number, into an EventId. The type picks the
 * case and the number either becomes the event's number or chooses among fixed kinds; codes that
 * name no known event give false. Events that are the only one of their type carry number 0.
 */
#include "engine/core/event.h"

namespace engine {

// Every false path returns before writing, so out keeps its old value when the codes are not
// recognized.
bool event_from_codes(int type, int number, EventId& out) {
    switch (type) {
        case ev_create:
            out = {EventType::Create, 0};
            return true;
        case ev_destroy:
            out = {EventType::Destroy, 0};
            return true;
        case ev_alarm:
            // Alarm numbers must lie in [0, kAlarmCount); anything else is rejected rather than
            // clamped.
            if (number < 0 || number >= kAlarmCount) return false;
            out = {EventType::Alarm, number};
            return true;
        case ev_step:
            // Only the three step subtypes are accepted; they become separate event types, each
            // with number 0.
            if (number == ev_step_normal)
                out = {EventType::Step, 0};
            else if (number == ev_step_begin)
                out = {EventType::BeginStep, 0};
            else if (number == ev_step_end)
                out = {EventType::EndStep, 0};
            else
                return false;
            return true;
        case ev_collision:
            // The number is passed through unchecked for collision and the three keyboard types.
            out = {EventType::Collision, number};
            return true;
        case ev_keyboard:
            out = {EventType::Keyboard, number};
            return true;
        case ev_keypress:
            out = {EventType::KeyPress, number};
            return true;
        case ev_keyrelease:
            out = {EventType::KeyRelease, number};
            return true;
        case ev_draw:
            // Normal draw and GUI draw become separate types; any other draw number is rejected.
            if (number == ev_draw_normal)
                out = {EventType::Draw, 0};
            else if (number == ev_gui)
                out = {EventType::DrawGUI, 0};
            else
                return false;
            return true;
        case ev_other:
            switch (number) {
                case ev_outside:
                    out = {EventType::OutsideRoom, 0};
                    return true;
                case ev_boundary:
                    out = {EventType::IntersectBoundary, 0};
                    return true;
                case ev_game_start:
                    out = {EventType::GameStart, 0};
                    return true;
                case ev_game_end:
                    out = {EventType::GameEnd, 0};
                    return true;
                case ev_room_start:
                    out = {EventType::RoomStart, 0};
                    return true;
                case ev_room_end:
                    out = {EventType::RoomEnd, 0};
                    return true;
                case ev_animation_end:
                    out = {EventType::AnimationEnd, 0};
                    return true;
                default:
                    // User events are numbered from ev_user0: the number ev_user0 + 3 gives User
                    // 3, while a number at ev_user0 + kUserEventCount or beyond is rejected.
                    if (number >= ev_user0 && number < ev_user0 + kUserEventCount) {
                        out = {EventType::User, number - ev_user0};
                        return true;
                    }
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace engine
