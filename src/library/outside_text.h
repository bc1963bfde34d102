// Text from outside the game (file names on POSIX, the tags of a chart file) as UTF-8: players'
// songs come from systems that wrote UTF-8 and from Japanese ones that wrote Shift-JIS.
#pragma once

#include <string>

// UTF-8 as it is; else the bytes read as code page 932 when they are that; else every byte that
// is not text as \xNN (os/utf.h's Printable), so that the result is always UTF-8.
std::string OutsideText(const std::string& bytes);
