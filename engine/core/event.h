// Event kinds an object can handle, and the runner's numeric event codes used by
// event_perform / event_perform_object.
#pragma once
#include <compare>
#include <cstdint>

namespace engine {

enum class EventType : std::uint8_t {
    Create,
    Destroy,
    Alarm,  // sub: 0..11
    BeginStep,
    Step,
    EndStep,
    Collision,  // sub: the other object's index
    Keyboard,   // sub: key code, vk_anykey (1) for any key
    KeyPress,
    KeyRelease,
    OutsideRoom,
    IntersectBoundary,
    RoomStart,
    RoomEnd,
    GameStart,
    GameEnd,
    AnimationEnd,
    User,  // sub: 0..15
    Draw,
    DrawGUI,
};

struct EventId {
    EventType type = EventType::Create;
    int sub = 0;
    friend auto operator<=>(const EventId&, const EventId&) = default;
};

inline constexpr int kAlarmCount = 12;
inline constexpr int kUserEventCount = 16;

// The runner's own event codes (event_perform(type, number)).
inline constexpr int ev_create = 0;
inline constexpr int ev_destroy = 1;
inline constexpr int ev_alarm = 2;
inline constexpr int ev_step = 3;
inline constexpr int ev_collision = 4;
inline constexpr int ev_keyboard = 5;
inline constexpr int ev_other = 7;
inline constexpr int ev_draw = 8;
inline constexpr int ev_keypress = 9;
inline constexpr int ev_keyrelease = 10;
inline constexpr int ev_step_normal = 0;
inline constexpr int ev_step_begin = 1;
inline constexpr int ev_step_end = 2;
inline constexpr int ev_outside = 0;
inline constexpr int ev_boundary = 1;
inline constexpr int ev_game_start = 2;
inline constexpr int ev_game_end = 3;
inline constexpr int ev_room_start = 4;
inline constexpr int ev_room_end = 5;
inline constexpr int ev_animation_end = 7;
inline constexpr int ev_user0 = 10;
inline constexpr int ev_draw_normal = 0;
inline constexpr int ev_gui = 64;

// Maps a runner event code pair to our EventId; false when the pair names nothing.
bool event_from_codes(int type, int number, EventId& out);

}  // namespace engine
