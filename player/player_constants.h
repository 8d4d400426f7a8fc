// The numbers of the player's movement, named for what they mean in play. Speeds are
// pixels per step, accelerations pixels per step per step; positive y is downward.
#pragma once

namespace game {

// ---- gravity and falling ------------------------------------------------------------------------
inline constexpr double kFallGravity = 0.25;
// While the jump key holds a fast rise, and through a whole spin jump: a floatier arc.
inline constexpr double kFloatGravity = 0.078125;
inline constexpr double kHeldRiseSpeed = -2;   // rising at least this fast counts as held
inline constexpr double kFallLimit = 4;        // yspeedmax; a spin jump falls at half of it
inline constexpr double kPoundFallLimit = 5;   // yspeedmax during a ground pound
inline constexpr double kCeilingBounce = 0.5;  // yspeed after the head meets a ceiling

// ---- top speeds and steering --------------------------------------------------------------------
inline constexpr double kWalkTopSpeed = 1.75;
inline constexpr double kRunKeyTopSpeed = 2.75;  // the run key held (or star power)
inline constexpr double kRunTopSpeed = 3.625;    // once the run meter is full
inline constexpr double kWalkAccel = 0.09375;
// Steering against the motion: a quicker turn, quicker still in the air.
inline constexpr double kTurnAccel = 0.125;
inline constexpr double kAirTurnAccel = 0.1875;
// Walking up a slope without running (the steep slopes slow more).
inline constexpr double kSlopeTopSpeed = 1.625;
inline constexpr double kSteepSlopeTopSpeed = 1.25;

// ---- friction -----------------------------------------------------------------------------------
inline constexpr double kFriction = 0.125;
inline constexpr double kIceFriction = 0.0156;
inline constexpr double kSkidFriction = 1.375;  // times the floor's friction while skidding
// Below this many steps of friction, a sliding player stops dead.
inline constexpr double kFrictionStop = 1.5;

// ---- the run meter (pmeter) ---------------------------------------------------------------------
inline constexpr double kRunMeterSpeed = 2.5;  // the meter fills at this speed or more
inline constexpr double kRunMeterGain = 1.75;
inline constexpr double kRunMeterLoss = 2;
inline constexpr double kRunMeterFull = 128;    // full: the player runs
inline constexpr double kRunMeterAirCap = 120;  // a jump before the meter is full holds it here

// ---- ducking, crawling and rolling --------------------------------------------------------------
inline constexpr double kCrawlSpeed = 0.25;
inline constexpr double kCrawlAccel = 0.0625;
inline constexpr double kCrawlStartLimit = 0.3125;  // faster than this a ducking player brakes
inline constexpr double kDuckBrake = 0.125;
inline constexpr double kChargeFull = 64;  // steps of still ducking that charge a back-flip
inline constexpr double kRollSpeed = 1.75;

// ---- jump impulses (yspeed at take-off) ---------------------------------------------------------
inline constexpr double kStandJump = -3.5;  // from |xspeed| up to kStandJumpSpeed
inline constexpr double kStandJumpSpeed = 0.5;
inline constexpr double kWalkJump = -3.7;  // from |xspeed| up to kWalkJumpSpeed
inline constexpr double kWalkJumpSpeed = 2.5;
inline constexpr double kRunJump = -3.9;       // faster
inline constexpr double kSpinJumpLoss = 0.25;  // a spin jump starts this much slower
inline constexpr double kDuckJump = -2.8;
inline constexpr double kBackflipJump = -3.9;    // out of a charged duck
inline constexpr double kBackflipDrift = -0.25;  // xspeed of a back-flip, against the facing
inline constexpr double kPoundJump = -3.9;       // right after a ground pound lands

// ---- being hurt ---------------------------------------------------------------------------------
inline constexpr double kHurtLift = -2.5;       // yspeed of the knock-back
inline constexpr double kHurtKnockback = -1.5;  // xspeed of the knock-back, against the facing

// ---- ground pound -------------------------------------------------------------------------------
inline constexpr double kPoundSpinFrame = 8;  // the spin ends when the animation reaches it
inline constexpr double kPoundFallStart = 3;  // after the spin
inline constexpr double kPoundDropStart = 4;  // the characters without a spin
inline constexpr double kPoundFallGain = 0.25;
inline constexpr double kPoundJumpWindow = 8;  // steps after the landing with the higher jump

// ---- wall slide and wall jump -------------------------------------------------------------------
inline constexpr double kWallSlideGravity = 0.03125;
inline constexpr double kWallSlideLimit = 1.5;
inline constexpr double kWallJumpRise = -5;
inline constexpr double kWallJumpSpeed = 2.5;  // away from the wall; also its top speed
inline constexpr double kKeyLockSteps = 16;    // the movement keys answer to nothing

// ---- the world ----------------------------------------------------------------------------------
inline constexpr double kWorldTop = -48;  // the player never rises above this y
// The player's box ends 31 rows below y: landing puts y this far above the floor's top.
inline constexpr double kFloorToY = 32;

}  // namespace game
