// Where the program's own words go: the console or terminal that started it, and whether anyone
// reads them there.
#pragma once

// At the start of main. Windows: a window program has no console of its own, so it attaches to
// the console of the process that started it (cmd, PowerShell), unless its standard streams
// already lead somewhere (a pipe or a file). POSIX: nothing to do.
void OsAttachParentConsole();

// Whether someone reads standard error: a terminal or console, a file or a pipe. False for a
// program started from a desktop menu or Explorer: its standard error leads nowhere (Windows,
// /dev/null) or to the session's journal (a socket), where no player looks.
bool OsStandardErrorIsRead();

// Before a program writes a file's bytes on standard output (lumaroc-pack cat). Windows: the C
// runtime's text mode would write each line feed as CR LF, so standard output is set to bytes.
// POSIX: nothing to do.
void OsBinaryStandardOutput();
