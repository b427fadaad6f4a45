#pragma once

/// @file
/// Key codes, key actions and modifier bits.

/// Key codes, key actions and modifier bits. The values are the window
/// library's own codes, so a KeyEvent's key compares directly with them. Codes
/// name the key's place on a US layout, not the character it types: typed
/// text arrives as E_TEXT events.
namespace KIVO::KEYS {
const int KEY_RELEASED = 0; ///< KeyEvent::action: the key went up
const int KEY_PRESSED = 1;  ///< KeyEvent::action: the key went down
const int KEY_REPEATED = 2; ///< KeyEvent::action: held long enough to repeat

///@{
/// Bits of KeyEvent::mods and ClickEvent::mods: the modifiers held at the event.
const int MOD_SHIFT = 0x0001;
const int MOD_CONTROL = 0x0002;
const int MOD_ALT = 0x0004;
const int MOD_SUPER = 0x0008;
///@}

/// A key the window system could not name (a media key, say). It has no
/// state: keyDown and its siblings read false for it.
const int KEY_UNKNOWN = -1;

///@{
/// The code of the key at that place on a US keyboard.
const int KEY_SPACE = 32;
const int KEY_APOSTROPHE = 39;
const int KEY_COMMA = 44;
const int KEY_MINUS = 45;
const int KEY_PERIOD = 46;
const int KEY_SLASH = 47;
const int KEY_0 = 48;
const int KEY_1 = 49;
const int KEY_2 = 50;
const int KEY_3 = 51;
const int KEY_4 = 52;
const int KEY_5 = 53;
const int KEY_6 = 54;
const int KEY_7 = 55;
const int KEY_8 = 56;
const int KEY_9 = 57;
const int KEY_SEMICOLON = 59;
const int KEY_EQUAL = 61;
const int KEY_A = 65;
const int KEY_B = 66;
const int KEY_C = 67;
const int KEY_D = 68;
const int KEY_E = 69;
const int KEY_F = 70;
const int KEY_G = 71;
const int KEY_H = 72;
const int KEY_I = 73;
const int KEY_J = 74;
const int KEY_K = 75;
const int KEY_L = 76;
const int KEY_M = 77;
const int KEY_N = 78;
const int KEY_O = 79;
const int KEY_P = 80;
const int KEY_Q = 81;
const int KEY_R = 82;
const int KEY_S = 83;
const int KEY_T = 84;
const int KEY_U = 85;
const int KEY_V = 86;
const int KEY_W = 87;
const int KEY_X = 88;
const int KEY_Y = 89;
const int KEY_Z = 90;
const int KEY_LEFT_BRACKET = 91;
const int KEY_BACKSLASH = 92;
const int KEY_RIGHT_BRACKET = 93;
const int KEY_GRAVE_ACCENT = 96;
const int KEY_WORLD_1 = 161;
const int KEY_WORLD_2 = 162;

const int KEY_ESCAPE = 256;
const int KEY_ENTER = 257;
const int KEY_TAB = 258;
const int KEY_BACKSPACE = 259;
const int KEY_INSERT = 260;
const int KEY_DELETE = 261;
const int KEY_RIGHT = 262;
const int KEY_LEFT = 263;
const int KEY_DOWN = 264;
const int KEY_UP = 265;
const int KEY_PAGE_UP = 266;
const int KEY_PAGE_DOWN = 267;
const int KEY_HOME = 268;
const int KEY_END = 269;
const int KEY_CAPS_LOCK = 280;
const int KEY_SCROLL_LOCK = 281;
const int KEY_NUM_LOCK = 282;
const int KEY_PRINT_SCREEN = 283;
const int KEY_PAUSE = 284;
const int KEY_F1 = 290;
const int KEY_F2 = 291;
const int KEY_F3 = 292;
const int KEY_F4 = 293;
const int KEY_F5 = 294;
const int KEY_F6 = 295;
const int KEY_F7 = 296;
const int KEY_F8 = 297;
const int KEY_F9 = 298;
const int KEY_F10 = 299;
const int KEY_F11 = 300;
const int KEY_F12 = 301;
const int KEY_F13 = 302;
const int KEY_F14 = 303;
const int KEY_F15 = 304;
const int KEY_F16 = 305;
const int KEY_F17 = 306;
const int KEY_F18 = 307;
const int KEY_F19 = 308;
const int KEY_F20 = 309;
const int KEY_F21 = 310;
const int KEY_F22 = 311;
const int KEY_F23 = 312;
const int KEY_F24 = 313;
const int KEY_F25 = 314;
const int KEY_KP_0 = 320;
const int KEY_KP_1 = 321;
const int KEY_KP_2 = 322;
const int KEY_KP_3 = 323;
const int KEY_KP_4 = 324;
const int KEY_KP_5 = 325;
const int KEY_KP_6 = 326;
const int KEY_KP_7 = 327;
const int KEY_KP_8 = 328;
const int KEY_KP_9 = 329;
const int KEY_KP_DECIMAL = 330;
const int KEY_KP_DIVIDE = 331;
const int KEY_KP_MULTIPLY = 332;
const int KEY_KP_SUBTRACT = 333;
const int KEY_KP_ADD = 334;
const int KEY_KP_ENTER = 335;
const int KEY_KP_EQUAL = 336;
const int KEY_LEFT_SHIFT = 340;
const int KEY_LEFT_CONTROL = 341;
const int KEY_LEFT_ALT = 342;
const int KEY_LEFT_SUPER = 343;
const int KEY_RIGHT_SHIFT = 344;
const int KEY_RIGHT_CONTROL = 345;
const int KEY_RIGHT_ALT = 346;
const int KEY_RIGHT_SUPER = 347;
const int KEY_MENU = 348;
///@}

/// The highest key code; codes run from 0 to KEY_LAST with gaps.
const int KEY_LAST = KEY_MENU;
} // namespace KIVO::KEYS
