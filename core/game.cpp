// Game registration (objects, rooms, hooks) grows here.
namespace game {}
