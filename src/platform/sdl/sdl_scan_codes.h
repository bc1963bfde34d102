// The keyboard's DirectInput scan codes, which the game and its settings name keys by, as SDL's
// scan codes.
#pragma once

#include <SDL.h>

struct ScanPair {
  int directInput;
  SDL_Scancode sdl;
};

// DirectInput keyboard codes: the PC set-1 scan code, plus 128 for the extended keys. The arrow
// keys of the cursor block (200, 208, 203, 205) and the main Enter (28) are not the keypad's
// (72, 80, 75, 77 and 156), so a keypad key never answers for a game key.
inline constexpr ScanPair kScanTable[] = {
    {1, SDL_SCANCODE_ESCAPE},   {2, SDL_SCANCODE_1},          {3, SDL_SCANCODE_2},
    {4, SDL_SCANCODE_3},        {5, SDL_SCANCODE_4},          {6, SDL_SCANCODE_5},
    {7, SDL_SCANCODE_6},        {8, SDL_SCANCODE_7},          {9, SDL_SCANCODE_8},
    {10, SDL_SCANCODE_9},       {11, SDL_SCANCODE_0},         {14, SDL_SCANCODE_BACKSPACE},
    {15, SDL_SCANCODE_TAB},     {16, SDL_SCANCODE_Q},         {17, SDL_SCANCODE_W},
    {18, SDL_SCANCODE_E},       {19, SDL_SCANCODE_R},         {20, SDL_SCANCODE_T},
    {21, SDL_SCANCODE_Y},       {22, SDL_SCANCODE_U},         {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O},       {25, SDL_SCANCODE_P},         {28, SDL_SCANCODE_RETURN},
    {29, SDL_SCANCODE_LCTRL},   {30, SDL_SCANCODE_A},         {31, SDL_SCANCODE_S},
    {32, SDL_SCANCODE_D},       {33, SDL_SCANCODE_F},         {34, SDL_SCANCODE_G},
    {35, SDL_SCANCODE_H},       {36, SDL_SCANCODE_J},         {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L},       {42, SDL_SCANCODE_LSHIFT},    {44, SDL_SCANCODE_Z},
    {45, SDL_SCANCODE_X},       {46, SDL_SCANCODE_C},         {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B},       {49, SDL_SCANCODE_N},         {50, SDL_SCANCODE_M},
    {54, SDL_SCANCODE_RSHIFT},  {57, SDL_SCANCODE_SPACE},     {71, SDL_SCANCODE_KP_7},
    {72, SDL_SCANCODE_KP_8},    {73, SDL_SCANCODE_KP_9},      {75, SDL_SCANCODE_KP_4},
    {76, SDL_SCANCODE_KP_5},    {77, SDL_SCANCODE_KP_6},      {79, SDL_SCANCODE_KP_1},
    {80, SDL_SCANCODE_KP_2},    {81, SDL_SCANCODE_KP_3},      {82, SDL_SCANCODE_KP_0},
    {156, SDL_SCANCODE_KP_ENTER}, {157, SDL_SCANCODE_RCTRL},  {199, SDL_SCANCODE_HOME},
    {200, SDL_SCANCODE_UP},     {201, SDL_SCANCODE_PAGEUP},   {203, SDL_SCANCODE_LEFT},
    {205, SDL_SCANCODE_RIGHT},  {207, SDL_SCANCODE_END},      {208, SDL_SCANCODE_DOWN},
    {209, SDL_SCANCODE_PAGEDOWN}, {210, SDL_SCANCODE_INSERT}, {211, SDL_SCANCODE_DELETE},
};

// The SDL scan code a DirectInput scan code names, or SDL_SCANCODE_UNKNOWN (0) for none.
constexpr int SdlScancodeOf(int directInputCode) {
  for (const ScanPair& pair : kScanTable)
    if (pair.directInput == directInputCode) return pair.sdl;
  return SDL_SCANCODE_UNKNOWN;
}
