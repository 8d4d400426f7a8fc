// Every object's index in the object table. Some indices are fixed data (code, rooms and
// the event order rely on them); the rest are chosen so that every ordering rule holds
// (Step, End Step, alarm and key events run in ascending object index). Keep each object
// under its index here; tests/game/object_ids_test.cpp checks that every installed object
// sits at its index, the ordering rules, and the families code tests through a parent.
#pragma once

namespace game::ids {

// Front end: disclaimer, logo, title, menus, loading, file select, staff roll. Indices 13, 20
// and 21 are fixed: the options menu steps before the global controller, which steps
// before the pause menu.
inline constexpr int obj_disclaimer = 0;
inline constexpr int obj_logo = 1;
inline constexpr int obj_title = 2;
inline constexpr int obj_effectstar = 3;
inline constexpr int obj_menu = 4;
inline constexpr int obj_loading = 5;
inline constexpr int obj_savepipe = 6;
inline constexpr int obj_fileselect_blocks = 7;
inline constexpr int obj_tdstatue = 8;
inline constexpr int obj_starscreen = 9;
inline constexpr int obj_introbrolt = 10;
inline constexpr int obj_curtain = 11;
inline constexpr int obj_messagebox = 12;
inline constexpr int obj_options = 13;
inline constexpr int obj_controls = 14;
inline constexpr int obj_soundtest = 15;
inline constexpr int obj_credits = 16;
inline constexpr int obj_text = 17;
inline constexpr int obj_ostrel = 18;

// Root of the physics family (enemies, player, carried objects, shards).
inline constexpr int par_physics = 19;
inline constexpr int obj_persistent = 20;
inline constexpr int obj_pause = 21;

// The enemy parent sits just before its children.
inline constexpr int par_enemy = 22;

// Fixed: the parallax drawer is kept out of the ordinary instance draw pass.
inline constexpr int obj_parallax = 23;

// Enemies, 24-40: they step before the player (97) and so see it where the previous step
// left it. The trudlet tower comes after every other trudlet so a column's bases have
// moved before a tower member snaps onto them. 37 and 38 (the plants) are fixed.
inline constexpr int obj_trudlet = 24;
inline constexpr int obj_mitterling = 25;
inline constexpr int obj_trudlet_shell = 26;
inline constexpr int obj_trudlet_spike = 27;
inline constexpr int obj_trudlet_tower = 28;
inline constexpr int obj_pockrel = 29;
inline constexpr int obj_carapod = 30;
inline constexpr int obj_cactorn = 31;
inline constexpr int obj_dravon = 32;
inline constexpr int obj_landgnashel = 33;
inline constexpr int obj_mine = 34;
inline constexpr int obj_wispen = 35;
inline constexpr int obj_voltrin = 36;
inline constexpr int obj_gnashelplant = 37;
inline constexpr int obj_gnashelplant_reversed = 38;
inline constexpr int obj_voltrinpliv = 39;
inline constexpr int obj_kravshot = 40;

// Step before the player: the upside-down pockrel's End Step comes before the holdable's
// (69), the key's and the player's (97), since each reads the player's position.
inline constexpr int obj_pockrel_reversed = 41;
inline constexpr int obj_enemydead = 42;
inline constexpr int obj_nimbrel = 43;
inline constexpr int obj_spike = 44;
inline constexpr int obj_spike_hidden = 45;
inline constexpr int obj_pudding = 46;

// Fixed: the level controller. The water surface steps after it (it may be deactivated
// by the controller's Step).
inline constexpr int obj_camera = 47;
inline constexpr int obj_waterticker = 48;
inline constexpr int obj_waterbg = 49;
inline constexpr int obj_waterfall = 50;
inline constexpr int obj_bubble = 51;

// Coins (52, 53, 55, 57) and the fireball (60) are fixed; 54, 56, 58 and 59 stay free.
inline constexpr int obj_coin = 52;
inline constexpr int obj_coin_stack = 53;
inline constexpr int obj_diamond = 55;
inline constexpr int obj_dropcoin = 57;
inline constexpr int obj_fireball = 60;

// Weather and ambient scenery.
inline constexpr int obj_rain = 61;
inline constexpr int obj_snow = 62;
inline constexpr int obj_thunder = 63;
inline constexpr int obj_thunder_sheet = 64;
inline constexpr int obj_godray = 65;
inline constexpr int obj_bird = 66;
inline constexpr int obj_butterfly = 67;

// Fixed: green star 68, carried-object parent 69. The key's End Step must come before the
// player's.
inline constexpr int obj_greenstar = 68;
inline constexpr int obj_holdable = 69;
inline constexpr int obj_key = 70;

// More scenery.
inline constexpr int obj_marti = 71;
inline constexpr int obj_flowerdecor = 72;
inline constexpr int obj_talksign = 73;
inline constexpr int obj_murbo = 74;

// Fixed: the collect animations of coins and stars.
inline constexpr int obj_jumpcoin = 75;
inline constexpr int obj_jumpgreenstar = 76;
inline constexpr int obj_jumplumenite = 77;
inline constexpr int obj_jumplumenitecreated = 78;
inline constexpr int obj_jumpsilverstar = 79;

// Terrain without events: solids, slopes, zones; and the player's parent.
inline constexpr int obj_solidtop = 80;
inline constexpr int obj_solid = 81;
inline constexpr int par_slope = 82;
inline constexpr int obj_slope_sl = 83;
inline constexpr int obj_slope_l = 84;
inline constexpr int obj_slope_ll = 85;
inline constexpr int obj_slope_sr = 86;
inline constexpr int obj_slope_r = 87;
inline constexpr int obj_slope_lr = 88;
inline constexpr int obj_islope_l = 89;
inline constexpr int obj_islope_r = 90;
inline constexpr int obj_islope_sl = 91;
inline constexpr int obj_islope_sr = 92;
inline constexpr int obj_swim = 93;
inline constexpr int obj_climb = 94;
inline constexpr int obj_climb2 = 95;
inline constexpr int par_player = 96;

// Fixed: the player. Everything below 97 that steps or ends its step before the player
// does so by rule; the blocks, shells, carried shell and ice block and the speed pad
// rely on coming after it.
inline constexpr int obj_player = 97;

// Dead player and the spawn point; 100 (lumenite) is fixed.
inline constexpr int obj_playerdead = 98;
inline constexpr int obj_portallight = 99;
inline constexpr int obj_lumenite = 100;

// Bumpable blocks step after the player, so a head strip sees the player's new position.
// 101-105 and 130 are fixed (question blocks, item block, switch). The hidden block
// turns into obj_qblock (101) during its Step, so qblock's Step has already run that
// step. 107 (squished dravon), 110 and 111 (shell, ice block) are fixed.
inline constexpr int obj_qblock = 101;
inline constexpr int obj_qblock_multicoin = 102;
inline constexpr int obj_qblock_long = 103;
inline constexpr int obj_qblock_hidden = 104;
inline constexpr int obj_qblock_item = 105;
inline constexpr int par_block = 106;
inline constexpr int obj_dravon_squished = 107;
inline constexpr int obj_brickblock = 108;
inline constexpr int obj_flipblock = 109;
inline constexpr int obj_shell = 110;
inline constexpr int obj_iceblock = 111;

// After the player: the carried shell and ice block place themselves from the player's
// position in their End Step; the platform block is a block; the speed pad's End Step
// sets the player's speed for its next Step. The sprouter, the switch block and the
// fixed 116 (silver star) and 119 (smoke) have no rule of their own.
inline constexpr int obj_shellhold = 112;
inline constexpr int obj_iceblockhold = 113;
inline constexpr int obj_platformblock = 114;
inline constexpr int obj_sprouter = 115;
inline constexpr int obj_silverstar = 116;
inline constexpr int obj_speedpad = 117;
inline constexpr int obj_switchblock = 118;
inline constexpr int obj_smoke = 119;

// Short-lived effects.
inline constexpr int obj_spinsmoke = 120;
inline constexpr int obj_shard = 121;
inline constexpr int obj_shelltrail = 122;
inline constexpr int obj_startrail = 123;
inline constexpr int obj_chargeeff = 124;

// Moving and falling platforms; 130 (the switch) is fixed.
inline constexpr int obj_platform_solidtop = 125;
inline constexpr int obj_platform_solid = 126;
inline constexpr int obj_platform_solidtop_fall = 127;
inline constexpr int obj_platform_solid_fall = 128;
inline constexpr int obj_platform_fs = 129;
inline constexpr int obj_switch = 130;

// Level furniture.
inline constexpr int obj_evalator = 131;
inline constexpr int obj_movingpipe = 132;
inline constexpr int obj_pipe = 133;
inline constexpr int obj_checkpoint = 134;
inline constexpr int obj_poleflag = 135;
inline constexpr int obj_wallkeshl1 = 136;
inline constexpr int obj_signkeshl1 = 137;

// Fixed: the boss introduction.
inline constexpr int obj_tuskbuckintro = 138;
inline constexpr int obj_tuskbuckintro_bigbuck = 139;

// Floor-material and zone markers without events (147 stays free).
inline constexpr int obj_bridge = 140;
inline constexpr int obj_slippery = 141;
inline constexpr int obj_slider = 142;
inline constexpr int obj_glass = 143;
inline constexpr int obj_block = 144;
inline constexpr int obj_stone = 145;
inline constexpr int obj_metal = 146;

// Fixed: the item parent; its four power-ups follow it.
inline constexpr int par_item = 148;
inline constexpr int obj_mushroom = 149;
inline constexpr int obj_flower = 150;
inline constexpr int obj_twinplum = 151;
inline constexpr int obj_fervik = 152;

// Direction markers for moving platforms.
inline constexpr int obj_up = 153;
inline constexpr int obj_down = 154;
inline constexpr int obj_left = 155;
inline constexpr int obj_right = 156;

// Fixed: the tweening library's shared tweener (157-159 stay free).
inline constexpr int obj_SharedTweener = 160;

// One past the highest index.
inline constexpr int object_count = 161;

}  // namespace game::ids
