// The game kit: every operation the game calls, with the game's names and argument order.
// Results are ints: 0 for success and -1 for failure unless a line says otherwise; handles are
// ints with -1 for none. Every operation given an invalid or released handle does nothing.
// Game code includes this header and nothing of the host underneath.
#pragma once

#include <filesystem>

#include "archive/file_layer.h"  // OpenReadFile, ReadFileBytes, CloseReadFile, SetArchiveUse, ...

// Window and frame.
constexpr int kBackBuffer = -2;               // the canvas's handle as a draw target
int SetLogFileOutput(int enabled);            // 0: the kit's log goes nowhere
int SetWindowCaption(const char* caption);    // also names the single-copy lock
int SetMultipleInstancesAllowed(int allowed); // 0: a second copy's InitPlatform fails
int ChangeWindowMode(int windowed);           // 1: windowed (the only mode); 0 on success
int InitPlatform();                           // window, canvas, sound, keys; -1 on failure
int EndPlatform();                            // releases everything InitPlatform and loads made
int SetScreenMode(int width, int height, int colorBits, int refreshRate);
int SetClipRect(int x1, int y1, int x2, int y2);  // corners ordered, clamped to the target
int SelectDrawTarget(int target);             // kBackBuffer, the only target
int DeleteAllImages(int ignored);
int ClearScreen();                            // the whole target to black
int PresentFrame();                           // shows the back buffer
int PumpMessages();                           // 0 to go on, non-zero when the program must end

// Clock and keyboard.
int NowMilliseconds();                        // 31-bit millisecond count
void Sleep(int milliseconds);                 // milliseconds > 0
int IsKeyDown(int scanCode);                  // DirectInput scan code; 1 while held

// Drawing. Colours are opaque values from ColorFromRgb, valid before InitPlatform too.
int ColorFromRgb(int red, int green, int blue);
int DrawRect(int x1, int y1, int x2, int y2, int color, int filled);
int DrawCircleShape(int x, int y, int radius, int color, int filled, int thickness);
int DrawImage(int x, int y, int image, int transparent);
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int DrawImageRotated(int centerX, int centerY, double scale, double angle, int image,
                     int transparent, int mirrored);  // positive angle: clockwise on screen
int DrawTextFormatted(int x, int y, int color, const char* format, ...);  // Shift-JIS text
int SetTextSize(int size);                    // 16 until set
int SetBlend(int mode, int param);            // mode 1: alpha blend at param/255; 0: opaque

// Images.
int LoadImageFile(const char* path, int flags);             // a handle, -1 on failure
int LoadImageGrid(const char* path, int count, int across, int down, int cellWidth,
                  int cellHeight, int* handles, int flags);  // fills handles[0..count); 0 or -1
// Hints, not logged calls, like PrepareSound: decodes the picture on a thread of its own for
// the next load of the same path. Named before InitPlatform, it is decoded while the window opens.
void PrepareImage(const char* path);

// Sound.
constexpr int kSoundOnce = 1;                 // StartSound's modes; both play in the background
constexpr int kSoundLoop = 3;
int LoadSound(const char* path, int buffers, int sharedHandle);  // a handle, -1 on failure
// A file of the player's (an Ogg or MP3 song of the library) by its path as the system names it,
// past the archives and the kit's code page; logged as LoadSoundFromPath with the UTF-8 path.
int LoadSoundFromPath(const std::filesystem::path& path, int buffers);  // a handle, -1 on failure
// The preview of a file of the player's, to loop: the span [startMs, startMs + lengthMs) of its
// sound (a length of 0: from 40% of the sound for 12 s; a span past the end stops there), faded
// in over 20 ms and out over 200 ms as the built-in previews are. The handle comes at once; the
// span is cut on the kit's background work, the sound silent until it is there (then it starts
// over from the span's start), and silent for good when the file cannot be cut. Logged as
// LoadPreviewFromPath with the UTF-8 path.
int LoadPreviewFromPath(const std::filesystem::path& path, int startMs, int lengthMs);
int StartSound(int sound, int mode, int fromStart);  // mode kSoundOnce or kSoundLoop
int StopSound(int sound);
int IsSoundPlaying(int sound);                // 1 playing, 0 stopped, -1 invalid handle
int SetSoundVolume(int volume, int sound);    // 0-255: 50 x log10(v/255) dB, 0 is silence
int ReleaseSound(int sound);
// A hint, not one of the logged calls: opens the file on a thread of its own so that the next
// LoadSound of the same path does not open it on its frame. It changes no answer. Named before
// InitPlatform, it is opened while the window opens.
void PrepareSound(const char* path);
